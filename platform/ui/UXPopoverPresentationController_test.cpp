/*
 * Tests popover placement as pure geometry, then whole presentations run in a window. The
 * fixture's controllers, the passthrough view and the delegate all write into one shared log, so a
 * single comparison checks both which messages came and in what order. SetUp leaves b ready to be
 * presented as a popover but without an anchor; each test supplies its own or, in one case,
 * deliberately none. Tests that look at the order of events clear the log just before the step
 * they examine.
 */
#include "platform/ui/UXPopoverPresentationController.h"

#include "platform/core/OBException.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXTestingControllers.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

namespace {

using Log = std::vector<std::string>;

// Records that a touch ended on it, which shows that the popover's container let the touch
// through. The log must be set before a touch arrives, since the handler uses the pointer
// unchecked.
class TTouchedView : public UXView {
public:
    TTouchedView() = default;
    Log* log = nullptr;
    void impl_touchesEnded(const UXTouchSet&, UXEvent*) { log->push_back("passthrough touched"); }
};

// Logs each question and notice in the order received. It answers the adaptive question without
// traits but has no version with traits, so a compact height alone would never make the
// presentation ask it.
class TPopoverDelegate : public OBObject, public UXPopoverPresentationControllerDelegate {
public:
    TPopoverDelegate() = default;
    Log* log = nullptr;
    // The answer to a tap outside. It starts out false, so the first such tap in a test leaves the
    // popover up until the test changes it.
    bool allow = false;
    void prepareForPopoverPresentation(UXPopoverPresentationController*) override { log->push_back("prepare"); }
    bool popoverPresentationControllerShouldDismissPopover(UXPopoverPresentationController*) override {
        log->push_back("should dismiss");
        return allow;
    }
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController*) override { log->push_back("did dismiss"); }
    int64_t adaptivePresentationStyleForPresentationController(UXPresentationController*) override {
        log->push_back("adapt");
        return UXModalPresentationStyleFullScreen;
    }
};

// SetUp calls this for every test, but the static's initialiser runs once per process, so the
// classes are defined a single time. The delegate's methods are found by selector, so an override
// that is not listed here would not count as implemented.
void registerClasses() {
    static bool once = [] {
        OBRegistry::shared().def<TTouchedView, UXView>("TTouchedView").dispatched("touchesEnded:withEvent:", &TTouchedView::impl_touchesEnded);
        OBRegistry::shared()
            .def<TPopoverDelegate, OBObject>("TPopoverDelegate")
            .adopts("UXPopoverPresentationControllerDelegate")
            .exposed("prepareForPopoverPresentation:", &TPopoverDelegate::prepareForPopoverPresentation)
            .exposed("popoverPresentationControllerShouldDismissPopover:", &TPopoverDelegate::popoverPresentationControllerShouldDismissPopover)
            .exposed("popoverPresentationControllerDidDismissPopover:", &TPopoverDelegate::popoverPresentationControllerDidDismissPopover)
            .exposed("adaptivePresentationStyleForPresentationController:",
                     &TPopoverDelegate::adaptivePresentationStyleForPresentationController);
        return true;
    }();
    (void)once;
}

// Room is measured from the anchor to 10 points inside the screen. In the first case, below the
// anchor there are 1014 - 90 = 924 points, so up wins at once. In the second, 1014 - 940 = 74 is
// too little for 300, while above there are 890, so down wins. In the third, up is not permitted
// and above there are just 40, so left is taken with 758 - 140 = 618 to the right.
TEST(UXPopoverPlacementTest, TheArrowComesFromThePermittedSetByTheRoom) {
    const GFRect screen{{0, 0}, {768, 1024}};
    const GFSize content{200, 300};
    struct Case {
        GFRect anchor;
        uint64_t permitted;
        UXPopoverArrowDirection expected;
    } cases[] = {
        {{{100, 50}, {40, 40}}, UXPopoverArrowDirectionAny, UXPopoverArrowDirectionUp},
        {{{100, 900}, {40, 40}}, UXPopoverArrowDirectionAny, UXPopoverArrowDirectionDown},
        {{{100, 50}, {40, 40}}, UXPopoverArrowDirectionDown | UXPopoverArrowDirectionLeft, UXPopoverArrowDirectionLeft},
        {{{700, 500}, {40, 40}}, UXPopoverArrowDirectionLeft | UXPopoverArrowDirectionRight, UXPopoverArrowDirectionRight},
        // Neither side fits: the one with more room.
        {{{300, 600}, {40, 40}}, UXPopoverArrowDirectionUp | UXPopoverArrowDirectionDown, UXPopoverArrowDirectionDown},
    };
    for (const Case& c : cases) {
        // Only the last case gets the 900 point tall content. Below its anchor there are 1014 -
        // 640 = 374 points and above it 600 - 10 = 590, so neither side fits and the larger one,
        // above, must be chosen.
        GFSize big = c.expected == UXPopoverArrowDirectionDown && c.anchor.origin.y == 600 ? GFSize{200, 900} : content;
        auto p = UXPopoverPresentationController::place(c.anchor, big, c.permitted, screen);
        EXPECT_EQ(p.direction, c.expected) << c.anchor.origin.x << "," << c.anchor.origin.y;
    }
    auto up = UXPopoverPresentationController::place({{100, 50}, {40, 40}}, content, UXPopoverArrowDirectionAny, screen);
    // The frame starts at the anchor's bottom edge, 50 + 40, and its height includes the arrow, so
    // the content itself begins one arrow height lower.
    EXPECT_EQ(up.frame.origin.y, 90);
    EXPECT_EQ(up.frame.size.height, 300 + UXPopoverBackgroundView::arrowHeight());
    EXPECT_EQ(up.frame.origin.x, 20);  // centred on 120, kept 10 inside, then moved to 20
    // The offset counts from the popover's centre, not from its left edge. Here both centres lie
    // at 120, so it comes to 0.
    EXPECT_EQ(up.arrowOffset, 120 - (20 + 100));
    // The whole frame, arrow included, shrinks to the 590 points above the anchor. Starting at 10,
    // it ends at 600, still touching the anchor's top.
    auto squeezed = UXPopoverPresentationController::place({{300, 600}, {40, 40}}, {200, 900}, UXPopoverArrowDirectionDown, screen);
    EXPECT_EQ(squeezed.frame.size.height, 590);
    EXPECT_EQ(squeezed.frame.origin.y, 10);
}

class UXPopoverPresentationControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerClasses();
        // The current device is shared between tests and one of them switches it to a phone, so
        // the tablet model is set again each time, before the window is made.
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        window = makeVisibleWindow({768, 1024});
        a = UXLoggingController::make("a", &log);
        b = UXLoggingController::make("b", &log);
        window->setRootViewController(a.get());
        anchor = UXView::make({{100, 100}, {40, 40}});
        a->view()->addSubview(anchor.get());
        passthrough = UXView::makeWithFrame<TTouchedView>({{600, 900}, {100, 50}});
        passthrough->log = &log;
        a->view()->addSubview(passthrough.get());
        window->layoutIfNeeded();
        delegate = adopt(new TPopoverDelegate());
        delegate->log = &log;
        b->setModalPresentationStyle(UXModalPresentationStylePopover);
        b->setPreferredContentSize({200, 300});
        // Fetched after the modal style is set to popover, so that the controller handed out is
        // the popover's.
        popover = b->popoverPresentationController();
        popover->setDelegate(delegate.get());
        // Comes last, so that nothing logged while the fixture was being built reaches a test's
        // expectations.
        log.clear();
    }
    // Declared first and therefore destroyed last: the controllers, the view and the delegate
    // below hold plain pointers to it.
    Log log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> a, b;
    Ref<UXView> anchor;
    Ref<TTouchedView> passthrough;
    Ref<TPopoverDelegate> delegate;
    // A plain pointer that keeps nothing alive; the fixture does not own this object.
    UXPopoverPresentationController* popover = nullptr;
};

// The popover covers x from 20 to 220 and starts at y 140, under the anchor. The tap at (650, 920)
// hits the passthrough view, which spans 600 to 700 by 900 to 950, and the one at (500, 700) hits
// neither.
TEST_F(UXPopoverPresentationControllerTest, ItPointsAtItsSourceAndATapOutsideAsksThenDismisses) {
    popover->setSourceView(anchor.get());
    popover->setPassthroughViews({passthrough});
    a->presentViewController_animated_completion(b.get(), false);
    // No "adapt" appears because the width is not compact, and nothing from a, because the
    // presenter stays in place and gets no appearance messages.
    EXPECT_EQ(log, (Log{"prepare", "b viewWillAppear", "b viewDidAppear"}));
    EXPECT_EQ(popover->arrowDirection(), UXPopoverArrowDirectionUp);
    EXPECT_EQ(b->view()->frame().origin.y, 140 + UXPopoverBackgroundView::arrowHeight());
    EXPECT_EQ(b->view()->frame().size.height, 300);
    EXPECT_TRUE(a->isVisible());
    log.clear();
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    finger->tap({650, 920});
    EXPECT_EQ(log, (Log{"passthrough touched"}));
    log.clear();
    finger->tap({500, 700});
    EXPECT_EQ(log, (Log{"should dismiss"}));
    EXPECT_EQ(a->presentedViewController(), b.get());
    delegate->allow = true;
    log.clear();
    finger->tap({500, 700});
    // The dismissal after a tap is animated, so the run loop has to turn before the disappearance
    // and the final notice are logged.
    OBTestPump::runFor(1);
    EXPECT_EQ(log, (Log{"should dismiss", "b viewWillDisappear", "b viewDidDisappear", "did dismiss"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(UXPopoverPresentationControllerTest, ItAnchorsAtABarItemsView) {
    // At y 900 and 44 points high, the bar leaves too little room beneath it for 300 points of
    // content, which forces the popover above the item.
    Ref<UXNavigationBar> bar = UXNavigationBar::make({{0, 900}, {768, 44}});
    Ref<UXNavigationItem> item = UXNavigationItem::makeWithTitle("t");
    Ref<UXBarButtonItem> share = UXBarButtonItem::makeWithTitle_style_target_action("Share", UXBarButtonItemStylePlain, nullptr, OBSel());
    item->setRightBarButtonItems_animated({share}, false);
    bar->pushNavigationItem_animated(item, false);
    a->view()->addSubview(bar.get());
    // The bar must lay out first: the item's view, which serves as the anchor, is asked for
    // straight afterwards.
    bar->layoutIfNeeded();
    ASSERT_NE(share->view(), nullptr);
    popover->setBarButtonItem(share.get());
    a->presentViewController_animated_completion(b.get(), false);
    EXPECT_EQ(popover->arrowDirection(), UXPopoverArrowDirectionDown);
    GFRect itemFrame = share->view()->convertRect_toView(share->view()->bounds(), nullptr);
    GFRect shown = popover->backgroundView()->frame();
    EXPECT_EQ(shown.origin.y + shown.size.height, itemFrame.origin.y);
}

// A button outside any bar, wrapped in an item: the popover points at the button.
TEST_F(UXPopoverPresentationControllerTest, AnItemNoBarShowsAnchorsAtItsCustomViewOnScreen) {
    // The button ends at 830, leaving 1014 - 830 = 184 points below for content 300 high, so the
    // popover goes above, where there are 790.
    Ref<UXView> button = UXView::make({{100, 800}, {40, 30}});
    Ref<UXBarButtonItem> item = UXBarButtonItem::makeWithCustomView(button);
    popover->setBarButtonItem(item.get());
    a->view()->addSubview(button.get());
    a->presentViewController_animated_completion(b.get(), false);
    EXPECT_EQ(popover->arrowDirection(), UXPopoverArrowDirectionDown);
    GFRect shown = popover->backgroundView()->frame();
    EXPECT_EQ(shown.origin.y + shown.size.height, button->convertRect_toView(button->bounds(), nullptr).origin.y);
}

// The empty log shows that the error comes even before the delegate's "prepare", and the single
// subview shows that no container was left in the window.
TEST_F(UXPopoverPresentationControllerTest, WithoutAnAnchorItRaisesBeforeAnythingShows) {
    EXPECT_THROW(a->presentViewController_animated_completion(b.get(), false), OBException);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(UXPopoverPresentationControllerTest, ACompactWidthAdaptsToFullScreenWithTheDelegateAsked) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    Ref<UXWindow> phone = makeVisibleWindow({320, 480});
    Ref<UXLoggingController> root = UXLoggingController::make("root", &log);
    phone->setRootViewController(root.get());
    phone->layoutIfNeeded();
    // An anchor is needed even though the popover ends up full screen, because preparation comes
    // before adaptation.
    popover->setSourceView(root->view());
    log.clear();
    root->presentViewController_animated_completion(b.get(), false);
    EXPECT_EQ(log.front(), "prepare");
    // The delegate answers full screen, which is also the default, so this entry is what proves it
    // was asked.
    EXPECT_EQ(log[1], "adapt");
    EXPECT_TRUE(popover->_isAdapted());
    EXPECT_EQ(popover->backgroundView(), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(b->view()->frame(), phone->bounds()));
}

}  // namespace

// The presenter is painted grey, so a pixel with equal red and green shows the presenter, while
// the popover's colour gives about 230 red against 51 green.
TEST_F(UXPopoverPresentationControllerTest, ItsPanelAndArrowAreDrawnInItsColourAndNothingAroundThem) {
    popover->setSourceView(anchor.get());
    popover->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0.9, 0.2, 0.2, 1));
    a->view()->setBackgroundColor(UXColor::colorWithWhite_alpha(0.5, 1));
    a->presentViewController_animated_completion(b.get(), false);
    window->layoutIfNeeded();
    // At scale 1 a point in the window is also a pixel index, which the lookup below relies on.
    Ref<UXImage> shot = window->snapshotImage(1);
    UXPopoverBackgroundView* chrome = popover->backgroundView();
    ASSERT_TRUE(chrome);
    const std::vector<GFPoint> arrow = chrome->arrowPoints();
    ASSERT_EQ(arrow.size(), 3u);
    auto pixel = [&](GFPoint inChrome) {
        GFPoint p = chrome->convertPoint_toView(inChrome, window.get());
        return shot->gfImage()->pixelAt(size_t(p.x), size_t(p.y));
    };
    // The middle of the three points is the tip. The arrow points up, so adding to y moves into
    // it, and 25 points sideways at the same height is clear of it.
    const GFPoint tip = arrow[1];
    EXPECT_EQ(tip.x, 120 - chrome->frame().origin.x) << "the tip points at the anchor's centre";
    EXPECT_GT(pixel({tip.x, tip.y + 4}).red, 200) << "inside the arrow, the popover's colour";
    EXPECT_LT(pixel({tip.x, tip.y + 4}).green, 80);
    EXPECT_EQ(pixel({tip.x + 25, tip.y + 4}).red, pixel({tip.x + 25, tip.y + 4}).green) << "beside it, the presenter";
    // The content is cut to the panel's rounded corners: its corner shows what is behind.
    const GFRect content = b->view()->convertRect_toView(b->view()->bounds(), window.get());
    // One point in from the content's corner still lies outside the rounded curve, so the grey
    // behind must show there.
    const GFPixel corner = shot->gfImage()->pixelAt(size_t(content.origin.x) + 1, size_t(content.origin.y) + 1);
    EXPECT_EQ(corner.red, corner.green);
    EXPECT_TRUE(b->view()->clipsToBounds());
}
