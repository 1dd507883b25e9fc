/*
 * Checks the popover's placing, its show and hide sequence and the recognizer that watches for
 * outside touches. The fixture puts a popover of 200 by 50 on a page that fills the window, and
 * moves a shared test clock by hand to get past the fades. The order of the delegate's messages is
 * read from the list it keeps.
 */
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"

#include "app/reader/annotations/views/DXAnnotationViewsTesting.h"
#include "app/reader/annotations/views/DXTouchOutsideViewGestureRecognizer.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTouchDriver.h"

namespace {
// Counts the taps a button receives. It is a registered runtime object because the control calls
// its target by selector.
class TTapCounter : public OBObject {
public:
    static Ref<TTapCounter> make() {
        static bool once = [] {
            OBRegistry::shared().def<TTapCounter, OBObject>("TTapCounter").exposed("tapped:", &TTapCounter::tapped);
            return true;
        }();
        (void)once;
        return adopt(new TTapCounter());
    }
    void tapped(OBObject*) { ++taps; }
    int taps = 0;
};
}  // namespace

class DXAnnotationPopoverViewControllerTest : public DXAnnotationViewsTest {
protected:
    // The popover's size has to be set here, as placing reads it from the view's bounds.
    void SetUp() override {
        DXAnnotationViewsTest::SetUp();
        window = makeVisibleWindow({768, 1024});
        page = UXView::make({{0, 0}, {768, 1024}});
        window->addSubview(page.get());
        popover->view()->setFrame({{0, 0}, {200, 50}});
        popover->setDelegate(delegate.get());
    }
    // The clock moves 0.2 seconds, past the fade in of 0.15, and the drain lets the completion
    // run, so the popover counts as shown on return.
    void show(GFRect target) {
        popover->presentFromRect_view(target, page.get());
        OBClock::shared().advance(0.2);
        OBTestPump::drain();
    }
    Ref<UXWindow> window;
    Ref<UXView> page;
    Ref<DXAnnotationPopoverViewController> popover = DXAnnotationPopoverViewController::make();
    // Held by the fixture, since the popover refers to its delegate weakly.
    Ref<TEditorDelegate> delegate = TEditorDelegate::make();
};

TEST_F(DXAnnotationPopoverViewControllerTest, PlacedAboveInsideTheContainer) {
    // The container: the page's frame less 20 on each side and 44 more at the top: (20, 64) to (748, 1004).
    EXPECT_EQ(popover->p_containerFrameForView(page.get()), (GFRect{{20, 64}, {728, 940}}));
    struct Case { GFRect target; GFRect frame; };
    // The second target leaves no room above, but this class refuses position 1, so the popover is
    // held at 66 and covers the target. The third has its middle at 10, which is raised to 122,
    // giving a left edge of 22. The fourth has its middle at 750, lowered to 646, giving 546.
    const Case cases[] = {
        {{{300, 500}, {100, 20}}, {{250, 450}, {200, 50}}},  // room above: bottom edge on the highlight's top
        {{{300, 70}, {100, 20}}, {{250, 66}, {200, 50}}},    // at the top: 2 points below the container's top
        {{{0, 500}, {20, 20}}, {{22, 450}, {200, 50}}},      // left edge: pushed in, 2 points from the side
        {{{740, 500}, {20, 20}}, {{546, 450}, {200, 50}}},   // right edge
    };
    for (const Case& c : cases) {
        // Asked before showing, so the forecast is checked against the real position below.
        EXPECT_FALSE(popover->willPresentInPosition_view(c.target, page.get()));
        show(c.target);
        EXPECT_EQ(popover->position(), 0);
        EXPECT_EQ(popover->view()->frame(), c.frame);
        EXPECT_EQ(popover->presentationRect().size, (GFSize{2, 2}));
        EXPECT_EQ(popover->view()->alpha(), 1);
        popover->hide();
        // Long enough for the fade out of 0.2 seconds; the view leaves the page when that ends.
        OBClock::shared().advance(0.3);
        OBTestPump::drain();
        EXPECT_EQ(popover->view()->superview(), nullptr);
        EXPECT_TRUE(GFRectIsNull(popover->presentationRect()));
    }
    // Four cases with four messages each. Index 3 is the last message of the first case.
    EXPECT_EQ(delegate->heard.size(), 16u);
    EXPECT_EQ(delegate->heard[0], "willShow");
    EXPECT_EQ(delegate->heard[3], "didHide");
}

TEST_F(DXAnnotationPopoverViewControllerTest, TouchesWaitWhileItFadesInAndATapOutsideHidesAndPassesThrough) {
    Ref<TTapCounter> counter = TTapCounter::make();
    // A reference, so the later checks see the current count.
    const int& taps = counter->taps;
    Ref<UXControl> button = UXControl::make({{600, 800}, {100, 100}});
    button->addTarget_action_forControlEvents(counter.get(), OB_SEL("tapped:"), UXControlEventTouchUpInside);
    page->addSubview(button.get());
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());

    // Presented without the show() helper, which would run the clock past the fade this part is
    // about.
    popover->presentFromRect_view({{300, 500}, {100, 20}}, page.get());
    EXPECT_TRUE(isIgnoringInteractionEvents());
    finger->tap({650, 850});
    EXPECT_EQ(taps, 0);
    OBClock::shared().advance(0.2);
    OBTestPump::drain();
    EXPECT_FALSE(isIgnoringInteractionEvents());
    ASSERT_TRUE(popover->isShown());

    // The popover covers (250, 450) to (450, 500), so this point is inside it.
    finger->tap({350, 470});  // on the popover itself: it stays
    EXPECT_TRUE(popover->isShown());
    finger->tap({650, 850});  // outside: hides at once, and the button still gets its tap
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(taps, 1);
}

TEST_F(DXAnnotationPopoverViewControllerTest, ASecondFingerOutsideBeginsAndSendsNothing) {
    // A page shorter than the window leaves a strip from 900 to 1024 where a finger touches the
    // window but not the page.
    page->setFrame({{0, 0}, {768, 900}});
    show({{300, 500}, {100, 20}});
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    size_t held = finger->touchDown({350, 950});  // below the page, where the recognizer does not watch
    // This touch is on the page and outside the popover, where a lone finger would hide it. With
    // another finger already down it must not.
    size_t second = finger->touchDown({100, 850});
    EXPECT_TRUE(popover->isShown());
    finger->touchUp(second);
    // Lifting and touching again must not count as a fresh single touch while the first finger
    // stays down.
    second = finger->touchDown({100, 850});
    EXPECT_TRUE(popover->isShown());
    finger->touchUp(second);
    finger->touchUp(held);
}

TEST_F(DXAnnotationPopoverViewControllerTest, TheHideNotificationHidesAShownPopoverOnly) {
    // Nothing has been shown, so no observer exists yet and the delegate hears nothing.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DXAnnotationPopoverShouldHideNotification, nullptr);
    OBTestPump::drain();
    EXPECT_TRUE(delegate->heard.empty());
    show({{300, 500}, {100, 20}});
    // Sent with an object this time, to show that the sender makes no difference.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DXAnnotationPopoverShouldHideNotification, page.get());
    OBTestPump::drain();
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
}

TEST_F(DXAnnotationPopoverViewControllerTest, TargetRecordsAreSetsOfTargetAndAction) {
    Ref<UXView> watched = UXView::make();
    Ref<DXTouchOutsideViewGestureRecognizer> r =
        DXTouchOutsideViewGestureRecognizer::initWithTarget_action_watchView(popover.get(), OB_SEL("hide"), watched.get());
    // The same pair as the one given at creation, so the count stays at one.
    r->addTarget_action(popover.get(), OB_SEL("hide"));
    EXPECT_EQ(r->targetCount(), 1u);
    r->addTarget_action(popover.get(), OB_SEL("didHide"));
    r->addTarget_action(delegate.get(), OB_SEL("hide"));
    // Three pairs are held by now. An empty action matches any action of the target, so both of
    // the popover's go and the delegate's stays.
    r->removeTarget_action(popover.get(), {});
    EXPECT_EQ(r->targetCount(), 1u);
    // A null target likewise matches any target with that action, which removes the last pair.
    r->removeTarget_action(nullptr, OB_SEL("hide"));
    EXPECT_EQ(r->targetCount(), 0u);
    EXPECT_FALSE(r->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(r.get(), r.get()));
}
