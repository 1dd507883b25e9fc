/*
 * Checks how an answer is scored: each case builds a data source from choice weights and an answer
 * state, runs an evaluator on it and compares the summary. The callbacks for correct, incorrect
 * and missing items write into one shared list, so the tables fix the order of the calls as well
 * as their indexes. The last tests cover the base evaluator, empty callbacks, a null class and the
 * precision of stored weights.
 */
#include "app/textbook/widgets/review/RVWReviewResponseEvaluator.h"

#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewOrderedResponseEvaluator.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr uint64_t NF = OBNotFound;
using Marks = std::vector<std::pair<uint64_t, int>>;  // index, 1 correct / 2 incorrect / 3 missing

// A null state is passed through and stands for a question without an answer; chose({}) below
// instead gives a state whose selection is empty.
Ref<RVWReviewResponseEvaluatorDataSource> sourceWith(const std::vector<double>& fractions, Ref<RVWReviewAnswerState> state) {
    Ref<RVWReviewResponseEvaluatorDataSource> source = RVWReviewResponseEvaluatorDataSource::makeWithResponse(nullptr);
    for (double f : fractions) source->addFraction(f);
    source->setAnswerState(std::move(state));
    return source;
}

Ref<RVWReviewAnswerState> chose(std::initializer_list<uint64_t> indexes) {
    Ref<OBIndexSet> set = OBIndexSet::make();
    for (uint64_t i : indexes) set->addIndex(i);
    return RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(set);
}

// The position in the map is the placard and the value its target, so {0, 2, NF} puts placard 0 on
// target 0, placard 1 on target 2 and leaves placard 2 off.
Ref<RVWReviewAnswerState> placed(std::vector<uint64_t> map) {
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::make();
    state->setPlacardToTargetMap(map);
    return state;
}

template <class Evaluator>
std::pair<Ref<RVWReviewResponseEvaluationSummary>, Marks> evaluate(Ref<RVWReviewResponseEvaluatorDataSource> source) {
    Marks marks;
    // The callbacks hold the local list by reference, so the evaluator has to make its calls
    // before evaluateAs returns.
    auto mark = [&marks](int kind) { return [&marks, kind](uint64_t index) { marks.emplace_back(index, kind); }; };
    Ref<RVWReviewResponseEvaluationSummary> summary =
        RVWReviewResponseEvaluator::evaluateAs<Evaluator>(std::move(source), mark(1), mark(2), mark(3));
    return {summary, marks};
}

struct Expected {
    uint64_t correct, incorrect, missing;
    double score;
    Marks marks;
};

void expectSummary(const std::pair<Ref<RVWReviewResponseEvaluationSummary>, Marks>& got, const Expected& e, const std::string& what) {
    // A null summary ends this helper before the pointer is used, and the caller's loop goes on to
    // the next case.
    ASSERT_TRUE(got.first) << what;
    EXPECT_EQ(got.first->correctCount(), e.correct) << what;
    EXPECT_EQ(got.first->incorrectCount(), e.incorrect) << what;
    EXPECT_EQ(got.first->missingCount(), e.missing) << what;
    // A wrong choice left alone is in none of the three counts: weights {1, 0} with nothing chosen
    // give a question count of 1.
    EXPECT_EQ(got.first->questionCount(), e.correct + e.incorrect + e.missing) << what;
    EXPECT_EQ(got.first->score(), e.score) << what;
    EXPECT_EQ(got.second, e.marks) << what;
}

}  // namespace

TEST(RVWReviewMultiChoiceResponseEvaluator, EachChoiceIsRightWrongOrMissingByItsWeight) {
    struct Case {
        const char* what;
        std::vector<double> fractions;
        Ref<RVWReviewAnswerState> state;
        Expected expected;
    };
    // With weights 1, 0, 1 and just choice 0 chosen, choice 0 is correct, choice 1 gets no mark
    // and choice 2 is missing. The score is all or nothing: choosing 0, 1 and 2 finds both right
    // choices but scores 0 because of the wrong one.
    const Case cases[] = {
        {"{0} of 1,0,1", {1, 0, 1}, chose({0}), {1, 0, 1, 0, {{0, 1}, {2, 3}}}},
        {"{0,1,2} of 1,0,1", {1, 0, 1}, chose({0, 1, 2}), {2, 1, 0, 0, {{0, 1}, {1, 2}, {2, 1}}}},
        {"{1} of 1,0,1", {1, 0, 1}, chose({1}), {0, 1, 2, 0, {{0, 3}, {1, 2}, {2, 3}}}},
        {"{0,2} of 1,0,1", {1, 0, 1}, chose({0, 2}), {2, 0, 0, 1, {{0, 1}, {2, 1}}}},
        {"nothing chosen", {1, 0}, nullptr, {0, 0, 1, 0, {{0, 3}}}},
        {"a state of another kind", {1, 0}, placed({0, 1}), {0, 0, 1, 0, {{0, 3}}}},
        {"no choices", {}, chose({0}), {0, 0, 0, 0, {}}},
        {"no right choice, none chosen", {0, 0}, chose({}), {0, 0, 0, 0, {}}},
    };
    for (const Case& c : cases) expectSummary(evaluate<RVWReviewMultiChoiceResponseEvaluator>(sourceWith(c.fractions, c.state)), c.expected, c.what);
}

TEST(RVWReviewOrderedResponseEvaluator, EachPlacardIsRightOnItsOwnTarget) {
    struct Case {
        const char* what;
        size_t placards;
        Ref<RVWReviewAnswerState> state;
        Expected expected;
    };
    // A map shorter than the number of placards leaves the rest missing: {0} for two placards
    // marks one correct and one missing. No placards at all score 0, not 1.
    const Case cases[] = {
        // The blocks get the target a wrong placard lies on, and not-found for a placard left off.
        {"[0, 2, nf]", 3, placed({0, 2, NF}), {1, 1, 1, 0, {{0, 1}, {2, 2}, {NF, 3}}}},
        {"[0, 1, 2]", 3, placed({0, 1, 2}), {3, 0, 0, 1, {{0, 1}, {1, 1}, {2, 1}}}},
        {"a short map", 2, placed({0}), {1, 0, 1, 0, {{0, 1}, {NF, 3}}}},
        {"a state of another kind", 2, chose({0, 1}), {0, 0, 2, 0, {{NF, 3}, {NF, 3}}}},
        {"no placards", 0, placed({}), {0, 0, 0, 0, {}}},
    };
    for (const Case& c : cases)
        expectSummary(evaluate<RVWReviewOrderedResponseEvaluator>(sourceWith(std::vector<double>(c.placards, 1), c.state)), c.expected, c.what);
}

TEST(RVWReviewResponseEvaluator, TheBaseClassKnowsNoQuestionAndBlocksMayBeAbsent) {
    OBAssertionCapture capture;
    EXPECT_FALSE(RVWReviewResponseEvaluator::evaluateAs<RVWReviewResponseEvaluator>(sourceWith({1}, chose({0})), {}, {}, {}));
    // The size is asserted first because the lines below index the first report.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Please return an evaluator class from -evaluatorClass");
    EXPECT_EQ(capture.reports()[0].file, "Classes/Widgets/Review/RVWReviewResponseEvaluator");
    EXPECT_EQ(capture.reports()[0].line, 127);
    Ref<RVWReviewResponseEvaluationSummary> summary =
        RVWReviewResponseEvaluator::evaluateAs<RVWReviewMultiChoiceResponseEvaluator>(sourceWith({1, 1}, chose({0, 1})), {}, {}, {});
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->score(), 1);
    EXPECT_FALSE(RVWReviewResponseEvaluator::evaluateWithClass(nullptr, sourceWith({1}, nullptr), {}, {}, {}));
}

TEST(RVWReviewResponseEvaluatorDataSource, FractionsAreKeptSinglePrecisionAndZeroPastTheEnd) {
    // 0.1 has no exact binary form and narrowing to float changes it, so the exact comparison
    // holds against double(0.1f) but would fail against 0.1. Index 2 is one past the two choices.
    Ref<RVWReviewResponseEvaluatorDataSource> source = sourceWith({0.1, 2}, nullptr);
    EXPECT_EQ(source->choiceCount(), 2u);
    EXPECT_EQ(source->fractionForChoiceIndex(0), double(0.1f));
    EXPECT_EQ(source->fractionForChoiceIndex(2), 0);
    EXPECT_EQ(source->fractionForChoiceIndex(NF), 0);
}
