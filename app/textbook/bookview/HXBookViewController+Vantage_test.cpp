/*
 * Checks, through recorded notifications and layer state, how a book view announces changes of the
 * reader's view and looks after the status-bar strip and the staging layer. The fixture supplies
 * the controller, the pages, a window and the posted list. A test calls showWithPages() first,
 * puts a child in front where the rule under test needs one, acts, and then compares the outcome
 * with exact values. Putting a child in front can post as well, so posted is cleared before a step
 * that is measured on its own.
 */
#include "HXBookViewController.h"

#include "HXBookViewControllerVantageTesting.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

using namespace hxbookvantagetest;

namespace {

// Builds the two records one completed change should leave, will before did. The comparison is on
// whole vectors, so a missing, extra or swapped record fails as well as a wrong initiator or
// reason.
std::vector<Posted> pair(OBObject* initiator, std::string_view reason) {
    return {{std::string(HXVantageWillChangeNotification), initiator, std::string(reason)},
            {std::string(HXVantageDidChangeNotification), initiator, std::string(reason)}};
}

class HXBookViewControllerVantage : public BookVantageTest {
protected:
    // The view is marked first because layoutIfNeeded() on the window lays out what has asked for
    // layout; without the mark a second pass could leave the strip's hidden state undecided.
    void layoutPass() {
        controller->view()->setNeedsLayout();
        window->layoutIfNeeded();
    }
};

// Each reason as its sender announces it: the book view for the screen switches and jumps, the pages for
// scrolling, presentation mode, size changes and the first layout.
TEST_F(HXBookViewControllerVantage, EveryReasonPostsOneWillDidPairFromItsInitiator) {
    showWithPages();
    // The pages must be in front before the table runs, or the rotation row would post nothing:
    // that reason passes only while the visible child is the page controller.
    controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
    ASSERT_EQ(posted, pair(controller.get(), HXVantageChangeReasonTransitionToDVC));
    struct Row {
        std::string_view reason;
        bool fromPages;
    };
    const Row rows[] = {
        {HXVantageChangeReasonTransitionToDVC, false},       {HXVantageChangeReasonTransitionToTOC, false},
        {HXVantageChangeReasonTransitionToGlossary, false},  {HXVantageChangeReasonTransitionFromGlossary, false},
        {HXVantageChangeReasonTransitionToNotesVC, false},   {HXVantageChangeReasonTransitionFromStudyVC, false},
        {HXVantageChangeReasonTransitionToStudyVC, false},   {HXVantageChangeReasonNavigation, false},
        {HXVantageChangeReasonPresentationMode, true},       {HXVantageChangeReasonBookOpen, true},
        {HXVantageChangeReasonScrolling, true},              {HXVantageChangeReasonWindowResize, true},
        {HXVantageChangeReasonRotation, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.reason));
        posted.clear();
        // Both branches need the common base type; the posted record must carry this same pointer,
        // not the controller that does the posting.
        OBObject* initiator = row.fromPages ? static_cast<OBObject*>(pages.get()) : controller.get();
        controller->vantageWillChangeBy_reason(initiator, std::string(row.reason));
        controller->vantageDidChangeBy_reason(initiator, std::string(row.reason));
        EXPECT_EQ(posted, pair(initiator, row.reason));
    }
    // One row of the thirteen carries the presentation-mode reason, and the contents steps run for
    // that reason alone, so each counter ends at 1.
    EXPECT_EQ(controller->upcomingModeChanges, 1);
    EXPECT_EQ(controller->modeChanges, 1);
}

TEST_F(HXBookViewControllerVantage, ChildSwitchesAnnounceOnlyARealChange) {
    showWithPages();
    Ref<UXViewController> contents = UXViewController::make();
    struct Step {
        UXViewController* child;
        std::string_view reason;
        bool announced;
    };
    // Rows two and four name the child that is already in front and expect an empty list. The
    // visible child is compared after each row too, so silence can't hide a switch that went
    // wrong.
    const Step steps[] = {
        {pages.get(), HXVantageChangeReasonTransitionToDVC, true},
        {pages.get(), HXVantageChangeReasonTransitionToDVC, false},  // already in front
        {contents.get(), HXVantageChangeReasonTransitionToTOC, true},
        {contents.get(), HXVantageChangeReasonTransitionToTOC, false},
        {pages.get(), HXVantageChangeReasonTransitionToDVC, true},
    };
    for (const Step& step : steps) {
        posted.clear();
        controller->p_addViewControllerInFront_reason(step.child, std::string(step.reason));
        EXPECT_EQ(posted, step.announced ? pair(controller.get(), step.reason) : std::vector<Posted>{});
        EXPECT_EQ(controller->visibleViewController(), step.child);
    }
}

TEST_F(HXBookViewControllerVantage, RotationIsAnnouncedOnlyWithThePagesInFront) {
    showWithPages();
    const std::string rotation(HXVantageChangeReasonRotation);
    // With no child in front the visible controller is null, which differs from the page
    // controller, so the rotation is held back.
    controller->vantageWillChangeBy_reason(pages.get(), rotation);
    EXPECT_TRUE(posted.empty()) << "nothing in front yet";

    Ref<UXViewController> contents = UXViewController::make();
    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    // The switch to the contents has just posted its own pair; without the clear, the emptiness
    // check below would fail on those records.
    posted.clear();
    controller->vantageWillChangeBy_reason(pages.get(), rotation);
    controller->vantageDidChangeBy_reason(pages.get(), rotation);
    EXPECT_TRUE(posted.empty()) << "contents in front";

    controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
    posted.clear();
    controller->vantageWillChangeBy_reason(pages.get(), rotation);
    controller->vantageDidChangeBy_reason(pages.get(), rotation);
    EXPECT_EQ(posted, pair(pages.get(), rotation));
}

TEST_F(HXBookViewControllerVantage, AnExpandedWidgetSilencesEveryReasonWhileTheContentsStepsStillRun) {
    showWithPages();
    controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
    // The expanded state is asked before the reason is looked at, so five reasons with three calls
    // each, fifteen calls in all, must post nothing.
    pages->expanded = true;
    posted.clear();
    for (std::string_view reason : {HXVantageChangeReasonScrolling, HXVantageChangeReasonPresentationMode, HXVantageChangeReasonRotation,
                                    HXVantageChangeReasonNavigation, HXVantageChangeReasonBookOpen}) {
        controller->vantageWillChangeBy_reason(pages.get(), std::string(reason));
        controller->vantageChangeWasCancelledBy_reason(pages.get(), std::string(reason));
        controller->vantageDidChangeBy_reason(pages.get(), std::string(reason));
    }
    // A switch of child made under an expanded widget still takes effect; what is suppressed is
    // its announcement, not the change of the visible controller.
    Ref<UXViewController> contents = UXViewController::make();
    controller->p_addViewControllerInFront_reason(contents.get(), std::string(HXVantageChangeReasonTransitionToTOC));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(controller->visibleViewController(), contents.get());
    // The contents steps sit outside the posting filter, so they run although nothing is posted.
    // The cancelled call has no such step, which keeps both counters at 1.
    EXPECT_EQ(controller->upcomingModeChanges, 1);
    EXPECT_EQ(controller->modeChanges, 1);
}

TEST_F(HXBookViewControllerVantage, AScrollThatStayedIsCancelled) {
    showWithPages();
    const std::string scrolling(HXVantageChangeReasonScrolling);
    controller->vantageWillChangeBy_reason(pages.get(), scrolling);
    controller->vantageChangeWasCancelledBy_reason(pages.get(), scrolling);
    // The cancellation takes the place of the did: the list holds the will and the cancelled
    // record and no third one.
    const std::vector<Posted> expected{{std::string(HXVantageWillChangeNotification), pages.get(), scrolling},
                                       {std::string(HXVantageChangeWasCancelledNotification), pages.get(), scrolling}};
    EXPECT_EQ(posted, expected);
}

// The widgets ask an initiator for its navigator by name, typed as the initiator protocol has it.
TEST_F(HXBookViewControllerVantage, TheBookViewAnswersAsAnInitiatorWithThePagesNavigator) {
    showWithPages();
    ASSERT_TRUE(obConformsToProtocol(controller.get(), HXVantageChangeInitiatorProtocol));
    // Sending by name goes through the class registry, so this also fails when the selector is not
    // registered, which a direct C++ call would not show.
    EXPECT_EQ(obSend<OBObject*>(controller.get(), obSel("documentNavigator")), pages->documentNavigator());
}

// Tests run without an application, so without a status bar: the strip is made at its least height, hidden.
TEST_F(HXBookViewControllerVantage, TheStatusBarStripSpansTheLongerSideAndHidesWithoutAStatusBar) {
    showWithPages();
    controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
    layoutPass();
    UXView* strip = controller->statusBarBackground();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->superview(), controller->view());
    // Being the last subview puts the strip in front of the pages, which were added before the
    // layout pass.
    EXPECT_EQ(controller->view()->subviews().back().get(), strip);
    // The width is the larger of the view's two sides, 1024 here. The height is max(0, 20) = 20,
    // as the status bar counts as 0 high without an application.
    EXPECT_TRUE(GFRectEqualToRect(strip->frame(), GFRectMake(0, 0, 1024, 20)));
    EXPECT_EQ(strip->autoresizingMask(), uint64_t(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin));
    EXPECT_EQ(controller->statusBarLayer(), strip->layer());
    EXPECT_TRUE(strip->isHidden());
    // A state set by hand lasts until the next layout pass, which decides again from the status
    // bar and, with no application, hides the strip.
    controller->setStatusBarBackgroundHidden(false);
    EXPECT_FALSE(strip->isHidden());
    layoutPass();
    EXPECT_EQ(controller->statusBarBackground(), strip) << "made once";
    EXPECT_TRUE(strip->isHidden());
}

TEST_F(HXBookViewControllerVantage, StatusBarDecisionsFollowTheToolbarStep) {
    showWithPages();
    controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
    EXPECT_EQ(controller->preferredStatusBarStyle(), UXStatusBarStyleLightContent);
    EXPECT_EQ(controller->childViewControllerForStatusBarStyle(), pages.get());
    // The visible child is named for the hidden question only while settingToolbarHidden is set;
    // before that the answer is null, although the style question already goes to the pages.
    EXPECT_EQ(controller->childViewControllerForStatusBarHidden(), nullptr);
    controller->setSettingToolbarHidden(true);
    EXPECT_EQ(controller->childViewControllerForStatusBarHidden(), pages.get());
    EXPECT_FALSE(controller->prefersStatusBarHidden()) << "a tablet's height is regular";
}

TEST_F(HXBookViewControllerVantage, TheStagingLayerSitsUnderEverythingUntilHalfASecondAfterCleanUp) {
    showWithPages();
    UXLayer* root = controller->view()->layer();
    const GFFloat height = 0;  // no status bar without an application
    controller->stageProxyAndHideStatusBar();
    UXLayer* staged = controller->statusBarBackgroundStagingLayer();
    ASSERT_TRUE(staged);
    EXPECT_EQ(root->sublayers().front().get(), staged);
    EXPECT_TRUE(GFRectEqualToRect(staged->frame(), GFRectMake(0, 0, 768, height)));
    EXPECT_TRUE(staged->backgroundColor()->isEqualToColor(UXColor::blackColor()->gfColor().get()));
    EXPECT_EQ(controller->actionForLayer_forKey(staged, "position").get(), UXLayer::nullAction());

    {
        // Staging twice is a broken invariant: reported, and the first proxy does not stay behind.
        OBAssertionCapture capture;
        controller->stageProxyAndHideStatusBar();
        EXPECT_TRUE(capture.contains("expected nil value for 'mStatusBarBackgroundLayer'"));
    }
    // Staging again replaced the first layer, so the pointer is taken anew. The extra reference
    // keeps the layer alive after the teardown, so that its superlayer can still be read below.
    Ref<UXLayer> held(controller->statusBarBackgroundStagingLayer());  // held: the clean-up frees the controller's
    staged = held.get();
    // Counting the black sublayers shows that the first proxy left the tree: two would mean that
    // the second staging only forgot it.
    size_t black = 0;
    for (const Ref<UXLayer>& layer : root->sublayers())
        if (layer->backgroundColor() && layer->backgroundColor()->isEqualToColor(UXColor::blackColor()->gfColor().get())) ++black;
    EXPECT_EQ(black, 1u);

    controller->cleanupProxyAndShowStatusBar();
    // The clean-up merely schedules the removal. Draining the queue without moving the clock must
    // leave the layer in place; advancing by 0.5, the teardown delay, lets it go.
    OBTestPump::drain();
    EXPECT_EQ(staged->superlayer(), root);
    OBClock::shared().advance(0.5);
    OBTestPump::drain();
    EXPECT_EQ(staged->superlayer(), nullptr);
    EXPECT_EQ(controller->statusBarBackgroundStagingLayer(), nullptr);

    // A layer made by this call directly is returned and not remembered by the controller, so no
    // teardown reaches it and the test removes it itself.
    Ref<UXLayer> above = controller->createAndInsertStatusBarBackgroundLayerForView_coversView(controller->view(), false);
    EXPECT_TRUE(GFRectEqualToRect(above->frame(), GFRectMake(0, -height, 768, height)));
    EXPECT_EQ(root->sublayers().front().get(), above.get());
    above->removeFromSuperlayer();
}

}  // namespace
