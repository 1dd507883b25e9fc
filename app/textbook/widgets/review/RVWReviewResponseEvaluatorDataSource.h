#pragma once
// What an evaluator scores: the stored response and the weights of the
// question's choices in choice order (kept single-precision, as stored books
// give them).

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;
#include "app/textbook/widgets/review/RVWReviewAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"

class RVWReviewResponseEvaluatorDataSource : public OBObject {
public:
    // "initWithResponse:"
    static Ref<RVWReviewResponseEvaluatorDataSource> makeWithResponse(Ref<RVWReviewResponse> response);
    ~RVWReviewResponseEvaluatorDataSource() override;

    RVWReviewResponse* response() const noexcept { return _response.get(); }
    // The answer to score; the question that made the source checks the stored one against its choices.
    RVWReviewAnswerState* answerState() const noexcept { return _answerState.get(); }
    void setAnswerState(Ref<RVWReviewAnswerState> state);

    void addFraction(double fraction);
    uint64_t choiceCount() const noexcept { return _fractions.size(); }
    // 0 for an index out of range.
    double fractionForChoiceIndex(uint64_t index) const;
    const std::vector<float>& fractions() const noexcept { return _fractions; }
    std::vector<double> fractionValues() const { return {_fractions.begin(), _fractions.end()}; }

    static void obRegister(OBRegistry&);

private:
    RVWReviewResponseEvaluatorDataSource() = default;
    Ref<RVWReviewResponse> _response;
    Ref<RVWReviewAnswerState> _answerState;
    std::vector<float> _fractions;
};
