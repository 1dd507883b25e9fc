/*
 * Builds a real review widget on a test canvas and checks what its answers, buttons, paging and
 * summary page say. The fixture's show makes the questions, displays the review and returns its
 * rep; stageReps then digs the reps of the page in view out of the stage's own canvas, and press
 * works the button row. Tests set states straight on the reps or send the accessibility selectors
 * through the runtime, then compare labels, traits and the announcements gathered by the base
 * fixture. Reps found by stageReps belong to the page shown at that moment, so the paging has to
 * come before the search.
 */
#include "app/accessibility/textbook/widgets/HXAXWidgetTesting.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "app/textbook/widgets/review/HXWReviewControlsRep.h"
#include "app/textbook/widgets/review/HXWReviewLayout.h"
#include "app/textbook/widgets/review/HXWReviewRep.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"
#include "app/textbook/widgets/review/HXWReviewSummaryRep.h"
#include "app/textbook/widgets/review/HXWReviewTextAnswerRep.h"
#include "app/textbook/widgets/review/HXWReviewTextMultipleChoiceRep.h"

#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

namespace {

// The page canvas's delegate: it hands a rep's question for a protocol to whoever conforms.
class TPageOwner : public OBObject {
public:
    // Conformance is looked up by the protocol's name, and null tells the canvas that this owner
    // does not serve that protocol.
    OBObject* conforming(OBObject*, const std::string& protocol, OBObject*) { return obConformsToProtocol(this, protocol) ? this : nullptr; }
};

// The rep and those under it, into the scrolling sub-canvases a question keeps its answers in.
void collect(RVDRep* rep, std::vector<RVDRep*>& out) {
    // A rep is put in before its children, and siblings keep their order, so answers come out in
    // the order the question holds them. The tests rely on this when they use a position in the
    // list as the answer's index.
    out.push_back(rep);
    for (const Ref<RVDRep>& child : rep->childReps()) collect(child.get(), out);
    // Child reps stop at the edge of a scrolling control: what it scrolls lives on a canvas of its
    // own, which has to be entered through its controller. Without this step the answers inside
    // would be missed.
    auto* scrolling = dynamic_cast<HXWScrollableCanvasControlRep*>(rep);
    HXWScrollableCanvasController* controller = scrolling ? scrolling->scrollableCanvasController() : nullptr;
    if (RVDInteractiveCanvasController* inner = controller ? controller->interactiveCanvasController() : nullptr) {
        // Layout comes before the reps are read, so that the inner canvas is walked in its present
        // state and not as it stood before the page changed.
        inner->layoutIfNeeded();
        for (const Ref<RVDRep>& top : inner->canvas()->topLevelReps()) collect(top.get(), out);
    }
}

// Keeps the canvas owner and the review info for the length of a test, so the raw rep pointers
// handed out by its helpers have something living behind them.
class HXWReviewRepAccessibilityTest : public HXAXWidgetTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for each test, so the
        // static makes the class definition happen a single time. It also precedes makeCanvas,
        // which is given an owner of that class.
        static const bool once = [] {
            OBRegistry::shared()
                .def<TPageOwner, OBObject>("THXAXReviewPageOwner")
                .exposed("interactiveCanvasController:delegateConformingToProtocol:forRep:", &TPageOwner::conforming);
            return true;
        }();
        (void)once;
        HXAXWidgetTest::SetUp();
        makeCanvas(owner.get());
    }
    // The review filling the window, its stage above the 44-point button row; multiple-choice questions of the
    // weights given.
    HXWReviewRep* show(const std::vector<std::vector<double>>& questions) {
        // One inner list makes one question and one weight makes one answer: {{1, 0}, {0, 1}} is
        // two questions of two answers, the first right in one and the second in the other.
        std::vector<Ref<HXWReviewQuestion>> made;
        for (const auto& weights : questions) made.push_back(hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, weights));
        info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {400, 300}), nullptr,
            HXWStageGeometry::makeWithFrame_cornerRadius({{0, 0}, {400, 256}}, 6));
        // The questions go in before the info is displayed, so the layout made for it starts with
        // the full count.
        for (const Ref<HXWReviewQuestion>& question : made) info->addQuestion(question);
        info->updateWithUniqueID_contentNodeGUID("w1", "G");
        icc->setInfosToDisplay({info});
        settle();
        // Null if the canvas made no rep or one of another class; the tests assert on this before
        // going on.
        return dynamic_cast<HXWReviewRep*>(icc->repForInfo(info.get()));
    }
    // The reps of the stage's page in view, of a class.
    template <class R>
    std::vector<R*> stageReps(HXWReviewRep* rep) {
        std::vector<RVDRep*> all;
        RVDInteractiveCanvasController* stage = rep->stageCanvasController() ? rep->stageCanvasController()->interactiveCanvasController() : nullptr;
        // Without a stage the list is empty, which shows up in the tests as a wrong size and not
        // as a crash.
        if (!stage) return {};
        stage->layoutIfNeeded();
        for (const Ref<RVDRep>& top : stage->canvas()->topLevelReps()) collect(top.get(), all);
        std::vector<R*> out;
        // The collected list mixes containers, controls and answers; the cast keeps those of class
        // R or derived from it and leaves their order as it was.
        for (RVDRep* r : all)
            if (auto* typed = dynamic_cast<R*>(r)) out.push_back(typed);
        return out;
    }
    // In these tests tag 0 is the previous button, 1 the next and 2 the check button. Settling
    // afterwards lets the page change finish before anything is read.
    void press(HXWReviewRep* rep, uint64_t tag) {
        auto* controls = dynamic_cast<HXWReviewControlsRep*>(rep->controlsRep());
        // A failed assertion here leaves press but not the test that called it, so the test goes
        // on with the page unchanged.
        ASSERT_NE(controls, nullptr);
        controls->buttonControlWasPressed(controls->buttonRepForTag(tag));
        settle();
    }
    // The fallback text makes a missing button appear as a readable mismatch in the failed
    // comparison.
    std::string checkLabel(HXWReviewRep* rep) {
        auto* controls = dynamic_cast<HXWReviewControlsRep*>(rep->controlsRep());
        HXWButtonControlRep* check = controls ? controls->buttonRepForTag(2) : nullptr;
        return check ? UXAccessibility::label(check) : "(no check button)";
    }

    Ref<TPageOwner> owner = adopt(new TPageOwner());
    Ref<HXWReviewInfo> info;
};

}  // namespace

// The question rep's marks as a check leaves them: the answer's state (1 right, 2 wrong) and its radio state
// (2 chosen).
TEST_F(HXWReviewRepAccessibilityTest, AnAnswerReadsItsLetterTextAndResultAsItsQuestionMarksIt) {
    // A weight of 1 marks the right answer, so answer 0 is right and answers 1 and 2 are wrong.
    HXWReviewRep* rep = show({{1, 0, 0}});
    ASSERT_NE(rep, nullptr);
    std::vector<HXWReviewTextAnswerRep*> answers = stageReps<HXWReviewTextAnswerRep>(rep);
    ASSERT_EQ(answers.size(), 3u);
    // The state decides the word at the end of the label and the radio state decides the selected
    // trait, each without the other. The third row is right but not chosen; the last is chosen but
    // not yet marked, so it has the trait and no result.
    struct Case {
        size_t answer;
        int32_t state, radio;
        std::string label;
        uint64_t traits;
    } cases[] = {
        {0, 0, 0, "a, Answer 0", UXAccessibilityTraitButton},
        {1, 2, 2, "b, Answer 1, incorrect", UXAccessibilityTraitButton | UXAccessibilityTraitSelected},  // chosen and wrong
        {0, 1, 0, "a, Answer 0, correct", UXAccessibilityTraitButton},
        {2, 0, 2, "c, Answer 2", UXAccessibilityTraitButton | UXAccessibilityTraitSelected},
    };
    for (const Case& c : cases) {
        // Both marks are set in each row because answer 0 is used twice, and a value left from its
        // first row would otherwise carry over.
        answers[c.answer]->setState(c.state);
        answers[c.answer]->setRadioState(c.radio);
        EXPECT_EQ(UXAccessibility::label(answers[c.answer]), c.label);
        EXPECT_EQ(UXAccessibility::traits(answers[c.answer]), c.traits) << c.label;
        EXPECT_TRUE(UXAccessibility::isElement(answers[c.answer]));
    }
}

// Checking announces the result the question rep was left with, at once; a state without words says nothing.
TEST_F(HXWReviewRepAccessibilityTest, CheckingAnnouncesTheQuestionsResultAndTheCheckButtonSaysWhatComesNext) {
    // Two right answers out of three make a question for which a partly correct result is
    // possible.
    HXWReviewRep* rep = show({{1, 1, 0}});
    ASSERT_NE(rep, nullptr);
    std::vector<HXWReviewTextMultipleChoiceRep*> question = stageReps<HXWReviewTextMultipleChoiceRep>(rep);
    ASSERT_EQ(question.size(), 1u);
    // The check takes the question itself and finds the rep from it, so this must be the question
    // whose rep is marked below.
    HXWReviewQuestion* asked = info->questions().at(0).get();
    struct { int32_t state; std::vector<std::string> announced; } cases[] = {
        {3, {"incorrect"}}, {4, {"partially correct"}}, {5, {"some answers are missing"}}, {6, {"correct"}}, {2, {}}};
    for (const auto& c : cases) {
        // The book here keeps no answers, so the widget's own check leaves the state as the test set it.
        question[0]->setQuestionState(c.state);
        // Emptied after the state is set and just before the check, so the comparison sees what
        // the check alone announced.
        announced.clear();
        // Sent by selector, so it runs the accessibility override and, beneath it, the widget's
        // own check.
        ask<void>(rep, "p_checkQuestionAnswer:", asked);
        EXPECT_EQ(announced, c.announced) << c.state;
    }
    auto* controls = dynamic_cast<HXWReviewControlsRep*>(rep->controlsRep());
    ASSERT_NE(controls, nullptr);
    // The button's label follows its own state number, which is separate from the question's state
    // above.
    struct { int32_t state; std::string label; } buttons[] = {
        {0, "check answer"}, {1, "try again"}, {2, "clear answers"}, {3, "start over"}};
    for (const auto& b : buttons) {
        controls->setCheckAnswerButtonState(b.state);
        EXPECT_EQ(checkLabel(rep), b.label) << b.state;
    }
}

TEST_F(HXWReviewRepAccessibilityTest, ASeventhAnswerHasNoLetterAndIsReported) {
    // Seven weights give indexes 0 to 6, one more than the letters a to f can cover.
    HXWReviewRep* rep = show({{1, 0, 0, 0, 0, 0, 0}});
    ASSERT_NE(rep, nullptr);
    std::vector<HXWReviewTextAnswerRep*> answers = stageReps<HXWReviewTextAnswerRep>(rep);
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(UXAccessibility::label(answers[5]), "f, Answer 5");
    {
        // The label must be asked for inside this block, while the capture is in place to receive
        // the report.
        RVAccessibilityValidationCapture capture(true, false);
        EXPECT_EQ(UXAccessibility::label(answers[6]), "Answer 6") << "no letter past f";
        // Building the label looks the letter up once, so one missing letter gives exactly one
        // line.
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_NE(capture.lines[0].find("No letter provided for quiz answer at index: 6"), std::string::npos) << capture.lines[0];
    }
    auto* controls = dynamic_cast<HXWReviewControlsRep*>(rep->controlsRep());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(UXAccessibility::label(controls->buttonRepForTag(0)), "previous question");
    EXPECT_EQ(UXAccessibility::label(controls->buttonRepForTag(1)), "next question");
}

TEST_F(HXWReviewRepAccessibilityTest, PagingFromTheThirdToTheFourthOfTenSpeaksQuestionFourOfTen) {
    // Ten equal questions, so the count spoken is 10 and the position is the only part that
    // changes.
    HXWReviewRep* rep = show(std::vector<std::vector<double>>(10, {1, 0}));
    ASSERT_NE(rep, nullptr);
    // The review opens at index 0; two presses bring it to index 2, which is spoken as 3.
    for (int i = 0; i < 2; ++i) press(rep, 1);
    // A null scroll view will do because the status is worked out from the review's layout and the
    // argument is not read.
    EXPECT_EQ(ask<std::string>(rep, "hxaxScrollStatusStringForScrollView:", static_cast<OBObject*>(nullptr)), "question 3 of 10");
    press(rep, 1);
    EXPECT_EQ(ask<std::string>(rep, "hxaxScrollStatusStringForScrollView:", static_cast<OBObject*>(nullptr)), "question 4 of 10");
    EXPECT_TRUE(ask<bool>(rep, "hxaxShouldPreventPageScrolledNotificationForScrollView:", static_cast<OBObject*>(nullptr)));
}

// With results shown (this book keeps no answers to wait on) the summary page reads them and keeps its
// "checking" notice silent; the page sets the other way round while answers are being checked.
TEST_F(HXWReviewRepAccessibilityTest, TheSummaryPageReadsOnlyTheHalfItShows) {
    // With two questions at indexes 0 and 1, the second press goes past the last of them to the
    // summary.
    HXWReviewRep* rep = show({{1, 0}, {0, 1}});
    ASSERT_NE(rep, nullptr);
    for (int i = 0; i < 2; ++i) press(rep, 1);
    std::vector<HXWReviewSummaryRep*> summary = stageReps<HXWReviewSummaryRep>(rep);
    ASSERT_EQ(summary.size(), 1u) << "the page past the last question";
    auto* layout = dynamic_cast<HXWReviewSummaryLayout*>(summary[0]->layout());
    ASSERT_NE(layout, nullptr);
    // The expectations below hold for results being shown, so the condition that the summary
    // itself reads is checked first.
    EXPECT_TRUE(rep->reviewLayout()->reviewSummaryShouldShowResults());
    (void)rvaxChildren(summary[0]);
    RVDCanvas* canvas = summary[0]->canvas();
    // The rep of each half is looked up from its layout on the summary's canvas, the same way the
    // summary category finds it.
    auto* results = dynamic_cast<RVDContainerRep*>(canvas->repForLayout(reinterpret_cast<RVDLayout*>(layout->resultsLayout())));
    auto* checking = dynamic_cast<RVDContainerRep*>(canvas->repForLayout(reinterpret_cast<RVDLayout*>(layout->checkingLayout())));
    ASSERT_NE(results, nullptr);
    ASSERT_NE(checking, nullptr);
    // A loop over no children would pass without checking anything, so both halves must have some.
    ASSERT_FALSE(results->childReps().empty());
    ASSERT_FALSE(checking->childReps().empty());
    for (const Ref<RVDRep>& child : results->childReps()) EXPECT_FALSE(UXAccessibility::elementsHidden(child.get())) << "results read";
    for (const Ref<RVDRep>& child : checking->childReps()) EXPECT_TRUE(UXAccessibility::elementsHidden(child.get())) << "checking silent";
    // Sent straight to the rep with the flags reversed, which stands in for answers still being
    // checked. It also shows that a hidden child can be made readable again.
    ask<void>(summary[0], "hxaxShouldIgnore:resultsRep:", true, static_cast<OBObject*>(results));
    ask<void>(summary[0], "hxaxShouldIgnore:checkingRep:", false, static_cast<OBObject*>(checking));
    for (const Ref<RVDRep>& child : results->childReps()) EXPECT_TRUE(UXAccessibility::elementsHidden(child.get()));
    for (const Ref<RVDRep>& child : checking->childReps()) EXPECT_FALSE(UXAccessibility::elementsHidden(child.get()));
}
