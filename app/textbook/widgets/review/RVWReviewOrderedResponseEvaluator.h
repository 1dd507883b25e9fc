#pragma once
// Scores an image-with-targets answer placard by placard: on its own target it
// is right, off every target missing, on another target wrong (reported with
// that target). Any other kind of answer state counts as no placard placed.

#include "app/textbook/widgets/review/RVWReviewResponseEvaluator.h"

class RVWReviewOrderedResponseEvaluator : public RVWReviewResponseEvaluator {
public:
    static Ref<RVWReviewOrderedResponseEvaluator> make() { return adopt(new RVWReviewOrderedResponseEvaluator()); }

    Ref<RVWReviewResponseEvaluationSummary> evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
        const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect, const IndexBlock& ifMissing) override;

    static void obRegister(OBRegistry&);

private:
    RVWReviewOrderedResponseEvaluator() = default;
};
