/*
 * Gathers what an evaluator reads: the answer state, taken from the response once at creation, and
 * the choice weights, added one by one afterwards.
 */
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "app/textbook/widgets/review/RVWReviewAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWReviewResponseEvaluatorDataSource);

RVWReviewResponseEvaluatorDataSource::~RVWReviewResponseEvaluatorDataSource() = default;

Ref<RVWReviewResponseEvaluatorDataSource> RVWReviewResponseEvaluatorDataSource::makeWithResponse(Ref<RVWReviewResponse> response) {
    Ref<RVWReviewResponseEvaluatorDataSource> source = adopt(new RVWReviewResponseEvaluatorDataSource());
    // Has to come before the move below, which leaves response with nothing to ask. Later changes
    // to the stored answer are not seen here.
    source->_answerState = response ? response->answerState() : nullptr;
    source->_response = std::move(response);
    return source;
}

// Replaces the answer for this source alone; the response keeps its stored one.
void RVWReviewResponseEvaluatorDataSource::setAnswerState(Ref<RVWReviewAnswerState> state) { _answerState = std::move(state); }

void RVWReviewResponseEvaluatorDataSource::addFraction(double fraction) { _fractions.push_back(float(fraction)); }

double RVWReviewResponseEvaluatorDataSource::fractionForChoiceIndex(uint64_t index) const {
    return index < _fractions.size() ? double(_fractions[index]) : 0;
}

void RVWReviewResponseEvaluatorDataSource::obRegister(OBRegistry& r) {
    using C = RVWReviewResponseEvaluatorDataSource;
    r.def<C, OBObject>("RVWReviewResponseEvaluatorDataSource")
        .classMethod("initWithResponse:", &C::makeWithResponse)
        .exposed("response", &C::response)
        .exposed("addFraction:", &C::addFraction)
        .exposed("choiceCount", &C::choiceCount)
        .exposed("fractionForChoiceIndex:", &C::fractionForChoiceIndex)
        .exposed("fractions", &C::fractionValues);
}
