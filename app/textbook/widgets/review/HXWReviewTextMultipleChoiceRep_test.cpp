/*
 * Drives the question rep on a real canvas with simulated touches and the review bar's check
 * button, then compares the stored selection, the radio buttons, the marks and the question's
 * state. Questions and answer reps are looked up by page and index each time they are needed, so a
 * test keeps no pointer to one across a layout. Touches and button presses are followed by settle
 * before anything is compared.
 */
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceRep.h"

#include "app/textbook/widgets/review/HXWReviewMoreAnswersLayer.h"
#include "app/textbook/widgets/review/HXWReviewQuestionLayoutTesting.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerLayout.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerRep.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceLayout.h"

#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/layout/RVDImageLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/ui/UXTextLayer.h"

#include <gtest/gtest.h>

namespace {

class HXWReviewTextMultipleChoiceRepTest : public HXWReviewCanvasTest {
protected:
    // Null when the page's question has a rep of another kind, so tests assert on it before going
    // further.
    HXWReviewTextMultipleChoiceRep* question(uint64_t page) { return dynamic_cast<HXWReviewTextMultipleChoiceRep*>(questionRep(page).rep); }
    HXWReviewTextAnswerRep* answer(uint64_t page, uint64_t i) {
        HXWReviewTextMultipleChoiceRep* q = question(page);
        return q ? q->p_repForChoiceIndex(i) : nullptr;
    }
    RVDInteractiveCanvasController* pageController(uint64_t page) {
        HXWScrollableCanvasController* scrolling = rep()->scrollableCanvasControllerForPage(page);
        return scrolling ? scrolling->interactiveCanvasController() : nullptr;
    }
    // A finger on the answer, this far into it from its left edge, at its middle.
    void tapAnswer(uint64_t page, uint64_t i, GFFloat x = 100) {
        HXWReviewTextAnswerRep* a = answer(page, i);
        // A fatal assertion leaves only this helper and not the test that called it, so the checks
        // after a failed tap still run.
        ASSERT_NE(a, nullptr) << "answer " << i;
        RVDInteractiveCanvasController* pageICC = pageController(page);
        const GFRect frame = a->frameInUnscaledCanvas();
        const GFPoint unscaled{frame.origin.x + x, GFRectGetMidY(frame)};
        // The point goes from unscaled canvas coordinates to the canvas view's bounds and then out
        // of that view, because the finger is not placed in canvas points.
        const GFPoint at = pageICC->canvasView()->convertPoint_toView(pageICC->convertUnscaledToBoundsPoint(unscaled), nullptr);
        const size_t finger = touch->touchDown(at);
        // The finger rests for a quarter of a second before it lifts, and the run loop then gets
        // half a second to deliver the tap before the layout settles.
        touch->wait(0.25);
        touch->touchUp(finger);
        OBTestPump::runFor(0.5);
        settle();
    }
    std::vector<int32_t> marks(uint64_t page, size_t n) {
        std::vector<int32_t> out;
        // A missing rep reads as -1, which keeps it apart from a neutral mark of 0 and shows in a
        // failed comparison which answer was absent.
        for (size_t i = 0; i < n; ++i) out.push_back(answer(page, i) ? answer(page, i)->state() : -1);
        return out;
    }
    std::vector<int32_t> radios(uint64_t page, size_t n) {
        std::vector<int32_t> out;
        for (size_t i = 0; i < n; ++i) out.push_back(answer(page, i) ? answer(page, i)->radioState() : -1);
        return out;
    }
};

TEST_F(HXWReviewTextMultipleChoiceRepTest, APickThenACheckMarksEachAnswer) {
    // Only the middle answer is right, so picking the first leads to none right and picking the
    // second to all right.
    show({choices({0, 1, 0})});
    ASSERT_NE(question(0), nullptr) << "the real question rep";
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateNotAnswered);
    ASSERT_NE(answer(0, 2), nullptr);
    EXPECT_NE(answer(0, 2)->radioButtonLayer(), nullptr) << "drawn with its radio button";
    tapAnswer(0, 0);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{0}));
    EXPECT_EQ(radios(0, 3), (std::vector<int32_t>{HXWReviewRep::kRadioSelected, 0, 0}));
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateAnswered);

    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateNoneRight);
    EXPECT_EQ(marks(0, 3)[0], HXWReviewChoiceStateIncorrect);
    EXPECT_EQ(markOf(question(0), 0), HXWReviewChoiceStateIncorrect);

    // With a single right answer a pick replaces the one before: the first radio button goes off
    // as the second comes on.
    tapAnswer(0, 1);  // a new pick clears the marks
    EXPECT_EQ(marks(0, 3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(radios(0, 3), (std::vector<int32_t>{0, HXWReviewRep::kRadioSelected, 0}));
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateAllRight);
    EXPECT_EQ(marks(0, 3)[1], HXWReviewChoiceStateCorrect);
    // The question is all right by now, so this tap must leave the selection at the second answer.
    tapAnswer(0, 2);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{1})) << "a right question takes no presses";
}

TEST_F(HXWReviewTextMultipleChoiceRepTest, SeveralAnswersToggleAndAnIncompleteCheckAsksForMore) {
    // Two right answers make the picks toggle instead of replacing one another.
    show({choices({1, 0, 1})});
    tapAnswer(0, 0);
    tapAnswer(0, 1);
    // Leaves the first answer alone chosen: one of two right and nothing wrong, which is what the
    // incomplete state needs.
    tapAnswer(0, 1);  // chosen again: unchosen
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{0}));
    // The question is answered but not checked, and the hint belongs to the incomplete state only.
    EXPECT_TRUE(question(0)->overlayLayers().empty());
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    ASSERT_EQ(question(0)->questionState(), HXWReviewQuestionStateRightButIncomplete);
    const std::vector<Ref<UXLayer>> over = question(0)->overlayLayers();
    ASSERT_EQ(over.size(), 1u);
    auto* hint = dynamic_cast<HXWReviewMoreAnswersLayer*>(over[0].get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->textLayer()->string().string(), "Select more answers.");
    EXPECT_EQ(marks(0, 3)[0], HXWReviewChoiceStateCorrect);

    tapAnswer(0, 2);
    // The pick takes the state back to answered, which empties the overlay and clears every mark
    // that is not correct.
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateAnswered);
    EXPECT_TRUE(question(0)->overlayLayers().empty()) << "the hint goes with the next pick";
    EXPECT_EQ(marks(0, 3)[0], HXWReviewChoiceStateCorrect) << "a right mark stays";
}

TEST_F(HXWReviewTextMultipleChoiceRepTest, ClosingAndOpeningTheBookRestoresThePickAndTheMarks) {
    show({choices({0, 1, 0})});
    tapAnswer(0, 2);
    bar()->press(HXWReviewRep::kCheckButton);
    settle();
    ASSERT_EQ(marks(0, 3)[2], HXWReviewChoiceStateIncorrect);
    // The canvas is emptied and laid out before the book closes, so its reps are gone before the
    // root they work on.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(root.get());

    root = book.open();
    // The controller has to point at the reopened root before the question is shown, because the
    // first layout update asks for the saved state.
    controller()->root = root;
    // The question is built anew from the same choices, so the pick and the marks checked below
    // have to come from the book.
    show({choices({0, 1, 0})});
    ASSERT_NE(question(0), nullptr);
    EXPECT_EQ(question(0)->questionState(), HXWReviewQuestionStateNoneRight);
    EXPECT_EQ(marks(0, 3)[2], HXWReviewChoiceStateIncorrect);
    EXPECT_EQ(radios(0, 3), (std::vector<int32_t>{0, 0, HXWReviewRep::kRadioSelected}));
}

TEST_F(HXWReviewTextMultipleChoiceRepTest, AReferencePictureShowsWhereTheLayoutPlacesIt) {
    Ref<HXWReviewQuestion> q = choices({1, 0});
    // Added before the question is shown, so the first layout already has the picture in it.
    hxwreviewquestiontest::giveReferencePicture(context.get(), q.get(), {120, 60}, HXWReviewPlacementTop);
    show({q});
    ASSERT_NE(question(0), nullptr);
    auto* layout = dynamic_cast<HXWReviewTextMultipleChoiceLayout*>(question(0)->layout());
    ASSERT_NE(layout, nullptr);
    RVDRep* picture = nullptr;
    // The picture's rep is told from the answers' reps by the class of its layout.
    for (const Ref<RVDRep>& child : question(0)->childReps())
        if (dynamic_cast<RVDImageLayout*>(child->layout())) picture = child.get();
    ASSERT_NE(picture, nullptr) << "the picture has a rep on the page";
    EXPECT_EQ(picture->layout()->geometry()->frame(), layout->imageFrame());
    EXPECT_EQ(layout->imageFrame().origin.y, 0) << "on top";
    // Measured from the question's own top in canvas coordinates: the answers start below the 60
    // points of picture and the gap of 6.
    EXPECT_GE(answer(0, 0)->frameInUnscaledCanvas().origin.y, question(0)->frameInUnscaledCanvas().origin.y + 60 + 6)
        << "the answers below it";
}

}  // namespace
