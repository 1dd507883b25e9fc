// The "tocMenu" screen of a ux-render "textbook": the contents-or-glossary menu from the contents button.
#include "tools/ux-render/ux-render-textbook-toc-menu.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/search/HXTOCGlossaryMenuPopoverViewController.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXWindow.h"

namespace {

constexpr double kPresentSeconds = 0.5;

// The book view's part for the menu until the book view takes it on: the contents can open from the pages.
class UXRenderTOCMenuOwner : public OBObject, public HXTOCGlossaryMenuPopoverViewControllerDelegate {
public:
    // A choice made in the menu has no effect here; the one answer that matters is that the
    // contents button applies.
    void willJumpToTOC() override {}
    void showTOC() override {}
    void showGlossary(OBObject*) override {}
    bool isTOCButtonApplicable() override { return true; }
};

struct Shown {
    Ref<UXRenderTOCMenuOwner> owner;
    Ref<HXTOCGlossaryMenuPopoverViewController> menu;
};

// Allocated once and never deleted, so the owner and menu outlive showTOCMenu, which hands the
// menu its delegate as a bare pointer, and printTOCMenu can read them afterwards.
Shown& shown() {
    static auto* s = new Shown;
    return *s;
}

OBValue buttonOf(UXButton* button, UXWindow* window) {
    return OBValue(OBDictionary{{"title", OBValue(button->titleForState(UXControlStateNormal))},
                                {"enabled", OBValue(button->isEnabled())},
                                {"frame", uxRenderTextbookFrameOf(button, window)}});
}

}  // namespace

bool showTOCMenu(const OBValue&, const UXRenderTextbookBook& b) {
    if (!uxRenderTextbookShowPage(b, 0)) return false;
    Shown& s = shown();
    s.owner = adopt(new UXRenderTOCMenuOwner());
    s.menu = HXTOCGlossaryMenuPopoverViewController::make();
    s.menu->setDelegate(s.owner.get());
    // The style comes before the request for the popover controller, and the anchor is filled in
    // before the menu is presented.
    s.menu->setModalPresentationStyle(UXModalPresentationStylePopover);
    HXBookViewController* book = b.bookView;
    if (UXPopoverPresentationController* popover = s.menu->popoverPresentationController()) {
        UXButton* button = book->tocGlossaryButton();
        // The popover points at the button only if that button exists, is in this window and is
        // not hidden itself. Otherwise it points at a 44 by 44 square, 10 in from the left at the
        // top of the book's view.
        const bool onScreen = button && button->window() == b.window && !button->isHidden();
        popover->setSourceView(onScreen ? static_cast<UXView*>(button) : book->view());
        popover->setSourceRect(onScreen ? button->bounds() : GFRect{{10, 0}, {44, 44}});
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    book->presentViewController_animated_completion(s.menu.get(), false);
    // The presentation call gives no result, so a missing presenter is how a refused presentation
    // is noticed.
    if (!s.menu->presentingViewController()) return uxRenderTextbookFail("the book view presented no contents menu");
    uxRenderTextbookSettle(b.window, kPresentSeconds);
    return true;
}

// {"screen": "tocMenu", "shown", "frame" (the menu), "buttons": [{"title", "enabled", "frame"}…]}.
void printTOCMenu(const UXRenderTextbookBook& b) {
    Shown& s = shown();
    // The view is asked for only once loaded, so that printing does not itself load a menu that
    // was never shown. When it is not up, the line holds just "screen" and "shown".
    UXView* view = s.menu && s.menu->isViewLoaded() ? s.menu->view() : nullptr;
    const bool up = view && view->window() == b.window;
    OBDictionary line{{"screen", OBValue("tocMenu")}, {"shown", OBValue(up)}};
    if (up) {
        line.set("frame", uxRenderTextbookFrameOf(view, b.window));
        line.set("buttons", OBValue(OBArray{buttonOf(s.menu->TOCButton(), b.window), buttonOf(s.menu->glossaryButton(), b.window)}));
    }
    uxRenderTextbookPrintLine(std::move(line));
}
