/*
 * Runs an evaluator chosen by class: evaluateWithClass makes an instance, gives it the data source
 * and calls the virtual evaluate method, which a subclass overrides to score its question kind.
 * Subclasses can turn their counts into a summary through summaryWithCounts. A null summary means
 * that no scoring took place, which is different from a score of 0.
 */
#include "app/textbook/widgets/review/RVWReviewResponseEvaluator.h"

#include "app/textbook/widgets/review/RVWReviewResponseEvaluationSummary.h"
#include "app/textbook/widgets/review/RVWReviewResponseEvaluatorDataSource.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWReviewResponseEvaluator);

namespace {
constexpr const char* kSource = "Classes/Widgets/Review/RVWReviewResponseEvaluator";
}

RVWReviewResponseEvaluator::~RVWReviewResponseEvaluator() = default;

Ref<RVWReviewResponseEvaluationSummary> RVWReviewResponseEvaluator::evaluateWithClass(
    const OBClass* evaluatorClass, Ref<RVWReviewResponseEvaluatorDataSource> source, const IndexBlock& ifCorrect,
    const IndexBlock& ifIncorrect, const IndexBlock& ifMissing) {
    Ref<RVWReviewResponseEvaluator> evaluator =
        evaluatorClass ? obCast<RVWReviewResponseEvaluator>(evaluatorClass->makeInstance()) : nullptr;
    if (!evaluator) return nullptr;
    // The source has to be in place before the call below, as the evaluate method receives only
    // the blocks.
    evaluator->setDataSource(std::move(source));
    return evaluator->evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(ifCorrect, ifIncorrect, ifMissing);
}

void RVWReviewResponseEvaluator::setDataSource(Ref<RVWReviewResponseEvaluatorDataSource> source) { _dataSource = std::move(source); }

Ref<RVWReviewResponseEvaluationSummary> RVWReviewResponseEvaluator::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
    const IndexBlock&, const IndexBlock&, const IndexBlock&) {
    OBAssertionHandler::reportFormat("-[RVWReviewResponseEvaluator evaluateBlockIfCorrect:blockIfIncorrect:blockIfMissing:]",
                                     kSource, 127, "Please return an evaluator class from -evaluatorClass");
    // Reached when a subclass does not override this method or the base class itself is used; none
    // of the blocks is called.
    return nullptr;
}

Ref<RVWReviewResponseEvaluationSummary> RVWReviewResponseEvaluator::summaryWithCounts(uint64_t correct, uint64_t incorrect,
                                                                                      uint64_t missing) {
    // There is no partial credit: counts of 2, 0, 0 score 1, while 2, 0, 1 score 0. Requiring
    // something right makes 0, 0, 0 score 0 instead of passing as flawless.
    const double score = incorrect == 0 && missing == 0 && correct > 0 ? 1 : 0;
    return RVWReviewResponseEvaluationSummary::makeWithScore_correctCount_incorrectCount_missingCount(score, correct, incorrect,
                                                                                                     missing);
}

void RVWReviewResponseEvaluator::obRegister(OBRegistry& r) {
    using C = RVWReviewResponseEvaluator;
    // evaluateAs is bound to the class named in its template argument, so this entry runs the base
    // evaluator; a subclass registers its own instantiation.
    r.def<C, OBObject>("RVWReviewResponseEvaluator")
        .factory([] { return Ref<OBObject>(C::make()); })
        .property("dataSource", &C::dataSource, &C::setDataSource)
        .exposed("evaluateBlockIfCorrect:blockIfIncorrect:blockIfMissing:",
                                 &C::evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing)
        .classMethod("evaluate:blockIfCorrect:blockIfIncorrect:blockIfMissing:", &C::evaluateAs<C>);
}
