/*
 * Checks the summary's wording twice: alone against a small delegate with settable counts, and
 * inside a review widget whose answers are picked through the rep. The first way covers the choice
 * of sentence and the edge case of no questions. The second covers the path from a stored answer
 * to the counts, the texts and the laid-out stack.
 */
#include "app/textbook/widgets/review/HXWReviewSummaryLayout.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/review/HXWReviewRepTesting.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <gtest/gtest.h>

namespace {

// Repeated here on purpose as literals, so a change of wording in the layout has to be made in
// both places.
constexpr const char* kCongratulation = "Congratulations!\nYou’ve successfully completed this review.";
constexpr const char* kAdvice = "Go back to review incorrect answers and try again, or start over and clear all answers.";

// The widget's layout as the summary asks it: the counts and the context; no styles.
class TSummaryDelegate : public OBObject {
public:
    // Owned by the delegate, while the summary asks for it by name each time; the delegate
    // therefore has to outlive the calls on the summary.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    uint64_t questions = 0, correct = 0;
    uint64_t questionCount() const { return questions; }
    uint64_t correctCount() const { return correct; }
    OBObject* summaryContext() const { return context.get(); }
    // A null style is a valid answer: the storages are then made without a paragraph style.
    Ref<RVSStyle> noStyle() const { return nullptr; }
    Ref<RVSStyle> noIndentedStyle(double) const { return nullptr; }
    static void registerOnce() {
        // The static local runs the registration once per process, however many tests call it. The
        // strings must equal those the summary asks for.
        static const bool once = [] {
            using C = TSummaryDelegate;
            OBRegistry::shared()
                .def<C, OBObject>("THXWReviewSummaryDelegate")
                .exposed("reviewSummaryQuestionCount", &C::questionCount)
                .exposed("reviewSummaryCorrectCount", &C::correctCount)
                .exposed("reviewSummaryContext", &C::summaryContext)
                .exposed("reviewSummaryResultsParagraphStyle", &C::noStyle)
                .exposed("reviewSummaryInstructionalParagraphStyle", &C::noStyle)
                .exposed("reviewSummaryCheckingParagraphStyleWithIndent:", &C::noIndentedStyle);
            return true;
        }();
        (void)once;
    }
};

class HXWReviewSummaryLayoutTest : public HXWReviewCanvasTest {
protected:
    // Null if the widget has no summary layout at the moment.
    HXWReviewSummaryLayout* summary() { return dynamic_cast<HXWReviewSummaryLayout*>(rep()->reviewLayout()->summaryLayout()); }
};

}  // namespace

// The results line counts the right answers of all; all right is congratulated, else the reader is sent back.
TEST(HXWReviewSummaryLayout, TheTextsFollowTheCounts) {
    // Registration has to come first, because making the summary already asks the delegate by name
    // for its context, styles and counts.
    TSummaryDelegate::registerOnce();
    Ref<TSummaryDelegate> counts = adopt(new TSummaryDelegate());
    Ref<HXWReviewSummaryLayout> summary = HXWReviewSummaryLayout::makeWithDelegate(counts.get());
    EXPECT_EQ(summary->checkingAnswerStorage()->string(), "Checking Answers…");
    EXPECT_EQ(summary->resultStack()->tag(), 7u);
    EXPECT_EQ(summary->checkingStack()->tag(), 6u);
    struct Case {
        uint64_t questions, correct;
        const char* results;
        const char* instruction;
        uint64_t instructionParagraphs;  // the congratulation is on two lines
    };
    const Case cases[] = {
        {3, 3, "3 out of 3 Answers Correct", kCongratulation, 2},
        {3, 1, "1 out of 3 Answers Correct", kAdvice, 1},
        {0, 0, "0 out of 0 Answers Correct", kCongratulation, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        counts->questions = c.questions;
        counts->correct = c.correct;
        // Changing the two fields has no effect by itself; the texts are made again in this call.
        // The same summary serves all cases, so each one also shows that the text before it was
        // fully replaced.
        summary->answersUpdated();
        EXPECT_EQ(summary->summaryStorage()->string(), c.results);
        EXPECT_EQ(summary->instructionalStorage()->string(), c.instruction);
        EXPECT_EQ(summary->summaryStorage()->paragraphCount(), 1u);
        EXPECT_EQ(summary->instructionalStorage()->paragraphCount(), c.instructionParagraphs);
    }
    Ref<OBObject> made = summary->storageWithStyle_string(nullptr, "");
    auto* blank = dynamic_cast<RVWPStorage*>(made.get());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->string(), " ") << "a text is never empty";
    EXPECT_EQ(blank->wpKind(), RVWPStorageKindTextBox);
}

// In the widget, over its stored answers: one of three right, then all three.
TEST_F(HXWReviewSummaryLayoutTest, TheSummaryPageCountsTheStoredAnswers) {
    // A 1 marks the right choice, so the right picks are choice 0, choice 1 and choice 0 for the
    // three questions.
    show({choices({1, 0}), choices({0, 1}), choices({1, 0})});
    struct Pick {
        uint64_t question, choice;
    };
    // Answers the given questions and then presses Next, which from the last question leads to
    // page index 3, the summary after questions 0 to 2. Both lists below therefore end with
    // question 2. A failed ASSERT in here leaves the lambda but not the test.
    auto answer = [&](std::initializer_list<Pick> picks) {
        for (const Pick& p : picks) {
            goTo(p.question);
            rep()->reviewQuestion_selectChoice(questionRep(p.question), p.choice);
        }
        bar()->press(HXWReviewRep::kNextButton);
        settle();
        ASSERT_EQ(rep()->stageCanvasController()->pageIndex(), 3u);
    };
    // Question 0 is right; questions 1 and 2 are wrong, which makes 1 of 3.
    answer({{0, 0}, {1, 0}, {2, 1}});
    EXPECT_EQ(summary()->summaryStorage()->string(), "1 out of 3 Answers Correct");
    EXPECT_EQ(summary()->instructionalStorage()->string(), kAdvice);
    ASSERT_NE(summary()->summaryWPLayout(), nullptr) << "laid out in the results stack";
    EXPECT_GT(summary()->summaryWPLayout()->geometry()->frame().size.height, 0);
    EXPECT_EQ(summary()->resultsLayout()->geometry()->frame().size.width, 400) << "as wide as the stage";

    // Only the two wrong answers are picked again. Reaching 3 of 3 shows that the answer to
    // question 0 was kept.
    answer({{1, 1}, {2, 0}});
    EXPECT_EQ(summary()->summaryStorage()->string(), "3 out of 3 Answers Correct");
    EXPECT_EQ(summary()->instructionalStorage()->string(), kCongratulation);
}
