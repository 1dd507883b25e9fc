/*
 * Sorts the choices of a question into correct, incorrect and missing by comparing the selected
 * indexes with the weight the data source gives each choice. One pass over the choices calls the
 * matching block as it goes and keeps the three counts, which end up in the returned summary.
 */
#include "app/textbook/widgets/review/RVWReviewMultiChoiceResponseEvaluator.h"

#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBIndexSet.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewMultiChoiceResponseEvaluator);

Ref<RVWReviewResponseEvaluationSummary> RVWReviewMultiChoiceResponseEvaluator::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
    const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect, const IndexBlock& ifMissing) {
    RVWReviewResponseEvaluatorDataSource* source = dataSource();
    auto* state = source ? dynamic_cast<RVWReviewMultiChoiceAnswerState*>(source->answerState()) : nullptr;
    const OBIndexSet* chosen = state ? state->selectedChoices() : nullptr;
    uint64_t correct = 0, incorrect = 0, missing = 0;
    // Without a source the count is 0, so the loop body can use source unchecked and the summary
    // is all zeros. Selected indexes at or above the count are not visited.
    const uint64_t count = source ? source->choiceCount() : 0;
    for (uint64_t index = 0; index < count; ++index) {
        const bool picked = chosen && chosen->containsIndex(index);
        const bool right = source->fractionForChoiceIndex(index) > 0;
        // With weights 0.5, 0, 0.5, 0 and choices 0 and 1 selected, 0 is correct, 1 incorrect and
        // 2 missing. Choice 3, neither picked nor right, is counted nowhere and calls no block.
        if (picked && right) {
            ++correct;
            call(ifCorrect, index);
        } else if (picked) {
            ++incorrect;
            call(ifIncorrect, index);
        } else if (right) {
            ++missing;
            call(ifMissing, index);
        }
    }
    return summaryWithCounts(correct, incorrect, missing);
}

void RVWReviewMultiChoiceResponseEvaluator::obRegister(OBRegistry& r) {
    using C = RVWReviewMultiChoiceResponseEvaluator;
    r.def<C, RVWReviewResponseEvaluator>("RVWReviewMultiChoiceResponseEvaluator")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("evaluateBlockIfCorrect:blockIfIncorrect:blockIfMissing:",
                                 &C::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing)
        .classMethod("evaluate:blockIfCorrect:blockIfIncorrect:blockIfMissing:", &C::evaluateAs<C>);
}
