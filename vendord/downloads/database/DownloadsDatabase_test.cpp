/*
 * Checks what a commit sets in motion and how the database's queue, its transactions and its
 * opening behave. The fixture supplies the database and seams(), which records the calls made to
 * the pipeline, the controller and the other services. Tests of those calls clear the record, run
 * a write and compare the names and arguments recorded. The remaining tests read the rows back
 * through a fresh session, so they see what was really committed.
 */
#include "vendord/downloads/database/DownloadsDatabase.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using DownloadsDatabaseTest = DownloadsTestFixture;

// Builds the same array value that the recorded calls carry as their argument, so the two can be
// compared directly; the order of the ids counts.
OBValue ids(std::initializer_list<int64_t> list) {
    OBArray values;
    for (int64_t id : list) values.push_back(id);
    return values;
}

// Ids are taken in turn by policy changes, requested restarts and additions, and an id already
// restarted is dropped from the later lists. In the third case policy change {5} and restarts {5,
// 6} give two restart calls, {5} and then {6}; in the second, restart {3} leaves just {4} of the
// additions {3, 4}.
TEST_F(DownloadsDatabaseTest, ACommitHandsThePipelineOnlyWhatItDidNotRestart) {
    struct Case {
        const char* what;
        DownloadIDOrderedSet policyChanged, restarts, additions;
        // One entry for each restart call expected, in the order the calls are made.
        std::vector<OBValue> restartCalls;
        OBValue added;  // null: no add call
    };
    const Case cases[] = {
        {"a policy change restarts, and the download is not also added", {1}, {}, {1, 2}, {ids({1})}, ids({2})},
        {"a requested restart, with no policy change", {}, {3}, {3, 4}, {ids({3})}, ids({4})},
        {"a restart already made for the policy is not requested again", {5}, {5, 6}, {}, {ids({5}), ids({6})}, OBValue()},
        {"nothing to restart", {}, {}, {7}, {}, ids({7})},
    };
    for (const auto& c : cases) {
        // The record runs on from case to case, so without this the earlier calls would be counted
        // again.
        seams()->clearCalls();
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            for (int64_t id : c.policyChanged) transaction->transactionChangeset()->addPolicyChangedDownloadID(id);
            transaction->transactionChangeset()->restartDownloadsInPipelineWithIDs(c.restarts);
            transaction->transactionChangeset()->addDownloadsToPipelineWithIDs(c.additions);
            return true;
        });
        std::vector<OBValue> restarts;
        for (const auto& call : seams()->callsNamed("-[DownloadPipeline restartDownloadsWithIdentifiers:]"))
            restarts.push_back(call.arguments[0]);
        EXPECT_EQ(restarts, c.restartCalls) << c.what;
        auto adds = seams()->callsNamed("-[DownloadPipeline addDownloadsWithIdentifiers:]");
        // An assertion that ends the test, since the argument is read from the first call below. A
        // null value expects no call at all, not a call with an empty list.
        ASSERT_EQ(adds.size(), c.added.isNull() ? 0u : 1u) << c.what;
        if (!adds.empty()) {
            EXPECT_EQ(adds[0].arguments[0], c.added) << c.what;
        }
    }
}

TEST_F(DownloadsDatabaseTest, TheCommitActsOnTheChangesetAndAlwaysTellsTheController) {
    // An empty changeset still reaches the controller; a refused write reaches nobody.
    EXPECT_TRUE(database->modifyUsingTransactionBlock([](DownloadsTransaction*) { return true; }));
    EXPECT_EQ(seams()->callsNamed("-[DownloadController notifyClientsOfChangeset:]").size(), 1u);
    seams()->clearCalls();
    EXPECT_FALSE(database->modifyUsingTransactionBlock([](DownloadsTransaction*) { return false; }));
    // No service is called either, not just the controller.
    EXPECT_TRUE(seams()->calls().empty());

    struct Case {
        const char* what;
        int64_t types;
        // With no value the transaction is given no reason, and the commit has to supply "other"
        // where a restore needs one.
        std::optional<std::string> reason;
        std::vector<std::string> calls;
        // Null where the case makes no restore call, and then no argument is checked.
        OBValue reasonGiven;
    };
    // The first case sets both restore bits and also lists an id, yet expects the single
    // restore-all call.
    const Case cases[] = {
        {"restore all wins over the listed ids", DownloadChangeTypeRestoreAll | DownloadChangeTypeRestorable, std::string("purchase"),
         {"-[StoreDownloadQueue restoreAllRestorableDownloadsWithReason:]"}, "purchase"},
        {"without a reason the restore is \"other\"", DownloadChangeTypeRestorable, std::nullopt,
         {"-[StoreDownloadQueue restoreDownloadsWithIdentifiers:reason:]"}, "other"},
        {"a finish report queues the operation", DownloadChangeTypeFinishReport, std::nullopt, {"-[FinishDownloadsOperation init]"}, OBValue()},
        {"unblocking resets the notification types", DownloadChangeTypeUnblocked, std::nullopt,
         {"-[TilehomeUtility resetEnabledRemoteNotificationTypes]"}, OBValue()},
    };
    for (const auto& c : cases) {
        seams()->clearCalls();
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            transaction->addDownloadChangeTypes(c.types);
            transaction->setRestoreReason(c.reason);
            // Listed in every case, so the change types alone decide: the finish-report and
            // unblocked cases also hold id 4 and still expect no restore.
            transaction->transactionChangeset()->addRestorableDownloadID(4);
            return true;
        });
        std::vector<std::string> names;
        // The controller's call is common to all cases and is checked by itself below, so it is
        // left out of the comparison.
        for (const auto& call : seams()->calls())
            if (call.name != "-[DownloadController notifyClientsOfChangeset:]") names.push_back(call.name);
        EXPECT_EQ(names, c.calls) << c.what;
        if (!c.reasonGiven.isNull()) {
            // The reason is the last argument of both restore calls, whether or not a list of ids
            // comes before it.
            EXPECT_EQ(seams()->calls()[0].arguments.back(), c.reasonGiven) << c.what;
        }
        EXPECT_EQ(seams()->calls().back().name, "-[DownloadController notifyClientsOfChangeset:]") << "the controller is told last";
    }
}

TEST_F(DownloadsDatabaseTest, WorkQueuedFromItsOwnQueueRunsInPlace) {
    // On the database's queue already: the synchronous write runs there and then, and a queued
    // one calls the synchronous form from the queue without waiting for itself.
    bool inner = false;
    // Three levels are nested here: a block on the queue, a read session inside it and a write
    // inside that. If any of the inner calls waited for the queue that the outer block occupies,
    // the test would hang instead of failing.
    database->dispatchBlockSync([&] {
        database->readUsingTransactionBlock([&](DownloadsSession*) {
            inner = bool(database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                return transaction->addDownloads({download(VSDownloadKindEBook)}).has_value();
            }));
        });
        // The block is queued behind the one now running and holds references to this test, so it
        // must have run before the test ends; the empty synchronous block below sees to that.
        database->modifyAsyncUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            return transaction->addDownloads({download(VSDownloadKindEBook)}).has_value();
        });
    });
    EXPECT_TRUE(inner);
    int64_t count = 0;
    database->dispatchBlockSync([] {});  // the queued write has run once this block has
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        count = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)->countOfEntities();
    });
    // One download from the nested write and one from the queued write.
    EXPECT_EQ(count, 2);
}

TEST_F(DownloadsDatabaseTest, TwoClientsAddingAtOnceLoseNothing) {
    constexpr int perClient = 150;
    // Atomic because both client threads may count a failure at the same moment.
    std::atomic<int> failures{0};
    auto client = [&](const char* title) {
        for (int i = 0; i < perClient; ++i)
            if (add({download(VSDownloadKindEBook, {{"title", title}})}).size() != 1) ++failures;
    };
    std::thread first(client, "first"), second(client, "second");
    // Both clients must be done before the rows are read, or the counts would catch them halfway.
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // A set drops duplicates, so two downloads sharing an order key would bring the size below the
    // 300 expected from 2 clients of 150.
    std::set<double> keys;
    std::map<std::string, int> byClient;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)
            ->enumeratePersistentIDsAndProperties_usingBlock({"title", "order_key"}, [&](int64_t, const OBArray& v, bool*) {
                ++byClient[v[0].string()];
                keys.insert(v[1].doubleValue());
            });
    });
    EXPECT_EQ(byClient["first"], perClient);
    EXPECT_EQ(byClient["second"], perClient);
    EXPECT_EQ(keys.size(), size_t(2 * perClient)) << "every download has a place of its own in the queue";
}

TEST_F(DownloadsDatabaseTest, ADownloadWithoutStateReadsAsWaitingWithSingleQuotedSQL) {
    // Tradewell's connections refuse double-quoted string literals: the phase's default works anyway.
    int64_t id = add({download(VSDownloadKindEBook)}).at(0);
    std::string phase;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        phase = DownloadEntity::initWithPersistentID_inDatabase(id, session->database())
                    ->valueForProperty(DownloadEntityPropertyPhaseOrWaiting)
                    .string();
    });
    EXPECT_EQ(phase, VSDownloadPhaseWaiting);
}

TEST_F(DownloadsDatabaseTest, AWriteWhoseCommitFailsAnswersNothingAndTellsNobody) {
    // A deferred foreign key is checked only at COMMIT: the block says yes, the commit fails.
    ASSERT_TRUE(sql()->executeSQL("PRAGMA foreign_keys = ON;"));
    ASSERT_TRUE(sql()->executeSQL("CREATE TABLE parent (id INTEGER PRIMARY KEY);"));
    ASSERT_TRUE(sql()->executeSQL(
        "CREATE TABLE child (parent_id INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);"));
    seams()->clearCalls();
    // The table parent is empty, so the row pointing at 7 is accepted when inserted and breaks the
    // constraint at COMMIT. Both statements succeed, so the block answers true and the null
    // changeset can come only from the failed commit.
    Ref<DownloadsChangeset> changeset = database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        return transaction->addDownloads({download(VSDownloadKindEBook)}).has_value() &&
               transaction->database()->executeSQL("INSERT INTO child (parent_id) VALUES (7);");
    });
    EXPECT_FALSE(changeset);
    EXPECT_TRUE(seams()->callsNamed("-[DownloadController notifyClientsOfChangeset:]").empty());
    // Starts at -1, so a read block that never ran cannot pass for an empty table.
    int64_t count = -1;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        count = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)->countOfEntities();
    });
    // The download was added in the same transaction as the offending row and must be rolled back
    // with it.
    EXPECT_EQ(count, 0);
}

TEST_F(DownloadsDatabaseTest, ADamagedUpdatesFileIsStartedAgainWithoutEmptyingTheDownloads) {
    add({download(VSDownloadKindEBook)});
    // Lets go of the fixture's database before its attached file is overwritten, so that the test
    // does not keep the old connection in use.
    database = nullptr;
    // A run of 'x' has no SQLite header, so the file is refused as not being a database. The
    // stream is a temporary and closes at the end of this statement, which puts the bytes in the
    // file before it is opened again.
    std::ofstream(VSSoftwareUpdatesDatabaseSchema::databasePath(), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');

    // Opening again at the same path goes through the whole preparation of a connection, including
    // attaching the updates database.
    database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
    int64_t count = 0;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        count = DownloadEntity::queryWithDatabase_predicate(session->database(), nullptr)->countOfEntities();
    });
    EXPECT_EQ(count, 1) << "only the updates file was damaged";
    bool attached = false;
    database->readUpdatesUsingTransactionBlock([&](VSSoftwareUpdatesSession*) {
        // The statement names the attached schema, so it fails to prepare when nothing is attached
        // as software_updates_db.
        attached = database->database()->executeSQL("SELECT COUNT(*) FROM software_updates_db.sqlite_master;");
    });
    EXPECT_TRUE(attached) << "the updates file is attached again, empty";
}

}  // namespace
