/*
 * Runs the stored answers of quiz questions, and the page record of their widget, against a real
 * SQLite file. The helpers pick, place and check change a response through the main context as the
 * page would, while storedAnswer reads it back through a fresh temporary context and so sees what
 * was committed. RawStore opens the same file with plain SQLite, to count rows or to plant
 * contents the controllers would not write themselves. Row counts are taken after the book is
 * closed, and tests of lasting state close the book and open it again. Quiz supplies the shared
 * questions.
 */
#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewResponseController.h"

#include "app/textbook/widgets/review/HXDocumentRoot+RVWReviewWidgetDataController.h"
#include "app/textbook/widgets/review/HXWReviewTesting.h"
#include "app/textbook/widgets/review/RVWReviewMatchingAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewMultiChoiceAnswerState.h"
#include "app/textbook/widgets/review/RVWReviewResponse.h"
#include "app/textbook/widgets/review/RVWReviewStateTesting.h"
#include "app/textbook/widgets/review/RVWReviewWidgetData.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBString.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBStoreKeys.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace hxwreviewtest;

namespace {

// Stands in a placard-to-target map for a placard that lies on no target.
constexpr uint64_t NF = OBNotFound;

// The store file as a test edits it, without the store: one statement at a time, values bound.
class RawStore {
public:
    explicit RawStore(const std::string& path) { sqlite3_open(path.c_str(), &_db); }
    // SQLite refuses to close a connection that still has unfinalized statements, so the methods
    // below finalize theirs before they return.
    ~RawStore() { sqlite3_close(_db); }
    bool exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Gives -1 when no row comes back, as when the table does not exist: preparing then leaves a
    // null statement, which SQLite refuses to step and finalizes as a no-op. An expected count of
    // 0 therefore cannot pass on a table that is not there.
    int64_t count(const std::string& table, const std::string& uniqueID) {
        sqlite3_stmt* s = statement("SELECT COUNT(*) FROM \"" + table + "\" WHERE \"uniqueID\" = ?", uniqueID);
        const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    int64_t rows(const std::string& table) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(_db, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str(), -1, &s, nullptr);
        const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    // Replaces the answer bytes of a row that must already exist, going around the archiving a
    // normal save does.
    bool setAnswerState(const std::string& uniqueID, const OBData& bytes) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(_db, "UPDATE \"RVWReviewResponse\" SET \"answerState\" = ?1 WHERE \"uniqueID\" = ?2", -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, bytes.bytes(), int(bytes.length()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, uniqueID.c_str(), int(uniqueID.size()), SQLITE_TRANSIENT);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what
        // proves that exactly one record was edited.
        const bool done = sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(_db) == 1;
        sqlite3_finalize(s);
        return done;
    }

private:
    // The table name is part of the SQL text, since SQLite cannot bind names; the identifier is
    // bound. The caller finalizes the statement.
    sqlite3_stmt* statement(const std::string& sql, const std::string& text) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(_db, sql.c_str(), -1, &s, nullptr);
        sqlite3_bind_text(s, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return s;
    }
    sqlite3* _db = nullptr;
};

Ref<OBIndexSet> indexes(std::initializer_list<uint64_t> list) {
    Ref<OBIndexSet> set = OBIndexSet::make();
    for (uint64_t i : list) set->addIndex(i);
    return set;
}

// What the rep writes when the reader picks: a new state, not yet checked.
void pick(HXDocumentRoot* root, HXWReviewQuestion* question, std::initializer_list<uint64_t> chosen) {
    // No temporary context is given, so a first pick also makes and commits the record. A failing
    // ASSERT_TRUE leaves this helper only; the calling test runs on.
    Ref<RVWReviewResponse> response = responseForQuestionID(root, question->questionID());
    ASSERT_TRUE(response);
    Ref<RVWReviewMultiChoiceAnswerState> state = RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(indexes(chosen));
    // Both fields change inside one block and so go out in one save; a new answer is never stored
    // with the checked mark of the one before it.
    EXPECT_TRUE(mutateResponse_block(root, response.get(), [&] {
        response->setAnswerState(state.get());
        response->setUserHasCheckedAnswer(false);
    }));
}

// The matching counterpart of pick. The position in the map is the placard and the value its
// target: {0, 2, NF} puts placard 0 on target 0, placard 1 on target 2, and leaves placard 2
// unplaced.
void place(HXDocumentRoot* root, HXWReviewQuestion* question, std::vector<uint64_t> map) {
    Ref<RVWReviewResponse> response = responseForQuestionID(root, question->questionID());
    ASSERT_TRUE(response);
    Ref<RVWReviewMatchingAnswerState> state = RVWReviewMatchingAnswerState::makeWithChoiceCount(question->choiceCount());
    state->setPlacardToTargetMap(map);
    EXPECT_TRUE(mutateResponse_block(root, response.get(), [&] {
        response->setAnswerState(state.get());
        response->setUserHasCheckedAnswer(false);
    }));
}

// What the rep does on a check: score it, then mark it checked.
int64_t check(HXDocumentRoot* root, HXWReviewQuestion* question) {
    // Passing true for updateScore lets the evaluation write the scores into the response; without
    // it the result is computed and no score is kept.
    const int64_t result = question->evaluateAnswerWithResponseController_updateScore_choiceBlock(root, true, {});
    // This lookup would make a record for an untouched question, so the tests pick or place before
    // they check.
    Ref<RVWReviewResponse> response = responseForQuestionID(root, question->questionID());
    mutateResponse_block(root, response.get(), [&] { response->setUserHasCheckedAnswer(true); });
    return result;
}

// The answer as the page reads it: through a temporary context, checked against the question.
Ref<RVWReviewAnswerState> storedAnswer(HXDocumentRoot* root, HXWReviewQuestion* question) {
    // A new context on each call holds no earlier copy of the record, so the answer comes from the
    // store and not from changes pending in the main context.
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root);
    Ref<RVWReviewResponse> response = responseForQuestionID_temporaryMOC(root, question->questionID(), temporary.get());
    return question->validatedAnswerStateOfResponse(response.get());
}

// Members are initialized in the order they are declared: context has to come first because the
// questions are built in it, and info last because it takes the finished questions. In the weight
// lists 1 marks a right choice and 0 a wrong one, so {1, 0, 1} is answered fully by choices 0 and
// 2.
struct Quiz {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWReviewQuestion> multiple = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 0, 1});
    Ref<HXWReviewQuestion> targets = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeImageWithTargets, {1, 1, 1}, false);
    Ref<HXWReviewQuestion> single = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeMultipleChoice, {0, 1});
    Ref<HXWReviewQuestion> unknown = hxwReviewTestQuestion(context.get(), HXWReviewQuestionTypeUnknown, {1});
    Ref<HXWReviewInfo> info = hxwReviewTestInfo(context.get(), {multiple, targets, single, unknown}, "w1", "G");
};

}  // namespace

// Takes one quiz through three openings of the same book: answering and checking, then reading
// back with a second check and a clear, then starting over. Scores, checked marks and the widget's
// page must each come back from the file.
TEST(HXDocumentRoot_RVWReviewResponseController, AnswersChecksAndScoresSurviveClosingTheBook) {
    HXWReviewTestBook book;
    Quiz quiz;
    {
        // The inner scope lets go of the first root and its records, so the checks further down
        // cannot be met by objects still in memory.
        Ref<HXDocumentRoot> root = book.open();
        ASSERT_TRUE(root->moc());
        Ref<RVWReviewWidgetData> widget = reviewWidgetDataForWidgetID(root.get(), quiz.info->reviewID());
        ASSERT_TRUE(widget);
        EXPECT_TRUE(mutateReviewWidgetData_block(root.get(), widget.get(), [&] { widget->setCurrentPage(2); }));
        pick(root.get(), quiz.multiple.get(), {0, 2});
        // Placard 0 is on its own target, placard 1 is on target 2 and placard 2 is unplaced,
        // which gives the mixed result expected from the check below.
        place(root.get(), quiz.targets.get(), {0, 2, NF});
        EXPECT_EQ(check(root.get(), quiz.multiple.get()), HXWReviewQuestionStateAllRight);
        EXPECT_EQ(check(root.get(), quiz.targets.get()), HXWReviewQuestionStateSomeRightSomeWrong);
        pick(root.get(), quiz.single.get(), {1});  // answered, never checked
        book.close(root.get());
    }
    Ref<HXDocumentRoot> root = book.open();
    Ref<OBManagedObjectContext> temporary = newTemporaryReviewDataMOC(root.get());
    Ref<RVWReviewWidgetData> widget = reviewWidgetDataForWidgetID_temporaryMOC(root.get(), quiz.info->reviewID(), temporary.get());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->currentPage(), 2);
    auto chosen = obCast<RVWReviewMultiChoiceAnswerState>(storedAnswer(root.get(), quiz.multiple.get()));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->selectedChoices()->isEqualToIndexSet(indexes({0, 2}).get()));
    auto placedState = obCast<RVWReviewMatchingAnswerState>(storedAnswer(root.get(), quiz.targets.get()));
    ASSERT_TRUE(placedState);
    // The unplaced mark has to survive archiving as itself and not turn into a real target index.
    EXPECT_EQ(placedState->placardToTargetMap(), (std::vector<uint64_t>{0, 2, NF}));

    Ref<RVWReviewResponse> multiple = responseForQuestionID(root.get(), quiz.multiple->questionID());
    EXPECT_TRUE(multiple->userHasCheckedAnswer());
    EXPECT_EQ(multiple->firstTimeScore(), 1.0);
    EXPECT_EQ(multiple->lastTimeScore(), 1.0);
    Ref<RVWReviewResponse> targets = responseForQuestionID(root.get(), quiz.targets->questionID());
    EXPECT_TRUE(targets->userHasCheckedAnswer());
    // Scores are all or nothing here: the partly right placement earns 0.0, where the fully right
    // choice above earned 1.0.
    EXPECT_EQ(targets->firstTimeScore(), 0.0);
    Ref<RVWReviewResponse> single = responseForQuestionID(root.get(), quiz.single->questionID());
    EXPECT_FALSE(single->userHasCheckedAnswer());
    // Answering alone leaves no first score; a check is what sets one.
    EXPECT_FALSE(single->firstTimeScore());

    // A wrong second check keeps the first score; clearing keeps it too and sets the latest to 0.
    pick(root.get(), quiz.multiple.get(), {1});
    EXPECT_EQ(check(root.get(), quiz.multiple.get()), HXWReviewQuestionStateNoneRight);
    // The variable was fetched before the second pick, yet it shows the new scores: the main
    // context hands out the same object for the same record, so pick and check changed this very
    // one.
    EXPECT_EQ(multiple->firstTimeScore(), 1.0);
    EXPECT_EQ(multiple->lastTimeScore(), 0.0);
    mutateResponse_block(root.get(), targets.get(), [&] {
        targets->setAnswerState(nullptr);
        targets->setUserHasCheckedAnswer(false);
        targets->setLastTimeScore(0.0);
    });
    book.close(root.get());

    Ref<HXDocumentRoot> again = book.open();
    Ref<RVWReviewResponse> cleared = responseForQuestionID(again.get(), quiz.targets->questionID());
    // A null answer is stored as such, so the cleared question comes back without a state while
    // its record and first score remain.
    EXPECT_FALSE(cleared->answerState());
    EXPECT_FALSE(cleared->userHasCheckedAnswer());
    EXPECT_EQ(cleared->firstTimeScore(), 0.0);
    EXPECT_EQ(cleared->lastTimeScore(), 0.0);
    EXPECT_EQ(responseForQuestionID(again.get(), quiz.multiple->questionID())->firstTimeScore(), 1.0);
    // Starting over deletes the records.
    for (const Ref<HXWReviewQuestion>& question : quiz.info->questions()) removeResponseForQuestionID(again.get(), question->questionID());
    EXPECT_TRUE(removeReviewWidgetDataForWidgetID(again.get(), quiz.info->reviewID()));
    book.close(again.get());
    RawStore raw(book.storePath());
    // The loop also asked for removal of the unknown question, which never had a record; zero rows
    // shows that this does not leave one behind.
    EXPECT_EQ(raw.rows("RVWReviewResponse"), 0);
    EXPECT_EQ(raw.rows("RVWReviewWidgetData"), 0);
}

// Evaluates with updateScore false throughout, so the result codes and marks can be compared while
// no score is stored and no record is made by reading.
TEST(HXDocumentRoot_RVWReviewResponseController, ResultCodesFollowTheSummaryAndTheChoiceBlockGetsEachMark) {
    HXWReviewTestBook book;
    Quiz quiz;
    Ref<HXDocumentRoot> root = book.open();
    struct Case {
        std::initializer_list<uint64_t> chosen;
        int64_t result;
    };
    // Weights 1, 0, 1.
    const Case cases[] = {{{0}, 5}, {{0, 1, 2}, 4}, {{1}, 3}, {{0, 2}, 6}, {{}, 3}};
    for (const Case& c : cases) {
        pick(root.get(), quiz.multiple.get(), c.chosen);
        std::vector<std::pair<uint64_t, int64_t>> marks;
        // The block is called with a choice's index and its mark; collecting the pairs in a vector
        // also pins the order of the calls.
        EXPECT_EQ(quiz.multiple->evaluateAnswerWithResponseController_updateScore_choiceBlock(
                      root.get(), false, [&](uint64_t index, HXWReviewChoiceState mark) { marks.emplace_back(index, mark); }),
                  c.result);
        // This is the case with choice 0 chosen. Choice 0 is right and chosen, giving mark 1;
        // choice 2 is right but not chosen, giving mark 3; choice 1 is wrong and not chosen, so
        // the block is not called for it.
        if (c.result == 5) {
            EXPECT_EQ(marks, (std::vector<std::pair<uint64_t, int64_t>>{{0, 1}, {2, 3}}));
        }
    }
    EXPECT_FALSE(responseForQuestionID(root.get(), quiz.multiple->questionID())->lastTimeScore()) << "no score without updateScore";
    // A question without an evaluator is 3, and so is one never answered; neither makes a record when only read.
    EXPECT_EQ(quiz.unknown->evaluateAnswerWithResponseController_updateScore_choiceBlock(root.get(), false, {}), 3);
    EXPECT_EQ(quiz.single->evaluateAnswerWithResponseController_updateScore_choiceBlock(root.get(), false, {}), 3);
    // The same evaluation reached by selector, with an empty block. The targets question has not
    // been answered in this test, so 3 is again the expected code.
    EXPECT_EQ(obSend<HXWReviewQuestionState>(quiz.targets.get(), obSel("evaluateAnswerWithResponseController:updateScore:choiceBlock:"),
                              static_cast<OBObject*>(root.get()), false, HXWReviewQuestion::ChoiceBlock()),
              3);
    book.close(root.get());
    RawStore raw(book.storePath());
    EXPECT_EQ(raw.count("RVWReviewResponse", quiz.single->questionID()), 0);
    EXPECT_EQ(raw.count("RVWReviewResponse", quiz.unknown->questionID()), 0);
    // The picks in the loop made one record and then reused it, despite five different answers.
    EXPECT_EQ(raw.count("RVWReviewResponse", quiz.multiple->questionID()), 1);
}

// Fixes the clock so the dates can be compared exactly, and uses an identifier full of characters
// that SQL, format strings or pattern matching would treat specially.
TEST(HXDocumentRoot_RVWReviewResponseController, ATemporaryLookupNeverCreatesAndAMainOneCreatesOnce) {
    HXWReviewTestBook book;
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(1000));
    Ref<HXDocumentRoot> root = book.open();
    // Identifiers are bound as values: quotes, format directives and wildcards match only themselves.
    const std::string odd = "rwiqd:G'\" OR 1=1 --:%@%s*?:0";
    Ref<OBManagedObjectContext> temporary = newTemporateReviewResponseMOC(root.get());
    ASSERT_TRUE(temporary);
    EXPECT_FALSE(responseForQuestionID_temporaryMOC(root.get(), odd, temporary.get()));
    EXPECT_FALSE(root->moc().get() == temporary.get());
    // No pending change in the main context means the temporary lookup did not prepare a record
    // there for some later save to write.
    EXPECT_FALSE(obCast<OBManagedObjectContext>(root->moc())->hasChanges());

    Ref<RVWReviewResponse> made = responseForQuestionID(root.get(), odd);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->uniqueID(), odd);
    EXPECT_EQ(made->creationDate().timeIntervalSinceReferenceDate(), 1000);
    EXPECT_EQ(made->modificationDate().timeIntervalSinceReferenceDate(), 1000);
    EXPECT_EQ(responseForQuestionID(root.get(), odd), made) << "found, not made again";
    // Differs from the stored identifier in its last character alone. Were the text spliced into a
    // query, its OR 1=1 could match the one record there is.
    EXPECT_FALSE(p_fetchResponseForQuestionID_moc(root.get(), "rwiqd:G'\" OR 1=1 --:%@%s*?:1", obCast<OBManagedObjectContext>(root->moc()).get()));
    EXPECT_FALSE(p_fetchResponseForQuestionID_moc(root.get(), "*", obCast<OBManagedObjectContext>(root->moc()).get()));
    // A context made after the record reads it from the store, which can succeed only if creation
    // saved at once and did not wait for a first change.
    Ref<OBManagedObjectContext> later = newTemporateReviewResponseMOC(root.get());
    EXPECT_TRUE(responseForQuestionID_temporaryMOC(root.get(), odd, later.get())) << "committed at creation";
    EXPECT_FALSE(p_reviewWidgetDataForResponse(root.get(), made.get()));
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(2000));
    // An empty block is allowed: the modification date still moves from 1000 to 2000, while the
    // creation date stays at 1000.
    mutateResponse_block(root.get(), made.get(), {});
    EXPECT_EQ(made->modificationDate().timeIntervalSinceReferenceDate(), 2000);
    EXPECT_EQ(made->creationDate().timeIntervalSinceReferenceDate(), 1000);
    // The replaced clock is shared beyond this test's objects, so it is put back for the tests
    // that follow.
    OBDate::setNowForTesting(std::nullopt);
    book.close(root.get());
    RawStore raw(book.storePath());
    // The lookups that found nothing, by temporary context or by direct fetch, added no rows.
    EXPECT_EQ(raw.rows("RVWReviewResponse"), 1);
    EXPECT_EQ(raw.count("RVWReviewResponse", odd), 1);
}

// Plants answer states that do not fit their questions and expects them to count as no answer:
// nothing selected, nothing right, and no mark for an index outside the question's choices.
TEST(HXDocumentRoot_RVWReviewResponseController, AStoreEditedToHostileStatesOpensWithThoseQuestionsEmpty) {
    HXWReviewTestBook book;
    Quiz quiz;
    Ref<HXWReviewQuestion> more = hxwReviewTestQuestion(quiz.context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 1});
    Ref<HXWReviewQuestion> bytes = hxwReviewTestQuestion(quiz.context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 1});
    Ref<HXWReviewQuestion> padded = hxwReviewTestQuestion(quiz.context.get(), HXWReviewQuestionTypeMultipleChoice, {1, 1});
    // These three questions are not part of the quiz's info, so they get identifiers of their own;
    // the edits below find rows by identifier and must hit one each.
    more->setQuestionID("rwiqd:G:w1:8");
    bytes->setQuestionID("rwiqd:G:w1:9");
    padded->setQuestionID("rwiqd:G:w1:10");
    const std::vector<HXWReviewQuestion*> questions = {quiz.multiple.get(), quiz.targets.get(), quiz.single.get(),
                                                       more.get(),          bytes.get(),         padded.get()};
    {
        Ref<HXDocumentRoot> root = book.open();
        // Gives each question a row for setAnswerState to update. The picked answer itself does
        // not matter, even for the targets question, since it is overwritten.
        for (HXWReviewQuestion* question : questions) pick(root.get(), question, {0});
        book.close(root.get());
    }
    {
        RawStore raw(book.storePath());
        Ref<RVWReviewMatchingAnswerState> longMap = RVWReviewMatchingAnswerState::make();
        // Five entries against the three placards of the targets question; the first three alone
        // would be a valid, fully placed map.
        longMap->setPlacardToTargetMap({0, 1, 2, NF, NF});
        // An index past the choices; a map longer than the placards; a state of another kind; a stored map naming
        // a target past the choices; bytes that are no archive.
        ASSERT_TRUE(raw.setAnswerState(quiz.multiple->questionID(),
                                       archiveOf(RVWReviewMultiChoiceAnswerState::makeWithSelectedChoices(indexes({0, 7})).get())));
        ASSERT_TRUE(raw.setAnswerState(quiz.targets->questionID(), archiveOf(longMap.get())));
        // A matching state stored for a multiple choice question, so the archive can be read but
        // its class is wrong for the question.
        ASSERT_TRUE(raw.setAnswerState(quiz.single->questionID(), archiveOf(longMap.get())));
        // The class name is the right one but the selected choices are not usable indexes: one is
        // negative and the other is a string.
        ASSERT_TRUE(raw.setAnswerState(more->questionID(),
                                       forgedStateArchive("RVWReviewMultiChoiceAnswerState", std::string(RVWReviewAnswerStateSelectedChoicesKey),
                                                          OBValue(OBArray{OBValue(int64_t(-1)), OBValue("x")}))));
        // Begins with the signature of a binary property list, so a look at the first bytes alone
        // would accept it.
        ASSERT_TRUE(raw.setAnswerState(bytes->questionID(), OBData::fromString("bplist00 not really")));
        // A right answer carried in an archive longer than any state could be.
        OBDictionary bulky;
        bulky.set(std::string(RVWReviewAnswerStateSelectedChoicesKey), OBValue(OBArray{OBValue(int64_t(0)), OBValue(int64_t(1))}));
        // The padding by itself is as long as the longest archive accepted, so with the choices
        // and keys around it the whole must exceed the limit.
        bulky.set("padding", OBValue(std::string(RVWReviewAnswerStateMaximumArchiveLength, 'x')));
        const OBData padding = forgedStateArchive("RVWReviewMultiChoiceAnswerState", bulky);
        // Confirms that the archive decodes to a real selection when no limit is applied; what
        // makes the question come out empty is then its length and not a mistake in the forged
        // bytes.
        ASSERT_TRUE(unarchived<RVWReviewMultiChoiceAnswerState>(padding)->hasUserSelected()) << "it reads, unbounded";
        ASSERT_TRUE(raw.setAnswerState(padded->questionID(), padding));
    }
    Ref<HXDocumentRoot> root = book.open();
    for (HXWReviewQuestion* question : questions) {
        Ref<RVWReviewAnswerState> state = storedAnswer(root.get(), question);
        // Both outcomes count as empty: no state, or a state in which nothing is selected.
        EXPECT_TRUE(!state || !state->hasUserSelected()) << question->questionID();
        std::vector<std::pair<uint64_t, int64_t>> marks;
        // Scoring is switched on, so the path that writes to the record is also run with these
        // states.
        const int64_t result = question->evaluateAnswerWithResponseController_updateScore_choiceBlock(
            root.get(), true, [&](uint64_t index, HXWReviewChoiceState mark) { marks.emplace_back(index, mark); });
        EXPECT_EQ(result, HXWReviewQuestionStateNoneRight) << question->questionID();
        for (const auto& [index, mark] : marks) {
            EXPECT_EQ(mark, HXWReviewChoiceStateMissing) << question->questionID();
            // An index at or past the choice count would send the page to a choice that does not
            // exist; NF is allowed as the value for no choice.
            EXPECT_TRUE(index < question->choiceCount() || index == NF) << question->questionID();
        }
    }
    // The store's own copy of each is still whole, only never believed.
    EXPECT_TRUE(responseForQuestionID(root.get(), quiz.single->questionID())->answerState());
    book.close(root.get());
}

// Makes the database refuse updates for a while, to show that a failed commit loses nothing and
// that a later one carries the change along.
TEST(HXDocumentRoot_RVWReviewResponseController, AFailedSaveIsReportedAndKeepsTheChangeForTheNextCommit) {
    HXWReviewTestBook book;
    Quiz quiz;
    Ref<HXDocumentRoot> root = book.open();
    // The record has to be inserted before the trigger exists: the trigger acts on UPDATE, and it
    // is the change to an existing row that must fail.
    pick(root.get(), quiz.multiple.get(), {0});
    RawStore raw(book.storePath());
    // RAISE(ABORT) undoes the statement and returns an error to the book's own connection, which
    // stands in for a disk that cannot be written.
    ASSERT_TRUE(raw.exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"RVWReviewResponse\" BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    Ref<RVWReviewResponse> response = responseForQuestionID(root.get(), quiz.multiple->questionID());
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(mutateResponse_block(root.get(), response.get(), [&] { response->setUserHasCheckedAnswer(true); }));
        EXPECT_TRUE(capture.contains("Error saving user data:"));
    }
    EXPECT_TRUE(response->userHasCheckedAnswer()) << "the change stays in memory";
    EXPECT_TRUE(obCast<OBManagedObjectContext>(root->moc())->hasChanges());
    ASSERT_TRUE(raw.exec("DROP TRIGGER refuse;"));
    // The block is empty, so the checked mark found after reopening can only be the one left
    // pending by the failed save.
    EXPECT_TRUE(mutateResponse_block(root.get(), response.get(), {})) << "the next commit takes it";
    book.close(root.get());
    Ref<HXDocumentRoot> again = book.open();
    EXPECT_TRUE(responseForQuestionID(again.get(), quiz.multiple->questionID())->userHasCheckedAnswer());
    book.close(again.get());
}

// Plants a second record for one question and expects a plain lookup to report it, keep the
// earlier record and delete the other.
TEST(HXDocumentRoot_RVWReviewResponseController, RecordsTwoRunsMadeForOneQuestionBecomeOne) {
    HXWReviewTestBook book;
    Quiz quiz;
    const std::string id = quiz.multiple->questionID();
    {
        Ref<HXDocumentRoot> root = book.open();
        pick(root.get(), quiz.multiple.get(), {0, 2});
        check(root.get(), quiz.multiple.get());
        book.close(root.get());
    }
    {
        // Another run's record of the same question, made later, as a restored backup or a second window leaves it.
        RawStore raw(book.storePath());
        // Copies the single row under key 1000 with both dates 60 seconds later, unchecked and
        // without answer or scores. Those differences show below which of the two was kept.
        ASSERT_TRUE(raw.exec("INSERT INTO \"RVWReviewResponse\" (\"Z_PK\", \"Z_OPT\", \"uniqueID\", \"creationDate\", \"modificationDate\", "
                             "\"userHasCheckedAnswer\") SELECT 1000, 1, \"uniqueID\", \"creationDate\" + 60, \"modificationDate\" + 60, 0 "
                             "FROM \"RVWReviewResponse\";"));
        // The store takes new keys from this table; raising the maximum to 1000 keeps a later
        // insert from running into the planted row.
        ASSERT_TRUE(raw.exec("UPDATE \"OB_PRIMARYKEY\" SET \"Z_MAX\" = 1000 WHERE \"Z_ENTITY\" = 'RVWReviewResponse';"));
        ASSERT_EQ(raw.count("RVWReviewResponse", id), 2);
    }
    Ref<HXDocumentRoot> root = book.open();
    {
        OBAssertionCapture capture;
        Ref<RVWReviewResponse> kept = responseForQuestionID(root.get(), id);
        ASSERT_TRUE(kept);
        // The duplicate is reported, yet the lookup still returns a usable record.
        EXPECT_TRUE(capture.contains("Retrieved multiple responses for questionID " + id + "."));
        EXPECT_TRUE(kept->userHasCheckedAnswer()) << "the first record is the one kept";
        EXPECT_EQ(kept->firstTimeScore(), 1.0);
    }
    book.close(root.get());
    RawStore raw(book.storePath());
    // Counted after closing, so the surplus row is gone from the file and not just hidden in
    // memory.
    EXPECT_EQ(raw.count("RVWReviewResponse", id), 1);
}

// Covers the widget's record from first lookup to removal, the reports for absent arguments, and
// both controllers on a document root that was never opened.
TEST(HXDocumentRoot_RVWReviewWidgetDataController, TheWidgetsRecordHoldsItsPageAndMissingArgumentsAreReported) {
    HXWReviewTestBook book;
    Quiz quiz;
    Ref<HXDocumentRoot> root = book.open();
    Ref<OBManagedObjectContext> temporary = newTemporaryReviewDataMOC(root.get());
    // The temporary lookup comes first, while no record exists; the main one below then has to
    // make it, starting at page 0.
    EXPECT_FALSE(reviewWidgetDataForWidgetID_temporaryMOC(root.get(), quiz.info->reviewID(), temporary.get()));
    Ref<RVWReviewWidgetData> data = obSend<Ref<RVWReviewWidgetData>>(root.get(), obSel("reviewWidgetDataForWidgetID:"), quiz.info->reviewID());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->currentPage(), 0);
    EXPECT_EQ(data->uniqueID(), "rwi:G:w1");
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(p_fetchReviewWidgetDataForWidgetID_moc(root.get(), "", obCast<OBManagedObjectContext>(root->moc()).get()));
        EXPECT_FALSE(p_fetchReviewWidgetDataForWidgetID_moc(root.get(), quiz.info->reviewID(), nullptr));
        EXPECT_FALSE(p_reviewEntityWithMOC(root.get(), nullptr));
        const std::vector<OBAssertionReport> reports = capture.reports();
        // An ASSERT, because the lines below index into the reports. The first comes from the
        // fetch function's own identifier check, the other two from the shared record store.
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0].message, "invalid nil value for 'widgetID'");
        // The expected line numbers and file name are constants passed along by the controller,
        // not positions in its source, so they stay the same when code there moves.
        EXPECT_EQ(reports[0].line, 101);
        EXPECT_EQ(reports[1].message, "invalid nil value for 'moc'");
        EXPECT_EQ(reports[1].line, 100);
        EXPECT_EQ(reports[2].line, 51);
        EXPECT_EQ(reports[2].file, "Classes/Widgets/Review/RVWReviewWidgetDataController");
    }
    ASSERT_TRUE(p_reviewEntityWithMOC(root.get(), obCast<OBManagedObjectContext>(root->moc()).get()));
    EXPECT_TRUE(removeReviewWidgetData(root.get(), data.get()));
    // Looks in the main context itself, which must no longer offer the object it has just removed.
    EXPECT_FALSE(p_fetchReviewWidgetDataForWidgetID_moc(root.get(), quiz.info->reviewID(), obCast<OBManagedObjectContext>(root->moc()).get()));
    book.close(root.get());

    // Without a store nothing can be made: reported, and none.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // This root has no store behind it, so a lookup that would otherwise create a record has
    // nowhere to save one and returns none.
    Ref<HXDocumentRoot> unopened = HXDocumentRoot::makeWithContext(context.get());
    OBAssertionCapture capture;
    EXPECT_FALSE(reviewWidgetDataForWidgetID(unopened.get(), "rwi:G:w1"));
    EXPECT_TRUE(capture.contains("Failed to save review widget data."));
    EXPECT_FALSE(responseForQuestionID(unopened.get(), "rwiqd:G:w1:0"));
    EXPECT_TRUE(capture.contains("Failed to save review response data."));
}

// Puts a store written under a model without entities in the book's place; opening the book must
// then add the tables before an answer can be saved.
TEST(HXDocumentRoot_RVWReviewResponseController, AStoreFromBeforeTheReviewRecordsTakesThem) {
    HXWReviewTestBook book;
    Quiz quiz;
    {
        // The book's store as the earlier model, without the review entities, left it.
        Ref<HXDocumentRoot> probe = book.open();
        // Opening and closing once lets the book set up its own storage location, so that just the
        // store files need replacing.
        book.close(probe.get());
        OBFileManager* files = OBFileManager::defaultManager();
        // SQLite keeps its write-ahead log and shared memory beside the database; a log left over
        // from the deleted file must not be paired with the new one.
        for (const char* suffix : {"", "-wal", "-shm"}) files->removeItemAtPath(book.storePath() + suffix);
        Ref<OBManagedObjectModel> earlier = OBManagedObjectModel::make();
        earlier->setVersionIdentifiers({"UserDataManager 1"});
        Ref<OBPersistentStoreCoordinator> coordinator = OBPersistentStoreCoordinator::makeWithManagedObjectModel(earlier);
        Ref<OBError> error;
        // Adding the store creates the file and records the earlier model in it. The scope then
        // ends, which releases the coordinator before the book opens the same path.
        ASSERT_TRUE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", book.storePath(), {}, &error));
    }
    Ref<HXDocumentRoot> root = book.open();
    pick(root.get(), quiz.multiple.get(), {0});
    book.close(root.get());
    Ref<HXDocumentRoot> again = book.open();
    // Read after another reopening, so the answer must have reached the upgraded file.
    EXPECT_TRUE(storedAnswer(again.get(), quiz.multiple.get()));
    book.close(again.get());
}
