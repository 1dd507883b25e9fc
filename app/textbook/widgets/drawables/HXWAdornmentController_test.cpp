#include "HXWAdornmentController.h"

#include "app/textbook/documentview/HXShortTapGestureRecognizer.h"
#include "app/textbook/widgets/HXWAdornmentCloseButton.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace hxwtest;

// Called by the short tap test alone, to put the textbook's recognizer class into the shared
// registry before the panels are built.
void obRegisterLibrary_app_textbook_documentview(OBRegistry&);

namespace {

// Adds a launched application to the base fixture; the status bar cases hide and resize the bar
// through it.
class HXWAdornmentControllerTest : public AdornmentTest {
protected:
    void SetUp() override {
        AdornmentTest::SetUp();
        application = UXApplication::make();
        application->launchWithOptions(OBDictionary());
    }
    void TearDown() override {
        // The base goes first, so the application is still there while the base takes its own
        // objects down.
        AdornmentTest::TearDown();
        application = nullptr;
    }
    Ref<UXApplication> application;
};

// With text for panel 1 alone, the title and control panels must be missing altogether, not merely
// hidden.
TEST_F(HXWAdornmentControllerTest, ACaptionAloneGetsOneBottomPanelWithTheTopHairline) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{1, "A caption under the figure."}});
    HXWAdornmentController* c = present(rep.get());
    ASSERT_TRUE(c->bottomPanel());
    EXPECT_FALSE(c->topPanel());
    EXPECT_FALSE(c->controlPanel());
    RVWOverlayPanelView* view = c->bottomPanel()->view();
    EXPECT_TRUE(view->topHairlineEnabled());
    EXPECT_FALSE(view->bottomHairlineEnabled());
    EXPECT_FALSE(view->allowWindowMoveForPanel()) << "only the top panel may move the window";
    EXPECT_EQ(view->superview(), window.get());
    ASSERT_TRUE(c->closeButton());
    EXPECT_EQ(c->closeButton()->superview(), window.get());
    EXPECT_EQ(window->subviews().back().get(), c->closeButton()) << "the button above the panels";

    // The panel stands at the foot of the frame, as tall as its text and insets, at least 44.
    const GFRect frame = view->frame();
    // The foot is fixed and the height grows upwards: a panel of exactly 44 would start at y = 724
    // and end at 768.
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_EQ(frame.size.width, 1024);
    EXPECT_GE(frame.size.height, 44);
    EXPECT_EQ(GFRectGetMaxY(frame), 768);
    // An existing panel reports its real height even when no default is allowed. Missing panel 0
    // gives 44 or 0 by the flag, and 5 is outside 0 to 2, so it gives 0 even with the flag set.
    EXPECT_EQ(c->heightForPanel_allowDefault(1, false), frame.size.height);
    EXPECT_EQ(c->heightForPanel_allowDefault(0, true), 44);
    EXPECT_EQ(c->heightForPanel_allowDefault(0, false), 0);
    EXPECT_EQ(c->heightForPanel_allowDefault(5, true), 0);
    EXPECT_GT(viewDelegate->trackingUpdates, 0);

    // Without a top panel the close button gets its own strip to track.
    const std::vector<GFRect> rects = c->adornmentTrackingRects();
    // One rectangle for the caption and one for the button. The button's strip spans the whole
    // width and is 44 high, the button's own height, starting at the button's y.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], frame);
    EXPECT_EQ(rects[1], (GFRect{{0, c->closeButton()->frame().origin.y}, {1024, 44}}));

    // Hidden until asked; then shown, the button too.
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(c->closeButton()->isHidden());
    showAndSettle();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(c->closeButton()->alpha(), 1);
    EXPECT_EQ(rep->changes.back(), (std::pair<int64_t, bool>{1, true})) << "told of the visibility the panels take";
}

// One controller goes through all three bars, so the second and third cases also show that a new
// layout picks up a changed status bar.
TEST_F(HXWAdornmentControllerTest, TheTopPanelAndCloseButtonSitBelowTheStatusBarAtMostTwentyDown) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, "Figure 1"}, {1, "Caption"}});
    struct Case { const char* name; bool hidden; GFFloat override; GFFloat y; };
    const Case cases[] = {{"tablet bar", false, 0, 20}, {"double-height bar", false, 40, 20}, {"hidden bar", true, 0, 0}};
    for (const Case& k : cases) {
        application->setStatusBarHidden(k.hidden);
        application->deliverStatusBarHeightOverride(k.override);
        // Presented in the first pass, after the bar is set; later passes lay the same controller
        // out again.
        if (!controller) present(rep.get());
        controller->layoutInFrame(window->bounds());
        waitUntilSized();
        // The offset is the smaller of the bar's height and 20: the override of 40 still gives 20,
        // and a hidden bar gives 0. Panel and button must agree on it, or the button would not sit
        // on the title panel.
        EXPECT_EQ(controller->p_statusBarOffset(), k.y) << k.name;
        EXPECT_EQ(controller->topPanel()->view()->frame().origin.y, k.y) << k.name;
        EXPECT_EQ(controller->closeButton()->frame().origin.y, k.y) << k.name;
        EXPECT_EQ(controller->closeButton()->frame().origin.x, 5) << k.name;
        EXPECT_EQ(controller->closeButton()->frame().size, (GFSize{44, 44})) << k.name;
    }
    EXPECT_TRUE(controller->topPanel()->view()->allowWindowMoveForPanel());
    EXPECT_TRUE(controller->topPanel()->view()->bottomHairlineEnabled());
    EXPECT_TRUE(controller->bottomPanel()->view()->topHairlineEnabled());
    EXPECT_EQ(controller->adornmentTrackingRects().size(), 2u) << "the top panel covers the button";
}

// The first fade runs from 0 to 0.4 s and the second from 0.2 to 0.6 s. The checks fall at 0.2,
// 0.5 and 0.7 s: both running, only the second running, none running.
TEST_F(HXWAdornmentControllerTest, TwoQuickTogglesSettleOnlyWhenTheLastEnds) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, "Figure 1"}, {1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    showAndSettle();
    UXView* top = c->topPanel()->view();
    int completions = 0;

    c->toggleVisibility();  // hiding, 0.4 s
    EXPECT_FALSE(c->adornmentsVisible());
    EXPECT_EQ(c->animatingVisibilityCount(), 1u);
    // Group opacity is off for as long as the count is above zero, not just during the first fade,
    // and comes back when the count reaches 0.
    EXPECT_FALSE(top->layer()->allowsGroupOpacity());
    OBTestPump::runFor(0.2);
    EXPECT_FALSE(c->attemptToPerformCloseButtonAction()) << "the button does nothing while the panels fade";
    c->setAdornmentsVisible_animated_completionBlock(true, true, [&] { ++completions; });  // showing again
    EXPECT_EQ(c->animatingVisibilityCount(), 2u);
    OBTestPump::runFor(0.3);  // the first one's end
    EXPECT_EQ(c->animatingVisibilityCount(), 1u);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(top->isHidden()) << "the first fade's end does not hide what the second shows";
    EXPECT_FALSE(top->layer()->allowsGroupOpacity());

    OBTestPump::runFor(0.2);  // the second one's end
    // The completion belongs to the second change, so it has run once here and had not run when
    // the first fade ended.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(c->animatingVisibilityCount(), 0u);
    EXPECT_FALSE(top->isHidden());
    EXPECT_EQ(top->alpha(), 1);
    EXPECT_EQ(c->closeButton()->alpha(), 1);
    EXPECT_TRUE(top->layer()->allowsGroupOpacity());

    // With the count back at 0 and the button shown, the close goes through to the delegate.
    EXPECT_TRUE(c->attemptToPerformCloseButtonAction());
    EXPECT_EQ(viewDelegate->closes, 1);

    // A single toggle that ends hidden hides the views.
    c->toggleVisibility();
    // Half a second outlasts the single 0.4 s fade, so the final hidden states are in place.
    OBTestPump::runFor(0.5);
    EXPECT_EQ(c->animatingVisibilityCount(), 0u);
    EXPECT_TRUE(top->isHidden());
    EXPECT_TRUE(c->closeButton()->isHidden());
    EXPECT_FALSE(c->attemptToPerformCloseButtonAction()) << "a hidden button";
    EXPECT_EQ(viewDelegate->closes, 1);
}

// No time is pumped between the size change and the checks in the loop, so they see what the call
// itself has done.
TEST_F(HXWAdornmentControllerTest, ARotationWithHiddenPanelsTurnsThemOnExactlyWhenThereIsNoRoom) {
    Ref<TRoomRep> rep = TRoomRep::make(context.get(), {{0, "Figure 1"}, {1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    EXPECT_FALSE(c->adornmentsVisible());
    struct Case { GFSize size; bool room; };
    for (const Case& k : {Case{{768, 1024}, true}, Case{{1024, 300}, false}}) {
        // Each case starts from hidden panels, so a visible result can come only from the size
        // change that follows.
        c->setAdornmentsVisible(false);
        c->controllerWillAnimateToSize_duration_inFrame(k.size, 0.3, {{0, 0}, k.size});
        EXPECT_EQ(c->hasRoomForPanels(), k.room) << k.size.height;
        EXPECT_EQ(c->adornmentsVisible(), !k.room) << k.size.height;
        // Layout may be disabled during the change, but the count must be back at zero when the
        // call returns, or later layouts would stay off.
        EXPECT_EQ(c->panelLayoutDisabledCount(), 0u);
        EXPECT_TRUE(c->topPanel()->autosizedCanvasController()->canvasView()->layer()->animationForKey("fadeAnimation"));
        EXPECT_EQ(c->topPanel()->view()->frame().size.width, k.size.width) << "laid out again in the new frame";
    }
    // The rep was asked with the panels' heights together.
    ASSERT_FALSE(rep->asked.empty());
    // One question covers both panels: heights of 44 and 60 would be asked as 104.
    EXPECT_DOUBLE_EQ(rep->asked.back(), c->topPanel()->height() + c->bottomPanel()->height());
    // Without room the panels stay out of sight even while asked for.
    commit();
    // The flag and the view part ways here: the last case, 300 high, leaves adornmentsVisible true
    // while the view is hidden.
    EXPECT_TRUE(c->topPanel()->view()->isHidden());
}

// Both panels are tapped in the middle, the caption first. The list must hold a single 1, so the
// later tap on the title must add nothing.
TEST_F(HXWAdornmentControllerTest, ATapOnTheCaptionReachesTheRepsTargetForThatPanel) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, "Figure 1"}, {1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    showAndSettle();
    const GFRect bottom = c->bottomPanel()->view()->frame();
    const GFRect top = c->topPanel()->view()->frame();
    touch->tap({GFRectGetMidX(bottom), GFRectGetMidY(bottom)});
    OBTestPump::runFor(0.5);
    touch->tap({GFRectGetMidX(top), GFRectGetMidY(top)});
    OBTestPump::runFor(0.5);
    EXPECT_EQ(rep->tappedPanels, (std::vector<int64_t>{1})) << "the title panel takes no taps";
}

// In the program the caption panel's short tap is the textbook's, made on the panel canvas's own dispatcher in place
// of the dispatcher's: a finger held on the caption is no tap, a quick one reaches the rep.
TEST_F(HXWAdornmentControllerTest, ThePanelsShortTapIsTheTextbooksOnThePanelCanvas) {
    // The static makes the registration run once per process even if the test is repeated. It has
    // to come before present(), which builds the panels and their recognizers.
    static const bool once = (obRegisterLibrary_app_textbook_documentview(OBRegistry::shared()), true);
    (void)once;
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    showAndSettle();
    RVDGestureDispatcher* dispatcher = c->bottomPanel()->autosizedCanvasController()->interactiveCanvasController()->gestureDispatcher();
    auto* tap = dynamic_cast<HXShortTapGestureRecognizer*>(dispatcher->gestureRecognizerWithKind(RVDShortTap));
    // Fatal on failure, because the checks below use the pointer.
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->gestureDispatcher(), dispatcher);
    EXPECT_EQ(dispatcher->gestureKindOfRecognizer(tap), RVDShortTap) << "the only short tap it dispatches";
    const GFRect bottom = c->bottomPanel()->view()->frame();
    const GFPoint middle{GFRectGetMidX(bottom), GFRectGetMidY(bottom)};
    // The same point is touched twice, so the time the finger stays down is what tells the two
    // touches apart.
    const size_t finger = touch->touchDown(middle);
    touch->wait(0.5);
    touch->touchUp(finger);
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(rep->tappedPanels.empty()) << "held too long";
    touch->tap(middle);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(rep->tappedPanels, (std::vector<int64_t>{1}));
}

TEST_F(HXWAdornmentControllerTest, OffTheMainThreadTheVisibilityIsReportedAndStillSet) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    // The capture stands before the worker starts, so that the worker's report lands in it.
    OBAssertionCapture reports;
    std::thread worker([&] { c->setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
                             true, true, false, true, false, nullptr); });
    // Joining first means the flags are read after the worker has finished writing them.
    worker.join();
    EXPECT_TRUE(reports.contains("Manipulating UI outside main thread."));
    EXPECT_TRUE(c->adornmentsVisible());
    EXPECT_FALSE(c->controlsVisible()) << "forced: the given value";
}

TEST_F(HXWAdornmentControllerTest, TeardownLetsTheButtonGoAndTearsThePanelsDown) {
    Ref<TExpandedRep> rep = TExpandedRep::make(context.get(), {{0, "Figure 1"}, {1, "Caption"}});
    HXWAdornmentController* c = present(rep.get());
    showAndSettle();
    // The test holds its own reference, so the button can still send its action after the
    // controller has let go of it.
    Ref<HXWAdornmentCloseButton> button(c->closeButton());
    c->teardown();
    EXPECT_TRUE(c->tornDown());
    // The event the button closes on is sent directly; no close may reach the delegate of a torn
    // down controller.
    button->sendActionsForControlEvents(HXWAdornmentController::kTouchUpInside);
    EXPECT_EQ(viewDelegate->closes, 0);
}

}  // namespace
