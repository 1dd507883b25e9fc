/*
 * Walks a two-question review to its summary page with one answer still unchecked, then follows
 * the page from checking text to results. The fixture looks up the layout, canvas and rep anew on
 * each call, so they reflect the page as it stands. The test alternates between running the pump
 * and laying out canvases, because it expects the spinner and the fade to appear after a layout
 * pass.
 */
#include "app/textbook/widgets/review/HXWReviewSummaryRep.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayerTransition.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HXWReviewSummaryRepTest : public HXWReviewCanvasTest {
protected:
    HXWReviewSummaryLayout* summary() { return dynamic_cast<HXWReviewSummaryLayout*>(rep()->reviewLayout()->summaryLayout()); }
    RVDCanvas* summaryCanvas() {
        // The summary comes after the last question, so its page index equals the question count:
        // 2 for the two questions here.
        HXWScrollableCanvasController* page = rep()->scrollableCanvasControllerForPage(rep()->reviewLayout()->questionCount());
        return page && page->interactiveCanvasController() ? page->interactiveCanvasController()->canvas() : nullptr;
    }
    HXWReviewSummaryRep* summaryRep() {
        RVDCanvas* c = summaryCanvas();
        return c && summary() ? dynamic_cast<HXWReviewSummaryRep*>(c->repForLayout(summary())) : nullptr;
    }
};

}  // namespace

// With an answer left unchecked the page opens on the checking text and its spinner; the widget's checks then
// fade the results in after a quarter second, and the spinner goes.
TEST_F(HXWReviewSummaryRepTest, CheckingGivesWayToTheResultsWithAFade) {
    show({choices({1, 0}), choices({0, 1})});
    // The second question stays unanswered, which is why the closing text counts 1 out of 2.
    rep()->reviewQuestion_selectChoice(questionRep(0), 0);
    goTo(1);
    HXWReviewSummaryRep* s = summaryRep();
    ASSERT_NE(s, nullptr) << "the page beside is ready";
    EXPECT_FALSE(s->showingResults());
    ASSERT_NE(s->resultsContainerLayer(), nullptr) << "each stack shows in a container of the page's";
    EXPECT_TRUE(s->resultsContainerLayer()->isHidden());
    EXPECT_FALSE(s->checkingContainerLayer()->isHidden());

    s->viewScrollWillChange();
    dynamic_cast<RVDInteractiveCanvasController*>(summaryCanvas()->canvasController())->layoutIfNeeded();
    ASSERT_NE(s->spinnerLayer(), nullptr) << "a scroll asks for the spinner";
    const std::vector<Ref<UXLayer>>& ticks = s->spinnerLayer()->sublayers();
    ASSERT_EQ(ticks.size(), 12u);
    EXPECT_EQ(s->spinnerLayer()->bounds(), (GFRect{{0, 0}, {40, 40}}));
    const GFRect text = summary()->checkingWPLayout()->frameInRoot();
    const GFPoint at = s->spinnerLayer()->position();
    EXPECT_LT(at.x, GFRectGetMidX(text)) << "left of the centred text";
    EXPECT_GT(at.y, GFRectGetMinY(text));
    EXPECT_LT(at.y, GFRectGetMaxY(text)) << "level with it";
    for (size_t i : {size_t(0), size_t(5), size_t(11)}) {
        auto pulse = dynamic_cast<UXBasicAnimation*>(ticks[i]->animationForKey("MarkerAnimationKey").get());
        ASSERT_NE(pulse, nullptr);
        // Neighbouring ticks differ by a twelfth of a second: tick 0 has offset 0, tick 5 about
        // -0.4167 and tick 11 about -0.9167.
        EXPECT_NEAR(pulse->timeOffset(), -0.08333333333333333 * double(i), 1e-12);
        EXPECT_TRUE(std::isinf(pulse->repeatCount()));
        // A y of 1.75 lies three quarters of a tick's height outside its box, so a transform turns
        // the tick about a point beyond its end.
        EXPECT_EQ(ticks[i]->anchorPoint(), (GFPoint{0.5, 1.75}));
    }

    bar()->press(HXWReviewRep::kNextButton);
    Ref<UXAnimation> fade;
    // Waits at most 100 steps of 0.02, two seconds, and stops at the first sight of the fade so
    // that its begin time still lies ahead.
    for (int i = 0; i < 100 && !fade; ++i) {
        OBTestPump::runFor(0.02);
        icc->layoutIfNeeded();
        if (summaryCanvas()) dynamic_cast<RVDInteractiveCanvasController*>(summaryCanvas()->canvasController())->layoutIfNeeded();
        fade = s->containerLayer()->animationForKey("fadeAnimation");
    }
    ASSERT_NE(fade, nullptr) << "the results fade in";
    EXPECT_NE(dynamic_cast<UXLayerTransition*>(fade.get()), nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.25);
    // The bound is 0.2 rather than 0.25 because up to a step of the pump may have passed since the
    // fade was added.
    EXPECT_GT(fade->beginTime(), s->containerLayer()->localTime() + 0.2) << "a quarter second from now";
    EXPECT_FALSE(s->showingResults()) << "until the fade has run";
    // The stacks have already swapped while showingResults is still false: the flag follows the
    // end of the fade, not its start.
    EXPECT_FALSE(s->resultsContainerLayer()->isHidden());
    EXPECT_TRUE(s->checkingContainerLayer()->isHidden());

    settle();
    EXPECT_TRUE(s->showingResults());
    EXPECT_FALSE(s->wantsSpinner());
    EXPECT_EQ(s->spinnerLayer(), nullptr) << "the spinner goes with the checking text";
    EXPECT_EQ(summary()->summaryStorage()->string(), "1 out of 2 Answers Correct");
}
