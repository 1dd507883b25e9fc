/*
 * Shows a question on a test canvas and drives its answer reps with hand-made gesture steps, then
 * checks the press target, the radio state, the stored selection and the button's layer. Steps go
 * straight to handleGesture, so whether an answer accepts a press at all is tested apart, through
 * canHandleGesture. The selection is read from the widget's root and not from the rep, which shows
 * that the choice really went through the host.
 */
#include "app/textbook/widgets/review/HXWReviewTextAnswerRep.h"

#include "app/textbook/widgets/review/HXWReviewQuestionRepSupport.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceRep.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class HXWReviewTextAnswerRepTest : public HXWReviewCanvasTest {
protected:
    // Null when the first question is not shown by a text multiple choice rep, so tests assert the
    // result before using it.
    HXWReviewTextAnswerRep* answer(uint64_t i) {
        auto* q = dynamic_cast<HXWReviewTextMultipleChoiceRep*>(questionRep(0).rep);
        return q ? q->p_repForChoiceIndex(i) : nullptr;
    }
    // A step of a press on the answer, this far in from its left edge (and this far down from its top).
    void press(HXWReviewTextAnswerRep* a, int64_t state, GFFloat x, GFFloat y = 4) {
        // Each step is a new gesture object, so what carries over from one step to the next is the
        // state kept in the rep. The default y of 4 lies inside even an answer of the minimum
        // height of 6.
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(RVWPImmediatePress));
        const GFRect frame = a->frameInUnscaledCanvas();
        g->setBoundsLocation({frame.origin.x + x, frame.origin.y + y});  // no canvas controller: unscaled points
        g->setGestureState(state);
        // In a helper, ASSERT_TRUE leaves just the helper, and the calling test goes on.
        ASSERT_TRUE(a->handleGesture(g.get()));
    }
    bool canPress(HXWReviewTextAnswerRep* a) {
        Ref<RVDGesture> g = RVDGesture::makeWithKind(std::string(RVWPImmediatePress));
        return a->canHandleGesture(g.get());
    }
};

TEST_F(HXWReviewTextAnswerRepTest, APressTargetsTheRadioButtonOrTheTextAt47PointsIn) {
    show({choices({1, 0})});
    HXWReviewTextAnswerRep* a = answer(0);
    ASSERT_NE(a, nullptr);
    struct Case {
        double offset;
        GFFloat x;
        int32_t target;
    };
    // The boundary is the offset plus 47. At offset 0 it lies between 40 and 50; at offset 10 it
    // is 57, so 50 changes from the text side to the radio side.
    for (Case c : {Case{0, 40, HXWReviewTextAnswerRep::kRadioSide}, Case{0, 50, HXWReviewTextAnswerRep::kTextSide},
                   Case{10, 50, HXWReviewTextAnswerRep::kRadioSide}, Case{10, 60, HXWReviewTextAnswerRep::kTextSide}}) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.x));
        a->answerLayout()->setHorizontalOffset(c.offset);
        press(a, RVDGestureStateBegan, c.x);
        EXPECT_EQ(a->pressTarget(), c.target);
        EXPECT_TRUE(a->pressed());
        EXPECT_EQ(a->radioState(), HXWReviewRep::kRadioPressed);
        // Cancelling puts the rep back to no press, so each case starts from the same state.
        press(a, RVDGestureStateCancelled, c.x);
        EXPECT_EQ(a->pressTarget(), HXWReviewTextAnswerRep::kNoPress);
        EXPECT_FALSE(a->pressed());
        EXPECT_EQ(a->radioState(), HXWReviewRep::kRadioOff);
    }
    a->answerLayout()->setHorizontalOffset(0);
    EXPECT_TRUE(selectionOf(root.get(), widget->questionAtIndex(0)).empty()) << "a cancelled press chooses nothing";
}

TEST_F(HXWReviewTextAnswerRepTest, DraggingOutAndBackFollowsThePressAndOnlyAnEndOnTheAnswerChooses) {
    show({choices({1, 0})});
    HXWReviewTextAnswerRep* a = answer(1);
    ASSERT_NE(a, nullptr);
    press(a, RVDGestureStateBegan, 100);
    // 300 points down is below the answer, which ends the press without ending the gesture.
    press(a, RVDGestureStateChanged, 100, 300);  // off the answer
    EXPECT_FALSE(a->pressed());
    EXPECT_EQ(a->pressTarget(), HXWReviewTextAnswerRep::kNoPress);
    // The gesture began on the text side, but coming back in at x 20 picks the side anew, and 20
    // is less than 47.
    press(a, RVDGestureStateChanged, 20);  // back, on the radio side
    EXPECT_TRUE(a->pressed());
    EXPECT_EQ(a->pressTarget(), HXWReviewTextAnswerRep::kRadioSide);
    press(a, RVDGestureStateChanged, 100, 300);
    // The end looks at the pressed flag left by the last change, not at its own location, so the
    // step before it has to move off the answer.
    press(a, RVDGestureStateEnded, 100, 300);
    EXPECT_TRUE(selectionOf(root.get(), widget->questionAtIndex(0)).empty()) << "released off the answer";

    press(a, RVDGestureStateBegan, 100);
    press(a, RVDGestureStateEnded, 100);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{1}));
    // The choice is sent before the press is cleared, so the refresh on release already finds this
    // answer selected.
    EXPECT_EQ(a->radioState(), HXWReviewRep::kRadioSelected);
}

TEST_F(HXWReviewTextAnswerRepTest, TheRadioButtonStandsBeforeTheNumberOnItsMiddle) {
    show({choices({1, 0, 0})});
    for (uint64_t i = 0; i < 3; ++i) {
        HXWReviewTextAnswerRep* a = answer(i);
        ASSERT_NE(a, nullptr);
        const GFRect label = a->answerLayout()->labelFrame();
        ASSERT_FALSE(GFRectIsNull(label));
        ASSERT_GT(label.size.width, 0) << "the number is drawn";
        std::vector<Ref<UXLayer>> layers;
        a->addAdditionalChildLayersToArray(&layers);
        ASSERT_EQ(layers.size(), 1u);
        const GFFloat s = a->canvas()->viewScale();
        const GFRect answerFrame = a->frameInUnscaledCanvas();
        // The layer's frame includes the view scale; dividing by s below brings it back to the
        // unscaled points of the answer's frame.
        const GFRect radio = layers[0]->frame();
        // The button's frame origin is floored after it is centred, so the checks allow one pixel.
        const GFFloat pixel = 1 / a->canvas()->contentsScale();
        EXPECT_NEAR(GFRectGetMidY(radio) / s, answerFrame.origin.y + GFRectGetMidY(label), pixel) << i << ": on the number's middle";
        // The button is 46 points wide and the number starts 47 points in, which leaves one point
        // between them.
        EXPECT_LE(GFRectGetMaxX(radio) / s, answerFrame.origin.x + label.origin.x + pixel) << i << ": in front of the number";
        EXPECT_NEAR(GFRectGetMinX(radio) / s, answerFrame.origin.x + a->answerLayout()->horizontalOffset(), pixel) << i;
    }
}

TEST_F(HXWReviewTextAnswerRepTest, ARightAnswerOrARightQuestionTakesNoPresses) {
    show({choices({1, 0})});
    HXWReviewTextAnswerRep* right = answer(0);
    HXWReviewTextAnswerRep* other = answer(1);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(canPress(right));
    // The mark belongs to a single answer, so the other one must still take presses. The
    // question's state, set further down, stops both.
    right->setState(HXWReviewChoiceStateCorrect);
    EXPECT_FALSE(canPress(right));
    EXPECT_TRUE(canPress(other));
    obSend<void>(questionRep(0).rep, OB_SEL("setQuestionState:"), int32_t(HXWReviewQuestionStateAllRight));
    EXPECT_FALSE(canPress(other));
    EXPECT_FALSE(right->canHandleGesture(RVDGesture::makeWithKind(std::string(RVWPImmediateSingleTap)).get())) << "presses only";
}

TEST_F(HXWReviewTextAnswerRepTest, RadioPicturesFollowTheMarkAndAMissingAnswerLooksNeutral) {
    show({choices({1, 0})});
    HXWReviewTextAnswerRep* a = answer(0);
    ASSERT_NE(a, nullptr);
    // Goes through the four radio states in both picture sets: a missing answer must use the same
    // pictures as mark 0.
    for (int32_t radio = 0; radio < 4; ++radio) {
        EXPECT_STREQ(hxwReviewRadioImageName(HXWReviewChoiceStateMissing, radio, false, ""), hxwReviewRadioImageName(0, radio, false, ""));
        EXPECT_STREQ(hxwReviewRadioImageName(HXWReviewChoiceStateMissing, radio, true, ""), hxwReviewRadioImageName(0, radio, true, ""));
    }
    // The mark picks the word in the middle and the radio state the ending, while true as the
    // third argument picks the set without shadow.
    EXPECT_STREQ(hxwReviewRadioImageName(1, 2, false, ""), "QuizButtonCorrect_N");
    EXPECT_STREQ(hxwReviewRadioImageName(2, 1, true, ""), "QuizButton-NoShadowIncorrect_P");
    // Every picture the tables name is in the bundle.
    for (bool image : {false, true})
        for (int32_t mark = 0; mark < 4; ++mark)
            for (int32_t radio = 0; radio < 4; ++radio) {
                const char* name = hxwReviewRadioImageName(mark, radio, image, "");
                EXPECT_NE(rep()->reviewQuestion_cachedImageNamed(nullptr, name), nullptr) << name;
            }
    OBAssertionCapture capture;
    // setState keeps the 9 without complaint. The report comes when the layers are collected, so
    // the capture is opened before that.
    a->setState(9);  // outside the tables
    std::vector<Ref<UXLayer>> layers;
    a->addAdditionalChildLayersToArray(&layers);
    ASSERT_EQ(layers.size(), 1u);
    // The radio state is still off, so the neutral picture expected is the unpressed one.
    EXPECT_EQ(layers[0]->contents(), Ref<OBObject>(rep()->reviewQuestion_cachedImageNamed(nullptr, "QuizButton_N")->GFImageForNaturalSize()))
        << "drawn neutral";
    EXPECT_TRUE(capture.contains("no radio image for choice state 9"));
    EXPECT_EQ(layers[0]->bounds().size, (GFSize{46, 46}));
}

}  // namespace
