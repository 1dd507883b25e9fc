// Checking a 50-question review widget on its summary page: each question's stored response fetched from the
// book's user-data store, its answer state unarchived and checked against the question, evaluated, and its
// scores stored (one commit per question, as the widget does), beside raw SQLite (SQLiteCpp) selecting the
// same rows and updating their scores in one transaction. The ratio is ours over the raw one's.
#include "VynRatioReport.h"
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "platform/core/OBDate.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {
constexpr int kQuestions = 50;

struct Review {
    // Declared first and so destroyed last, after the root that was opened from it.
    std::unique_ptr<HXWReviewTestBook> book = std::make_unique<HXWReviewTestBook>("BENCH-REVIEW");
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root;
    Ref<HXWReviewInfo> info;
    // The variable is set before the book is opened below. Its last argument, 0, keeps a value
    // that is already in the environment.
    Review() {
        // The store's model is the textbook model's resource, in the build's bundles.
        setenv("VYN_BUNDLES_DIR", VYN_BIN_DIR_FOR_BENCH, 0);
        std::vector<Ref<HXWReviewQuestion>> questions;
        // Questions 4, 9, 14 and so on up to 49 are the ten with targets; the other 40 are
        // multiple choice, with choices 0 and 2 weighted 1.
        for (int i = 0; i < kQuestions; ++i)
            questions.push_back(i % 5 == 4 ? hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, {1, 1, 1}, false)
                                           : hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 1, 0}));
        info = hxwReviewTestInfo(context.get(), questions, "review-1", "GUID-BENCH");
        root = book->open();
        for (int i = 0; i < kQuestions; ++i) answer(info->questionAtIndex(uint64_t(i)), i);
    }
    // Every question answered, some right, some not.
    void answer(HXWReviewQuestion* question, int i) {
        Ref<RVWReviewResponse> response = responseForQuestionID(root.get(), question->questionID());
        Ref<RVWReviewAnswerState> state;
        if (question->type() == HXWReviewQuestionTypeImageWithTargets) {
            Ref<RVWReviewMatchingAnswerState> placed = RVWReviewMatchingAnswerState::makeWithChoiceCount(3);
            // An even i gives {0, 1, 2}, each placard on the target of its own index; an odd i
            // gives {0, 2, 1}, with the last two swapped. Five of the ten target questions have an
            // even i.
            placed->setPlacardToTargetMap({0, uint64_t(1 + i % 2), uint64_t(2 - i % 2)});
            state = placed;
        } else {
            Ref<OBIndexSet> chosen = OBIndexSet::make();
            chosen->addIndex(0);
            // An odd i picks choices 0 and 2, the weighted pair; an even i picks 0 and 1. Of the
            // 40 multiple-choice questions 20 have an odd i.
            chosen->addIndex(uint64_t(1 + i % 2));
            state = RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(chosen);
        }
        mutateResponse_block(root.get(), response.get(), [&] { response->setAnswerState(state.get()); });
    }
};

Review& review() {
    // Built once, on the first call and ahead of that caller's timing, and shared, so both
    // benchmarks work on the same rows.
    static Review r;
    return r;
}

void CheckAllAnswersThroughTheRecords(benchmark::State& state) {
    Review& r = review();
    vynTimed(state, "review records", [&] {
        int right = 0;
        for (const Ref<HXWReviewQuestion>& question : r.info->questions())
            right += question->evaluateAnswerWithResponseController_updateScore_choiceBlock(r.root.get(), true, {}) == HXWReviewQuestionStateAllRight;
        // 20 multiple-choice answers and 5 target answers are right, which makes 25 of 50. Another
        // count means that the stored answers were not read back or judged as they were set.
        if (right != kQuestions / 2) state.SkipWithError("unexpected count of right answers");
    });
}
BENCHMARK(CheckAllAnswersThroughTheRecords)->Unit(benchmark::kMillisecond)->Iterations(20);

void SelectAndUpdateTheRowsInOneTransaction(benchmark::State& state) {
    Review& r = review();
    vynTimed(state, "raw SQLite", [&] {
        SQLite::Database db(r.book->storePath(), SQLite::OPEN_READWRITE);
        // With synchronous off SQLite does not wait for the disk at a commit. It has to come
        // before the transaction, inside which SQLite refuses to change this setting.
        db.exec("PRAGMA synchronous = 0");
        // Rolls back when it is destroyed without a commit, so an exception in the loop leaves the
        // scores as they were.
        SQLite::Transaction transaction(db);
        SQLite::Statement select(db, "SELECT \"Z_PK\", \"answerState\", \"firstTimeScore\" FROM \"RVWReviewResponse\" WHERE \"uniqueID\" = ?");
        // COALESCE keeps a first score once there is one: NULL with a new score of 1.0 becomes
        // 1.0, and a later 0.0 changes lastTimeScore only.
        SQLite::Statement update(db, "UPDATE \"RVWReviewResponse\" SET \"lastTimeScore\" = ?1, \"firstTimeScore\" = COALESCE(\"firstTimeScore\", ?1), "
                                     "\"modificationDate\" = ?2, \"Z_OPT\" = \"Z_OPT\" + 1 WHERE \"Z_PK\" = ?3");
        size_t bytes = 0;
        for (const Ref<HXWReviewQuestion>& question : r.info->questions()) {
            // A statement that has been stepped must be reset before it can be bound again.
            select.reset();
            select.bind(1, question->questionID());
            if (!select.executeStep()) continue;
            const int64_t key = select.getColumn(0).getInt64();
            bytes += size_t(select.getColumn(1).getBytes());
            update.reset();
            // No answer is judged here: the score follows from whether the running byte total is
            // odd, so 101 gives 1.0 and 102 gives 0.0.
            update.bind(1, bytes % 2 ? 1.0 : 0.0);
            update.bind(2, OBDate::now().timeIntervalSinceReferenceDate());
            update.bind(3, key);
            update.exec();
        }
        transaction.commit();
        if (bytes == 0) state.SkipWithError("no answer states were read");
    });
    // Placed after this timing and needing the other one as well, which has run by then because it
    // is registered first.
    VynRatioReport::shared().compare("review records", "raw SQLite");
}
BENCHMARK(SelectAndUpdateTheRowsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace
