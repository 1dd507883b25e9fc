#pragma once
// Compares one stored answer with the choices' weights: every choice is
// reported right, wrong or missing through optional blocks, and the counts and
// score come back as a summary. The subclasses know the question kinds.

#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"

#include <functional>

class OBClass;
class OBRegistry;
class RVWReviewResponseEvaluationSummary;
class RVWReviewResponseEvaluatorDataSource;

class RVWReviewResponseEvaluator : public OBObject {
public:
    using IndexBlock = std::function<void(uint64_t index)>;

    // "+evaluate:blockIfCorrect:blockIfIncorrect:blockIfMissing:": an evaluator of the class scores the
    // source; none for a class that is no evaluator.
    static Ref<RVWReviewResponseEvaluationSummary> evaluateWithClass(const OBClass* evaluatorClass,
                                                                     Ref<RVWReviewResponseEvaluatorDataSource> source,
                                                                     const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect,
                                                                     const IndexBlock& ifMissing);
    // The class method as each evaluator class registers it.
    template <class Evaluator>
    static Ref<RVWReviewResponseEvaluationSummary> evaluateAs(Ref<RVWReviewResponseEvaluatorDataSource> source, IndexBlock ifCorrect,
                                                              IndexBlock ifIncorrect, IndexBlock ifMissing) {
        return evaluateWithClass(obClassOf<Evaluator>(), std::move(source), ifCorrect, ifIncorrect, ifMissing);
    }
    static Ref<RVWReviewResponseEvaluator> make() { return adopt(new RVWReviewResponseEvaluator()); }
    ~RVWReviewResponseEvaluator() override;

    RVWReviewResponseEvaluatorDataSource* dataSource() const noexcept { return _dataSource.get(); }
    void setDataSource(Ref<RVWReviewResponseEvaluatorDataSource> source);

    // The base knows no question kind: it reports that and answers none.
    virtual Ref<RVWReviewResponseEvaluationSummary> evaluateBlockIfCorrect_blockIfIncorrect_blockIfMissing(
        const IndexBlock& ifCorrect, const IndexBlock& ifIncorrect, const IndexBlock& ifMissing);

    static void obRegister(OBRegistry&);

protected:
    RVWReviewResponseEvaluator() = default;
    // Fully right (score 1) when nothing is wrong or missing and something is right.
    static Ref<RVWReviewResponseEvaluationSummary> summaryWithCounts(uint64_t correct, uint64_t incorrect, uint64_t missing);
    static void call(const IndexBlock& block, uint64_t index) {
        if (block) block(index);
    }

private:
    Ref<RVWReviewResponseEvaluatorDataSource> _dataSource;
};
