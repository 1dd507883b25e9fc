#pragma once
// What checking one answer found: the score (1 when fully right, else 0) and
// how many choices were answered right, answered wrong, or right but not given.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVWReviewResponseEvaluationSummary : public OBObject {
public:
    // "initWithScore:correctCount:incorrectCount:missingCount:"
    static Ref<RVWReviewResponseEvaluationSummary> makeWithScore_correctCount_incorrectCount_missingCount(
        double score, uint64_t correct, uint64_t incorrect, uint64_t missing);

    double score() const noexcept { return _score; }
    uint64_t correctCount() const noexcept { return _correct; }
    uint64_t incorrectCount() const noexcept { return _incorrect; }
    uint64_t missingCount() const noexcept { return _missing; }
    uint64_t questionCount() const noexcept { return _correct + _incorrect + _missing; }

    static void obRegister(OBRegistry&);

private:
    RVWReviewResponseEvaluationSummary() = default;
    double _score = 0;
    uint64_t _correct = 0, _incorrect = 0, _missing = 0;
};
