/*
 * Drives picture questions on a real canvas with simulated touches and the widget's Check button,
 * then reads the question rep, its choice states and its buttons. The tests cover wrong and right
 * answers, the look of a pressed radio button, marks and indexes out of range, and the return of
 * marks after the book is closed and opened again. A step that changes something is followed by
 * settling, so that the layout and the reps are up to date before they are read.
 */
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceRep.h"

#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/review/HXWReviewImageAnswerChoiceState.h"
#include "app/textbook/widgets/review/HXWReviewImageMultipleChoiceLayout.h"
#include "app/textbook/widgets/review/HXWReviewQuestionLayoutTesting.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"

#include <gtest/gtest.h>

using namespace hxwreviewquestiontest;

namespace {

class HXWReviewImageMultipleChoiceRepTest : public HXWReviewCanvasTest {
protected:
    // One choice per fraction, at most three as only three colours are given; a fraction of 1
    // makes a choice right and 0 makes it wrong.
    Ref<HXWReviewQuestion> colours(std::vector<double> fractions) {
        return pictureQuestion(context.get(), fractions, {60, 40}, {GFColor::makeRGB(1, 0, 0), GFColor::makeRGB(0, 1, 0), GFColor::makeRGB(0, 0, 1)});
    }
    // Looked up afresh on each call, because reps can be replaced when the canvas lays out again.
    // Null means question 0 is not shown by this kind of rep.
    HXWReviewImageMultipleChoiceRep* question() { return dynamic_cast<HXWReviewImageMultipleChoiceRep*>(questionRep(0).rep); }
    HXWButtonControlRep* button(uint64_t i) { return question() ? question()->p_repForChoiceIndex(i) : nullptr; }
    HXWReviewImageAnswerChoiceState* state(uint64_t i) {
        return question() && i < question()->choiceStates().size() ? question()->choiceStates()[i].get() : nullptr;
    }
    // Taps the middle of the button: its centre goes from unscaled canvas coordinates to the
    // canvas view's bounds, and from there to the coordinates the touch is given in. A failed
    // ASSERT leaves only this helper, and the test that called it goes on.
    void tapButton(uint64_t i) {
        HXWButtonControlRep* b = button(i);
        ASSERT_NE(b, nullptr) << "button " << i;
        RVDInteractiveCanvasController* page = rep()->scrollableCanvasControllerForPage(0)->interactiveCanvasController();
        const GFRect frame = b->frameInUnscaledCanvas();
        const GFPoint at = page->canvasView()->convertPoint_toView(
            page->convertUnscaledToBoundsPoint({GFRectGetMidX(frame), GFRectGetMidY(frame)}), nullptr);
        const size_t finger = touch->touchDown(at);
        touch->wait(0.25);
        touch->touchUp(finger);
        // Lets the run loop work off the release before the canvas is settled and read.
        OBTestPump::runFor(0.5);
        settle();
    }
};

TEST_F(HXWReviewImageMultipleChoiceRepTest, TheGridTakesPressesAndLocksOnceRight) {
    show({colours({0, 1, 0})});
    ASSERT_NE(question(), nullptr) << "the real question rep";
    ASSERT_EQ(question()->choiceStates().size(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(button(i)->delegate(), state(i)) << "each button's delegate is its choice's state";
        EXPECT_NE(button(i)->imageForState_highlighted(0, false), nullptr) << "the choice's picture";
    }
    tapButton(2);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{2}));
    EXPECT_TRUE(state(2)->selected());
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(question()->questionState(), HXWReviewQuestionStateNoneRight);
    EXPECT_EQ(state(2)->choiceState(), HXWReviewChoiceStateIncorrect);
    // State 0 is a button that can be pressed; the locked ones below have state 2.
    EXPECT_EQ(button(2)->state(), 0) << "a wrong answer may be pressed again";

    tapButton(1);
    EXPECT_EQ(state(2)->choiceState(), HXWReviewChoiceStateNeutral) << "a new pick clears the wrong mark";
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    ASSERT_EQ(question()->questionState(), HXWReviewQuestionStateAllRight);
    EXPECT_EQ(state(1)->choiceState(), HXWReviewChoiceStateCorrect);
    for (uint64_t i = 0; i < 3; ++i) EXPECT_EQ(button(i)->state(), 2) << "locked " << i;
    // Answer 0 is pressed while locked, so the stored selection must still be the right answer, 1.
    tapButton(0);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{1}));
}

TEST_F(HXWReviewImageMultipleChoiceRepTest, PressingAChosenAnswerShadowsItsRadioButtonAndAMarkOutsideTheTablesIsNeutral) {
    show({colours({1, 0})});
    ASSERT_NE(question(), nullptr);
    tapButton(0);
    std::vector<Ref<UXLayer>> layers;
    // The state adds its layers to the array it is given; one choice adds exactly one, its radio
    // button.
    state(0)->buttonControl_addAdditionalChildLayersToArray(button(0), &layers);
    ASSERT_EQ(layers.size(), 1u);
    UXLayer* radio = state(0)->radioButtonLayer();
    ASSERT_EQ(layers[0].get(), radio);
    EXPECT_EQ(radio->opacity(), 1);
    state(0)->p_setImagePressed_forButton(true, button(0));
    EXPECT_LT(radio->opacity(), 1) << "the selected radio button takes the pressed look";
    EXPECT_EQ(radio->shadowOpacity(), 1);
    state(0)->p_setImagePressed_forButton(false, button(0));
    EXPECT_EQ(radio->opacity(), 1) << "and loses it on release";

    // Installed before the unknown mark is set, so the report it causes is caught here and can be
    // checked.
    OBAssertionCapture capture;
    // 7 has no radio image. The state reports that and falls back to the neutral image, which the
    // comparison of the contents below confirms.
    state(1)->setChoiceState(7);
    layers.clear();
    state(1)->buttonControl_addAdditionalChildLayersToArray(button(1), &layers);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(capture.contains("no radio image for choice state 7"));
    EXPECT_EQ(layers[0]->contents(),
              Ref<OBObject>(rep()->reviewQuestion_cachedImageNamed(nullptr, "QuizButton-NoShadow_N")->GFImageForNaturalSize()));
    // The question has two choices, so index 9 is past the end: reading gives neutral, writing is
    // ignored and the choice is null.
    EXPECT_EQ(question()->reviewQuestionStateForChoiceIndex(9), 0) << "out of range";
    question()->reviewQuestionUpdateChoiceIndex_withState(9, 1);  // nothing to update
    EXPECT_EQ(question()->p_choiceAtIndex(9), nullptr);
}

TEST_F(HXWReviewImageMultipleChoiceRepTest, AChoiceStateMadeForAChosenAnswerShowsItChosenAndMarksComeBackAfterReopening) {
    show({colours({1, 0, 1})});
    // Answers 0 and 2 are right and only 0 is chosen, which leaves the question right but
    // incomplete.
    tapButton(0);
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    ASSERT_EQ(question()->questionState(), HXWReviewQuestionStateRightButIncomplete);
    EXPECT_EQ(question()->overlayLayers().size(), 1u) << "the more-answers hint";
    // Made apart from the rep's own list and never pressed, so its selection can only come from
    // the stored answer.
    Ref<HXWReviewImageAnswerChoiceState> fresh =
        HXWReviewImageAnswerChoiceState::makeWithChoice_questionRep_questionHost(state(0)->choice(), question(), rep());
    EXPECT_TRUE(fresh->selected());

    // The canvas is emptied before the book closes, so no rep of the old document is left on it;
    // the controller then gets the newly opened root before the question is shown.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(root.get());
    root = book.open();
    controller()->root = root;
    show({colours({1, 0, 1})});
    ASSERT_NE(question(), nullptr);
    // No button is pressed after reopening: the state and the mark come from the stored response,
    // through the question's first layout update.
    EXPECT_EQ(question()->questionState(), HXWReviewQuestionStateRightButIncomplete);
    EXPECT_EQ(state(0)->choiceState(), HXWReviewChoiceStateCorrect);
    EXPECT_TRUE(state(0)->selected());
    EXPECT_EQ(button(0)->state(), 2) << "a right answer stays locked";
}

}  // namespace
