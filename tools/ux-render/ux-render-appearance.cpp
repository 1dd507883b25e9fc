/*
 * Shows one of the reader's popovers over the book view controller that is already the window's
 * root. The kind picks the path: brightness and audio go through the reader's own methods, while
 * the appearance popover is built here from the reader's theme and book and handed back to the
 * reader as an overlay. The tree's theme is set on the reader first, because the popover takes its
 * theme and background from there. The run loop is pumped at the end, so that the popover has time
 * to appear before the screen is drawn.
 */
#include "tools/ux-render/ux-render-appearance.h"

#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>

namespace {

// Kept until the screen is drawn.
Ref<FLAppearanceViewController>& appearanceScene() {
    // The holder is never deleted, so no destructor releases the controller during static
    // teardown.
    static Ref<FLAppearanceViewController>* popover = new Ref<FLAppearanceViewController>();
    return *popover;
}

// Centres a 20 by 20 view on the point for the popover to point at: [100, 50] gives the frame {90,
// 40, 20, 20}. A value that is not an array of two falls back to the middle of the root's bounds.
Ref<UXView> anchorIn(UXView* root, const OBValue& point) {
    const GFRect b = root->bounds();
    GFPoint at{b.size.width / 2, b.size.height / 2};
    if (point.isArray() && point.array().size() == 2) at = {point.array()[0].doubleValue(), point.array()[1].doubleValue()};
    Ref<UXView> anchor = UXView::make({{at.x - 10, at.y - 10}, {20, 20}});
    root->addSubview(anchor.get());
    return anchor;
}

}  // namespace

bool showAppearancePopover(const OBValue& tree, UXWindow* window) {
    const OBValue& kind = tree["appearancePopover"];
    if (kind.isNull()) return true;
    auto* reader = dynamic_cast<FLBookViewController*>(window->rootViewController());
    if (!reader) {
        std::fprintf(stderr, "ux-render: an appearance popover needs a book view controller as the root\n");
        return false;
    }
    if (tree["theme"].isString()) reader->setTheme(VXTheme::themeWithIdentifier(tree["theme"].string()).get());
    Ref<UXView> anchor = anchorIn(reader->view(), tree["anchor"]);
    if (kind.string() == "brightness") reader->showBrightness(anchor.get());
    else if (kind.string() == "audio") reader->showAudio(anchor.get());
    else if (kind.string() == "appearance") {
        Ref<FLAppearanceViewController>& popover = appearanceScene();
        popover = FLAppearanceViewController::make();
        popover->setTheme(reader->theme());
        popover->setBook(reader->book());
        VXTheme* theme = reader->theme();
        reader->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
            popover.get(), anchor.get(), true, theme ? theme->popoverBackgroundColor().get() : nullptr);
    } else {
        std::fprintf(stderr, "ux-render: no appearance popover named %s\n", kind.string().c_str());
        return false;
    }
    OBTestPump::runFor(0.6);
    UXTransaction::flush();
    window->layoutIfNeeded();
    return true;
}
