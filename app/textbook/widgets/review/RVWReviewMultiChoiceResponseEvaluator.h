#pragma once
// Scores a multiple-choice answer: each chosen choice is right or wrong by its
// weight, each right choice not chosen is missing. Any other kind of answer
// state counts as nothing chosen.

#include "app/textbook/widgets/review/RVWReviewResponseEvaluator.h"

class RVWReviewMultiChoiceResponseEvaluator : public RVWReviewResponseEvaluator {
public:
    static Ref<RVWReviewMultiChoiceResponseEvaluator> make() { return adopt(new RVWReviewMultiChoiceResponseEvaluator()); }

    Ref<RVWReviewResponseEvaluationSummary> evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
        const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect, const IndexBlock& ifMissing) override;

    static void obRegister(OBRegistry&);

private:
    RVWReviewMultiChoiceResponseEvaluator() = default;
};
