/*
 * Checks the target's image table directly, then drives a live target through its setters and
 * reads back the button's animations, the name of its shown image and the assertions it reports.
 * The live tests first lay out a question with show and fetch the target from the question's rep,
 * so each one starts from a target in choice state 0 and radio state 0. Their steps build on each
 * other: what a setter does depends on the state left by the step before it.
 */
#include "app/textbook/widgets/review/HXWReviewDragTargetRep.h"

#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXLayer.h"

#include <gtest/gtest.h>

namespace {

TEST(HXWReviewDragTargetRep, ButtonImagesByChoiceAndRadioState) {
    // Radio state 0 gives the neutral image whatever the choice state. Choice states 1 and 2 have
    // separate images for radio states 1 and 2, while choice state 0 uses one image for both. The
    // last row holds pairs with one value out of range.
    struct Case {
        int32_t choice, radio;
        const char* image;
    } cases[] = {
        {0, 0, "QuizButton-Shadow_N"},          {0, 1, "QuizButton-Shadow_A"},          {0, 2, "QuizButton-Shadow_A"},
        {1, 0, "QuizButton-Shadow_N"},          {1, 1, "QuizButton-ShadowCorrect_P"},   {1, 2, "QuizButton-ShadowCorrect_N"},
        {2, 0, "QuizButton-Shadow_N"},          {2, 1, "QuizButton-ShadowIncorrect_P"}, {2, 2, "QuizButton-ShadowIncorrect_N"},
        {3, 0, "QuizButton-Shadow_N"},          {3, 1, "QuizButton-Shadow_N"},          {3, 2, "QuizButton-Shadow_N"},
        {4, 2, "QuizButton-Shadow_N"},          {-1, 1, "QuizButton-Shadow_N"},         {0, 3, "QuizButton-Shadow_N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.choice << "/" << c.radio);
        EXPECT_EQ(HXWReviewDragTargetRep::imageNameForStates(c.choice, c.radio), c.image);
    }
}

class HXWReviewDragTargetRepTest : public HXWReviewCanvasTest {
protected:
    // Null when the first question is of another kind, so callers assert on the result before
    // using it.
    HXWReviewDragTargetRep* target(uint64_t i) {
        auto* question = dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(0));
        return question ? question->targetRepAtIndex(i) : nullptr;
    }
};

TEST_F(HXWReviewDragTargetRepTest, PulseRelaxAndNoAnimationForTheSameState) {
    show({targets(2)});
    HXWReviewDragTargetRep* t = target(0);
    ASSERT_NE(t, nullptr);
    UXLayer* button = t->buttonLayer();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(t->shownImageName(), "QuizButton-Shadow_N");
    EXPECT_GT(button->bounds().size.width, 0) << "the bundle's artwork";
    t->setRadioState(1);
    Ref<UXAnimation> pulse = button->animationForKey(HXWReviewDragTargetRep::kPulseAnimationKey);
    ASSERT_TRUE(pulse);
    EXPECT_FALSE(pulse->isRemovedOnCompletion()) << "the button stays grown while hovered";
    EXPECT_DOUBLE_EQ(pulse->duration(), 0.3);
    t->setRadioState(2);
    // The pulse is not removed on completion, so it stays on the button until the relax takes it
    // off.
    EXPECT_FALSE(button->animationForKey(HXWReviewDragTargetRep::kPulseAnimationKey));
    EXPECT_TRUE(button->animationForKey(HXWReviewDragTargetRep::kRelaxAnimationKey));
    // Clears the relax just found, so that one found after the next call could only be new.
    button->removeAllAnimations();
    t->setRadioState(2);
    EXPECT_FALSE(button->animationForKey(HXWReviewDragTargetRep::kRelaxAnimationKey)) << "the same state runs nothing";
    // The state does change here, from 2 to 0, so it is the animated flag alone that keeps the
    // relax away.
    t->setRadioState_animated(0, false);
    EXPECT_FALSE(button->animationForKey(HXWReviewDragTargetRep::kRelaxAnimationKey));
}

// No flow sets a state outside the table; one that comes is reported and shows an empty target.
TEST_F(HXWReviewDragTargetRepTest, AStateOutsideTheTableIsReportedAndDrawnNeutral) {
    show({targets(1)});
    HXWReviewDragTargetRep* t = target(0);
    ASSERT_NE(t, nullptr);
    OBAssertionCapture reports;
    t->setChoiceState(7);
    EXPECT_TRUE(reports.contains("Unexpected choiceState: 7"));
    EXPECT_EQ(t->shownImageName(), "QuizButton-Shadow_N");
    // Back to a known choice state, so the next report can only come from the radio state.
    t->setChoiceState(0);
    t->setRadioState_animated(9, false);
    EXPECT_TRUE(reports.contains("Unexpected radioState: 9"));
    EXPECT_EQ(t->shownImageName(), "QuizButton-Shadow_N");
    EXPECT_EQ(reports.reports().size(), 2u) << "each reported once, not on every redraw";
    t->setRadioState_animated(0, false);
    settle();
    EXPECT_EQ(reports.reports().size(), 2u);
}

}  // namespace
