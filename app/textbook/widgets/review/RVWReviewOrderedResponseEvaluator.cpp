/*
 * Compares the target each placard sits on with the placard's own index, calls the block for the
 * outcome and returns the three counts as a summary. Each placard falls into exactly one outcome,
 * so the counts add up to the number of choices.
 */
#include "app/textbook/widgets/review/RVWReviewOrderedResponseEvaluator.h"

#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewOrderedResponseEvaluator);

Ref<RVWReviewResponseEvaluationSummary> RVWReviewOrderedResponseEvaluator::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
    const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect, const IndexBlock& ifMissing) {
    RVWReviewResponseEvaluatorDataSource* source = dataSource();
    auto* state = source ? dynamic_cast<RVWReviewMatchingAnswerState*>(source->answerState()) : nullptr;
    uint64_t correct = 0, incorrect = 0, missing = 0;
    const uint64_t count = source ? source->choiceCount() : 0;
    for (uint64_t placard = 0; placard < count; ++placard) {
        // Without a matching state each placard reads as unplaced, so they all count as missing.
        const uint64_t target = state ? state->targetForPlacard(placard) : OBNotFound;
        // With placard 0 on target 0, placard 1 on target 2 and placard 2 unplaced, the calls are
        // ifCorrect(0), ifIncorrect(2) and ifMissing(OBNotFound). The blocks thus get a placard's
        // index only when it is right; a missing one is not identified.
        if (target == placard) {
            ++correct;
            call(ifCorrect, placard);
        } else if (target == OBNotFound) {
            ++missing;
            call(ifMissing, OBNotFound);
        } else {
            ++incorrect;
            call(ifIncorrect, target);
        }
    }
    return summaryWithCounts(correct, incorrect, missing);
}

void RVWReviewOrderedResponseEvaluator::obRegister(OBRegistry& r) {
    using C = RVWReviewOrderedResponseEvaluator;
    r.def<C, RVWReviewResponseEvaluator>("RVWReviewOrderedResponseEvaluator")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("evaluateBlockIfCorrect:blockIfIncorrect:blockIfMissing:",
                                 &C::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing)
        .classMethod("evaluate:blockIfCorrect:blockIfIncorrect:blockIfMissing:", &C::evaluateAs<C>);
}
