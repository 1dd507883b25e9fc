/*
 * Presents one textbook pop-over in a window from the tree's "popover" dictionary.
 * showEnginePopover reads the target, size and fill first, taking a default for each absent key,
 * and returns false at the first one it cannot read, before anything is presented. It then wraps a
 * plain filled view in a UXRenderPopoverContent, gives that to an RVWPopoverController and
 * presents it. Last it runs the pump and lays the window out, so the pop-over is in place when the
 * call returns. The window must already have its root view controller if the pop-over is to be
 * hosted in that controller's view.
 */
#include "tools/ux-render/ux-render-popover.h"

#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverControllerContentProvider.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// A content provider of one filled view, standing in for a widget's pop-up content.
class UXRenderPopoverContent : public OBObject, public RVWPopoverControllerContentProvider {
public:
    // Registers the class and its exposed methods on the first call only, then builds the view
    // that popoverContentView hands out.
    static Ref<UXRenderPopoverContent> make(GFSize size, Ref<UXColor> fill) {
        static bool registered = [] {
            OBRegistry::shared()
                .def<UXRenderPopoverContent, OBObject>("UXRenderPopoverContent")
                .adopts("RVWPopoverControllerContentProvider")
                .exposed("teardown", &UXRenderPopoverContent::teardown)
                .exposed("popupInfo", &UXRenderPopoverContent::popupInfo)
                .exposed("popoverContentView", &UXRenderPopoverContent::popoverContentView)
                .exposed("popoverTheme", &UXRenderPopoverContent::popoverTheme)
                .exposed("popoverContentController", &UXRenderPopoverContent::popoverContentController)
                .exposed("scale", &UXRenderPopoverContent::scale);
            return true;
        }();
        (void)registered;
        Ref<UXRenderPopoverContent> c = adopt(new UXRenderPopoverContent());
        c->_view = UXView::make({{0, 0}, size});
        c->_view->setBackgroundColor(fill);
        return c;
    }
    void teardown() override {}
    OBObject* popupInfo() override { return nullptr; }
    UXView* popoverContentView() override { return _view.get(); }
    RVWPopoverTheme* popoverTheme() override { return nullptr; }
    OBObject* popoverContentController() override { return nullptr; }
    double scale() override { return 1; }

private:
    // Owns the view; popoverContentView returns a plain pointer to it.
    Ref<UXView> _view;
};

// Kept until the screen is drawn.
Ref<RVWPopoverController>& shownPopover() {
    // Allocated and never deleted, so no destructor runs for it at exit. Assigning another
    // controller drops the reference to the previous one.
    static auto* popover = new Ref<RVWPopoverController>();
    return *popover;
}

// Gives nothing unless the array has exactly count entries and all are numbers, so callers can
// index the result without checking its size.
std::optional<std::vector<double>> numbers(const OBValue& v, size_t count) {
    if (!v.isArray() || v.array().size() != count) return std::nullopt;
    std::vector<double> out;
    for (const OBValue& n : v.array()) {
        if (!n.isNumber()) return std::nullopt;
        out.push_back(n.doubleValue());
    }
    return out;
}

// The text must continue "a popover's", as in "a popover's value must be a dictionary".
bool fail(const char* what) {
    std::fprintf(stderr, "ux-render: a popover's %s\n", what);
    return false;
}

}  // namespace

bool showEnginePopover(const OBValue& tree, UXWindow* window) {
    const OBValue& given = tree["popover"];
    if (given.isNull()) return true;
    if (!given.isDictionary()) return fail("value must be a dictionary");
    const GFRect bounds = window->bounds();
    // A 20 × 20 square about the window's centre: for 375 × 812 the middle is (187.5, 406) and the
    // origin (177.5, 396).
    GFRect target{{GFRectGetMidX(bounds) - 10, GFRectGetMidY(bounds) - 10}, {20, 20}};
    if (!given["target"].isNull()) {
        auto t = numbers(given["target"], 4);
        if (!t) return fail("\"target\" must be [x, y, width, height]");
        target = {{(*t)[0], (*t)[1]}, {(*t)[2], (*t)[3]}};
    }
    GFSize size{200, 120};
    if (!given["contentSize"].isNull()) {
        auto s = numbers(given["contentSize"], 2);
        if (!s) return fail("\"contentSize\" must be [width, height]");
        size = {(*s)[0], (*s)[1]};
    }
    Ref<UXColor> fill = UXColor::whiteColor();
    // An absent fill keeps white, while one that is present but unreadable is an error: both a
    // non-string and a bad hex string end as a null fill.
    if (!given["fill"].isNull()) {
        Ref<GFColor> colour = given["fill"].isString() ? GFColor::makeWithHexString(given["fill"].string()) : nullptr;
        fill = colour ? UXColor::colorWithGFColor(colour) : nullptr;
        if (!fill) return fail("\"fill\" must be \"#RRGGBB\"");
    }
    // Without a root view controller the window hosts the pop-over itself. The target is in window
    // coordinates, so it is converted to the host's before presenting.
    UXView* host = window->rootViewController() ? window->rootViewController()->view() : window;
    Ref<RVWPopoverController>& popover = shownPopover();
    popover = RVWPopoverController::initWithContentProvider(UXRenderPopoverContent::make(size, fill).get());
    popover->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        host->convertRect_fromView(target, window), host, host->bounds(), RVWPopoverController::ArrowAny, 1, true);
    // The presentation is animated, so time has to pass before the flush and layout, or the screen
    // could be drawn part-way through the fade.
    OBTestPump::runFor(0.3);  // past the fade in
    UXTransaction::flush();
    window->layoutIfNeeded();
    return true;
}
