/*
 * Builds the result of one evaluation and registers it with the runtime, where the factory appears
 * under an init-style name.
 */
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewResponseEvaluationSummary);

// The score is taken as given and not checked against the counts. With no setters, a summary stays
// as made here; 2 right, 1 wrong and 1 missing give a questionCount of 4.
Ref<RVWReviewResponseEvaluationSummary> RVWReviewResponseEvaluationSummary::makeWithScore_correctCount_incorrectCount_missingCount(
    double score, uint64_t correct, uint64_t incorrect, uint64_t missing) {
    Ref<RVWReviewResponseEvaluationSummary> summary = adopt(new RVWReviewResponseEvaluationSummary());
    summary->_score = score;
    summary->_correct = correct;
    summary->_incorrect = incorrect;
    summary->_missing = missing;
    return summary;
}

void RVWReviewResponseEvaluationSummary::obRegister(OBRegistry& r) {
    using C = RVWReviewResponseEvaluationSummary;
    r.def<C, OBObject>("RVWReviewResponseEvaluationSummary")
        .classMethod("initWithScore:correctCount:incorrectCount:missingCount:",
                     &C::makeWithScore_correctCount_incorrectCount_missingCount)
        .exposed("score", &C::score)
        .exposed("correctCount", &C::correctCount)
        .exposed("incorrectCount", &C::incorrectCount)
        .exposed("missingCount", &C::missingCount)
        .exposed("questionCount", &C::questionCount);
}
