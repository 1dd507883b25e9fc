/*
 * Each test shows a few questions, acts through the review rep or the button bar, and compares up
 * to three places that must agree: the question rep's state and marks, the bar, and the response
 * stored in the document root. The fixture gives every test its own book, so no answers carry
 * over. Moves made with the bar's arrows are animated and need settle() before the page is
 * checked. Responses are fetched again after an action, so that the assertions read what is stored
 * by then.
 */
#include "app/textbook/widgets/review/HXWReviewRep.h"

#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewWidgetDataController.h"
#include "app/textbook/widgets/review/HXWReviewDragTargetRep.h"
#include "app/textbook/widgets/review/HXWReviewImageWithTargetsRep.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBIndexSet.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXShapeLayer.h"

#include <gtest/gtest.h>

using namespace hxwreviewreptest;

namespace {

// As the answer to a target lookup, this means that the placard sits on no target.
constexpr uint64_t NF = OBNotFound;

class HXWReviewRepTest : public HXWReviewCanvasTest {};

}  // namespace

TEST_F(HXWReviewRepTest, HostsTheStageBarAndEachPagesQuestion) {
    HXWReviewRep* review = show({choices({1, 0, 0}), choices({0, 1, 0}), targets(3)});
    ASSERT_NE(review, nullptr);
    ASSERT_NE(review->stageCanvasController(), nullptr);
    EXPECT_EQ(review->stageCanvasController()->delegate(), review);
    // Three questions and the summary page after them.
    EXPECT_EQ(review->pageCountForPagedCanvasController(review->stageCanvasController()), 4u);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->delegate.lock().get(), review);
    // This has to stop the test on failure, because the next line sends a message to the rep.
    ASSERT_NE(questionRep(0), nullptr) << "the first page's question has a rep";
    EXPECT_EQ(stateOf(questionRep(0)), HXWReviewQuestionStateNotAnswered) << "asked its first state";
    EXPECT_EQ(bar()->checkLabel(), "Check Answer");
    // With nothing picked the button keeps its ordinary label but cannot be used; the first pick
    // enables it, as the next test shows.
    EXPECT_TRUE(bar()->checkDisabled);
    // Page 0 has nothing before it and three pages after it, so just one of the arrows is hidden.
    EXPECT_TRUE(bar()->prevHidden);
    EXPECT_FALSE(bar()->nextHidden);
    ASSERT_NE(review->stageFillLayer(), nullptr);
    EXPECT_EQ(review->stageStrokeLayer()->lineWidth(), 1);
}

TEST_F(HXWReviewRepTest, OneAnswerPicksReplaceAndSeveralAnswerPicksDropWrongMarks) {
    // The number of right choices decides how picks behave: the first question has one, so a pick
    // replaces the last; the second has two, so picks add up.
    show({choices({1, 0, 0}), choices({1, 0, 1})});
    OBObject* single = questionRep(0);
    ASSERT_NE(single, nullptr);
    rep()->reviewQuestion_selectChoice(single, 0);
    // Choice 0 was picked just before; afterwards the stored selection is {2} alone, not {0, 2}.
    rep()->reviewQuestion_selectChoice(single, 2);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{2}));
    EXPECT_EQ(stateOf(single), HXWReviewQuestionStateAnswered);
    EXPECT_EQ(bar()->checkLabel(), "Check Answer");
    EXPECT_FALSE(bar()->checkDisabled);
    EXPECT_EQ(rep()->reviewQuestion_radioStateForChoice_pressed(single, 2, false), HXWReviewRep::kRadioSelected);
    // Pressing the chosen choice of a one-answer question still shows it as pressed, since another
    // tap would not unchoose it. The several-answer question below shows off for the same press.
    EXPECT_EQ(rep()->reviewQuestion_radioStateForChoice_pressed(single, 2, true), HXWReviewRep::kRadioPressed);
    EXPECT_EQ(rep()->reviewQuestion_radioStateForChoice_pressed(single, 0, false), HXWReviewRep::kRadioOff);
    rep()->reviewQuestion_selectChoice(single, 1u << 30);  // a tap past the choices changes nothing
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(0)), (std::vector<uint64_t>{2}));

    goTo(1);
    OBObject* several = questionRep(1);
    ASSERT_NE(several, nullptr);
    rep()->reviewQuestion_selectChoice(several, 0);
    rep()->reviewQuestion_selectChoice(several, 1);
    EXPECT_EQ(rep()->reviewQuestion_radioStateForChoice_pressed(several, 1, true), HXWReviewRep::kRadioOff) << "a press unchooses it";
    // The selection is {0, 1} and the right answer {0, 2}: one pick is right and one is wrong.
    // That gives the mixed state, marks choice 1 as incorrect and turns the button into "Try
    // Again".
    bar()->press(HXWReviewRep::kCheckButton);
    EXPECT_EQ(markOf(several, 1), HXWReviewChoiceStateIncorrect);
    EXPECT_EQ(stateOf(several), HXWReviewQuestionStateSomeRightSomeWrong);
    EXPECT_EQ(bar()->checkLabel(), "Try Again");
    // The first pick after a check drops the choices marked wrong before it adds the new one: {0,
    // 1} loses 1 and gains 2.
    rep()->reviewQuestion_selectChoice(several, 2);
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(1)), (std::vector<uint64_t>{0, 2})) << "the wrong choice left";
    Ref<RVWReviewResponse> response = responseForQuestionID(root.get(), widget->questionAtIndex(1)->questionID());
    // Changing the answer takes back the checked flag, so the new selection counts as unchecked
    // until the button is pressed again.
    EXPECT_FALSE(response->userHasCheckedAnswer());
}

TEST_F(HXWReviewRepTest, CheckingARightAnswerThenClearingIt) {
    show({choices({1, 0, 0}), choices({0, 1})});
    OBObject* q = questionRep(0);
    ASSERT_NE(q, nullptr);
    rep()->reviewQuestion_selectChoice(q, 0);
    // Choice 0 is the sole right one, so this first check scores 1.0, and that value becomes both
    // the first and the latest score.
    bar()->press(HXWReviewRep::kCheckButton);
    EXPECT_EQ(stateOf(q), HXWReviewQuestionStateAllRight);
    EXPECT_EQ(bar()->checkLabel(), "Clear Answer");
    EXPECT_EQ(markOf(q, 0), HXWReviewChoiceStateCorrect);
    Ref<RVWReviewResponse> response = responseForQuestionID(root.get(), widget->questionAtIndex(0)->questionID());
    EXPECT_TRUE(response->userHasCheckedAnswer());
    EXPECT_EQ(response->lastTimeScore(), 1.0);
    EXPECT_EQ(response->firstTimeScore(), 1.0);

    // The same button now clears, because its action follows the question's state. The response
    // itself remains: its answer is removed and its latest score falls to 0, while the first score
    // is kept.
    bar()->press(HXWReviewRep::kCheckButton);
    EXPECT_EQ(stateOf(q), HXWReviewQuestionStateNotAnswered);
    EXPECT_EQ(bar()->checkLabel(), "Check Answer");
    EXPECT_TRUE(bar()->checkDisabled);
    response = responseForQuestionID(root.get(), widget->questionAtIndex(0)->questionID());
    EXPECT_EQ(response->answerState(), nullptr);
    EXPECT_EQ(response->lastTimeScore(), 0.0);
    EXPECT_EQ(response->firstTimeScore(), 1.0) << "the first score stays";
}

TEST_F(HXWReviewRepTest, PlacardsSwapAndADropInPlaceStoresNothing) {
    show({targets(3)});
    auto* q = dynamic_cast<HXWReviewImageWithTargetsRep*>(anyQuestionRep(0));
    ASSERT_NE(q, nullptr);
    rep()->reviewQuestion_associatePlacard_withTarget(q, 0, 1);
    rep()->reviewQuestion_associatePlacard_withTarget(q, 2, 2);
    // Placard 0 is on target 1 and placard 2 on target 2. Dropping 0 on target 2 sends placard 2
    // to target 1, so no target holds two placards and none is pushed off.
    rep()->reviewQuestion_associatePlacard_withTarget(q, 0, 2);
    EXPECT_EQ(rep()->reviewQuestion_targetForPlacard(q, 0), 2u);
    EXPECT_EQ(rep()->reviewQuestion_targetForPlacard(q, 2), 1u) << "the occupant moved to the dragged one's old target";
    EXPECT_EQ(rep()->reviewQuestion_placardForTarget(q, 1), 2u);
    // Placard 1 was never placed, so this state means that something is placed, not that the
    // answer is complete.
    EXPECT_EQ(q->questionState(), HXWReviewQuestionStateAnswered);

    Ref<RVWReviewResponse> before = responseForQuestionID(root.get(), widget->questionAtIndex(0)->questionID());
    // The date is copied before the repeated drop, so an equal date afterwards shows that the
    // response was not written again.
    const OBDate modified = before->modificationDate();
    // The radio state is knocked to 0 by hand. Finding 2 again after the drop proves that the
    // question was refreshed although nothing was stored.
    q->targetRepAtIndex(2)->setRadioState_animated(0, false);
    rep()->reviewQuestion_associatePlacard_withTarget(q, 0, 2);
    EXPECT_EQ(q->targetRepAtIndex(2)->radioState(), 2) << "the question is refreshed";
    EXPECT_EQ(responseForQuestionID(root.get(), widget->questionAtIndex(0)->questionID())->modificationDate(), modified);

    rep()->reviewQuestion_associatePlacard_withTarget(q, 1, 7);  // past the targets: refused
    EXPECT_EQ(rep()->reviewQuestion_targetForPlacard(q, 1), NF);
    // The range starts at 0 and is NF - 1 long, so it covers targets 1 and 2 and both placed
    // placards come off. Walking it index by index would practically never end; the work has to be
    // bounded by the choices.
    rep()->reviewQuestion_unassociateTargets(q, OBIndexSet::indexSetWithIndexesInRange({0, NF - 1}).get());
    EXPECT_EQ(rep()->reviewQuestion_targetForPlacard(q, 0), NF) << "a huge set of targets costs only the choices";
    EXPECT_EQ(rep()->reviewQuestion_targetForPlacard(q, 2), NF);
}

TEST_F(HXWReviewRepTest, TheSummaryPageChecksCompleteAnswersOnly) {
    show({choices({1, 0}), targets(3), choices({0, 1})});
    rep()->reviewQuestion_selectChoice(questionRep(0), 0);
    goTo(1);
    rep()->reviewQuestion_associatePlacard_withTarget(anyQuestionRep(1), 0, 0);
    // Two of the three placards are placed, which makes this the incomplete answer that the
    // summary must leave unchecked.
    rep()->reviewQuestion_associatePlacard_withTarget(anyQuestionRep(1), 1, 1);  // one placard left off
    goTo(2);
    // Choice 0 is the wrong one here, so this question will be checked but not counted as correct.
    rep()->reviewQuestion_selectChoice(questionRep(2), 0);
    HXWReviewLayout* layout = rep()->reviewLayout();
    EXPECT_FALSE(layout->reviewSummaryShouldShowResults()) << "unchecked answers";

    // From page 2 this leads to page 3, the summary. Arriving there is what checks the complete
    // answers; the check button is not pressed in this test.
    bar()->press(HXWReviewRep::kNextButton);  // scrolls onto the summary page
    settle();
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 3u);
    // The lambda fetches the response on each call and uses it without a null test, so it fits
    // only questions that have been answered.
    auto checked = [&](uint64_t i) { return responseForQuestionID(root.get(), widget->questionAtIndex(i)->questionID())->userHasCheckedAnswer(); };
    EXPECT_TRUE(checked(0));
    EXPECT_FALSE(checked(1)) << "a placard left off";
    EXPECT_TRUE(checked(2));
    EXPECT_TRUE(layout->reviewSummaryShouldShowResults()) << "the targets question with a placard off does not hold it back";
    // Question 0 is right, question 2 is wrong and question 1 was not checked, which leaves one.
    EXPECT_EQ(layout->reviewSummaryCorrectCount(), 1u);
    EXPECT_EQ(bar()->checkLabel(), "Start Over");
    EXPECT_TRUE(bar()->nextHidden);
    EXPECT_FALSE(bar()->prevHidden);
}

TEST_F(HXWReviewRepTest, StartOverJumpsFromFarPagesAndScrollsFromNearOnes) {
    std::vector<Ref<HXWReviewQuestion>> six;
    for (int i = 0; i < 6; ++i) six.push_back(choices({1, 0}));
    show(six);
    rep()->reviewQuestion_selectChoice(questionRep(0), 0);
    struct Case {
        uint64_t from;
        bool jumps;
    };
    // Six questions give pages 0 to 5 and a summary at 6. From page 5 the reset lands on the first
    // page at once, while from page 2 it scrolls there; the limit between the two lies somewhere
    // in that gap.
    for (Case c : {Case{5, true}, Case{2, false}}) {
        goTo(c.from);
        rep()->p_resetQuestions();
        SCOPED_TRACE(c.from);
        // This must be read before settling: a jump is already on page 0, a scroll is not. After
        // settling both have arrived and the difference is gone.
        EXPECT_EQ(rep()->stageCanvasController()->pageIndex() == 0, c.jumps);
        settle();
        EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 0u);
    }
    EXPECT_TRUE(selectionOf(root.get(), widget->questionAtIndex(0)).empty()) << "responses removed";
    EXPECT_EQ(stateOf(questionRep(0)), HXWReviewQuestionStateNotAnswered);
}

TEST_F(HXWReviewRepTest, OneQuestionHidesBothArrows) {
    show({choices({1, 0})});
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->prevHidden);
    EXPECT_TRUE(bar()->nextHidden);
    // A lone question gets no summary page, so there is one page rather than two, and no question
    // number either.
    EXPECT_EQ(rep()->reviewLayout()->numberOfStagePages(), 1u);
    EXPECT_EQ(rep()->reviewLayout()->questionNumberStorageAtPageIndex(0), nullptr);
}

TEST_F(HXWReviewRepTest, ThePageIsSavedAndComesBackAfterReopening) {
    show({choices({1, 0}), choices({1, 0}), choices({1, 0})});
    bar()->press(HXWReviewRep::kNextButton);
    // The scroll has to finish before the next press, so that the second press starts from page 1
    // and leads to page 2.
    settle();
    bar()->press(HXWReviewRep::kNextButton);
    settle();
    EXPECT_EQ(rep()->reviewLayout()->questionIndex(), 2u);
    // This pick is left unchecked while the one on page 1 is checked, so the reopened book must
    // bring back both kinds of answer.
    rep()->reviewQuestion_selectChoice(questionRep(2), 1);
    goTo(1);
    rep()->reviewQuestion_selectChoice(questionRep(1), 0);
    bar()->press(HXWReviewRep::kCheckButton);
    // Page 2 is the last one visited and therefore the page expected after reopening.
    goTo(2);
    // The widget is taken off the canvas before its book is closed, in the same order as in
    // TearDown.
    icc->setInfosToDisplay({});
    icc->layoutIfNeeded();
    HXWReviewTestBook::close(root.get());

    root = book.open();
    // The controller still holds the closed root; without this the new widget would be served from
    // it.
    controller()->root = root;
    // The questions are built anew, and the default widget ID is what connects them to the data
    // stored earlier.
    show({choices({1, 0}), choices({1, 0}), choices({1, 0})});
    EXPECT_EQ(rep()->reviewLayout()->questionIndex(), 2u);
    // The stage must stand on the restored page, not just the layout's index, or the widget would
    // show one page and report another.
    EXPECT_EQ(rep()->stageCanvasController()->pageIndex(), 2u);
    ASSERT_NE(questionRep(2), nullptr);
    EXPECT_EQ(stateOf(questionRep(2)), HXWReviewQuestionStateAnswered) << "the pick survived";
    EXPECT_EQ(selectionOf(root.get(), widget->questionAtIndex(2)), (std::vector<uint64_t>{1}));
    goTo(1);
    ASSERT_NE(questionRep(1), nullptr);
    EXPECT_EQ(stateOf(questionRep(1)), HXWReviewQuestionStateAllRight) << "a checked answer opens checked";
    EXPECT_EQ(markOf(questionRep(1), 0), HXWReviewChoiceStateCorrect);
    Ref<RVWReviewResponse> response = responseForQuestionID(root.get(), widget->questionAtIndex(1)->questionID());
    EXPECT_TRUE(response->userHasCheckedAnswer());
    EXPECT_EQ(response->firstTimeScore(), 1.0);
    EXPECT_EQ(response->lastTimeScore(), 1.0);
    EXPECT_EQ(rep()->reviewQuestion_cachedImageNamed(nullptr, ""), nullptr);
    EXPECT_EQ(rep()->reviewQuestion_cachedImageNamed(nullptr, "no such picture"), nullptr);
    // Being in view follows the current page: the stage is on 1, so the question on page 2 is not
    // in view.
    EXPECT_TRUE(rep()->reviewQuestionIsCurrentlyInView(questionRep(1)));
    EXPECT_FALSE(rep()->reviewQuestionIsCurrentlyInView(questionRep(2)));
}

TEST_F(HXWReviewRepTest, AStoredPageOutsideThePagesOpensTheFirst) {
    struct Case {
        int64_t stored;
        uint64_t opens;
    };
    // Three questions give pages 0 to 3. The stored 3 is the summary and is honored; 7 is past the
    // end and -1 is before the start, so both fall back to page 0.
    for (Case c : {Case{7, 0}, Case{3, 3}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        // This widget is never shown and has no questions. It supplies the review ID, which is the
        // same as that of the widget show() builds below.
        Ref<HXWReviewInfo> probe = hxwReviewTestWidget(context.get(), {});
        Ref<RVWReviewWidgetData> data = reviewWidgetDataForWidgetID(root.get(), probe->reviewID());
        ASSERT_TRUE(mutateReviewWidgetData_block(root.get(), data.get(), [&] { data->setCurrentPage(c.stored); }));
        show({choices({1, 0}), choices({1, 0}), choices({1, 0})});
        EXPECT_EQ(rep()->reviewLayout()->questionIndex(), c.opens);
        // Emptying the canvas ends this widget before the next case stores its page, so that each
        // case opens a widget of its own.
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
    }
}
