/*
 * Runs add, insert, move, reset, pause, finish and rewrite operations on a download queue held in
 * an SQLite file, then checks three places for their effects: the rows, the transaction's
 * changeset and the calls recorded by the fixture's seams. A test usually adds downloads first,
 * makes one change inside a modify block, keeps the changeset from that block, and reads the
 * columns back in a separate read block. The tests that need rows the API would not produce, or
 * want to see the stored table itself, open the same database path directly with SQL. Table-driven
 * tests run their cases against one database, so rows from earlier cases stay there unless the
 * loop deletes them.
 */
#include "vendord/downloads/database/DownloadsTransaction.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadApplicationIdentifierEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/TransactionEntity.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Adds short read and write helpers to the fixture. Each helper opens its own transaction block,
// so a value read after a write comes from a later block than the one that wrote it.
class DownloadsTransactionTest : public DownloadsTestFixture {
protected:
    // Returns the order keys in the order of the given ids, not sorted, so a caller can compare
    // position by position with the ids it passed.
    std::vector<double> keysOf(const std::vector<int64_t>& ids) {
        std::vector<double> keys;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            for (int64_t id : ids)
                keys.push_back(DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty("order_key").doubleValue());
        });
        return keys;
    }
    // Reads one property of one row. The value is copied to a local outside the block because the
    // session is only handed to the block. Dotted names such as download_state.phase reach values
    // kept in a joined table.
    OBValue column(int64_t id, const char* property) {
        OBValue value;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            value = DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty(property);
        });
        return value;
    }
    // A download with the values written after it was added.
    int64_t addInState(const OBDictionary& state) {
        // The state is written in a second step, after the ordinary add, so a test can give the
        // row a phase or blocked reason without passing through the operation that normally sets
        // it.
        int64_t id = add({download(VSDownloadKindEBook)}).front();
        // The block's result decides whether the change is kept. An empty state returns true at
        // once and skips the write, while a failed write returns false.
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            return state.empty() || DownloadEntity::initWithPersistentID_inDatabase(id, t->database())->setValuesWithDictionary(state);
        });
        return id;
    }
    // Runs a block that has no result of its own and reports success for it. A test that wants the
    // change undone must call modifyUsingTransactionBlock itself and return false, as the id test
    // does near its end.
    template <class Block>
    void write(Block block) {
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            block(t);
            return true;
        });
    }
};

// A difference in size ends this helper before the loop can index past the shorter vector, but the
// calling test goes on. The tolerance is needed because keys such as 300 + 100/3 have no exact
// double.
void expectKeys(const std::vector<double>& keys, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(keys.size(), expected.size()) << what;
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_NEAR(keys[i], expected[i], 1e-9) << what;
}

// Pins the arithmetic for new order keys. Keys split the gap between two neighbours evenly; with
// no lower neighbour the gap starts at 0, and with no upper neighbour it ends 100 above the last
// key.
TEST_F(DownloadsTransactionTest, NewKeysFallBetweenTheirNeighbours) {
    auto first = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    expectKeys(keysOf(first), {100, 200, 300}, "three added to an empty queue");
    std::vector<int64_t> before, after;
    // The neighbours are 0 and 100, so one new key lands in the middle, at 50.
    write([&](DownloadsTransaction* t) { before = t->insertDownloads_beforeDownloadWithID({download(VSDownloadKindEBook)}, first[0])->ids(); });
    expectKeys(keysOf(before), {50}, "before the first, nothing before it");
    write([&](DownloadsTransaction* t) {
        // Two downloads cut the gap from 300 to 400 into three parts, which gives 333.33 and
        // 366.67.
        after = t->insertDownloads_afterDownloadWithID({download(VSDownloadKindEBook), download(VSDownloadKindEBook)}, first[2])->ids();
    });
    expectKeys(keysOf(after), {300 + 100.0 / 3, 300 + 200.0 / 3}, "two after the last");
    // The last key is now 366.67, so the gap reaches to 466.67 and the moved download takes its
    // middle, 416.67.
    write([&](DownloadsTransaction* t) { EXPECT_TRUE(t->moveDownloadWithID_afterDownloadWithID(first[0], after[1])); });
    expectKeys(keysOf({first[0]}), {300 + 200.0 / 3 + 50}, "moved after the last");
    // No download has id 999. A move then returns false and leaves the key alone, whereas the
    // insert below still goes ahead and puts its download at the end.
    write([&](DownloadsTransaction* t) { EXPECT_FALSE(t->moveDownloadWithID_beforeDownloadWithID(first[1], 999)); });
    expectKeys(keysOf({first[1]}), {200}, "a move next to no download changes nothing");
    std::vector<int64_t> missing;
    write([&](DownloadsTransaction* t) { missing = t->insertDownloads_afterDownloadWithID({download(VSDownloadKindEBook)}, 999)->ids(); });
    // The highest key is 416.67, the one given by the move, and a plain append adds 100 to it:
    // 516.67.
    expectKeys(keysOf(missing), {300 + 200.0 / 3 + 150}, "inserted next to no download: at the end");
}

// Inserting again and again before the same download halves the remaining gap each time. A gap of
// 100 below a key near 100 is used up after roughly fifty halvings of a double, so a thousand
// inserts pass only if keys are spread out again on the way.
TEST_F(DownloadsTransactionTest, AThousandInsertsBeforeOneDownloadKeepDistinctKeysInTheirOrder) {
    struct Case {
        const char* what;
        size_t queued;  // added first, 100 apart
        size_t next;    // the one inserted before
    };
    for (auto c : {Case{"alone in the queue", 1, 0}, Case{"amid others", 10, 4}}) {
        // The cases share one database. Without the delete, rows of the first case would appear in
        // the order and the count of the second, and its keys would not start at 100.
        OBTestSQLiteFile(DownloadDatabaseSchema::databasePath()).exec("DELETE FROM download");
        std::vector<Ref<Download>> queued;
        for (size_t i = 0; i < c.queued; ++i) queued.push_back(download(VSDownloadKindEBook));
        auto ids = add(queued);
        // With ten queued and next at 4, the expected order is the first four, then the thousand
        // inserts in the order they were made, then the remaining six starting with the target.
        std::vector<int64_t> expected(ids.begin(), ids.begin() + c.next);
        write([&](DownloadsTransaction* t) {
            // All the inserts run in one transaction, so each has to see the keys, and any
            // respacing, left by the one before it.
            for (int i = 0; i < 1000; ++i)
                expected.push_back(t->insertDownloads_beforeDownloadWithID({download(VSDownloadKindEBook)}, ids[c.next])->ids()[0]);
        });
        expected.insert(expected.end(), ids.begin() + c.next, ids.end());

        OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath(), true);
        std::vector<int64_t> order;
        // Sorting by pid after order_key makes the result definite even for equal keys.
        for (const auto& row : file.rows("SELECT pid FROM download ORDER BY order_key, pid")) order.push_back(std::stoll(row[0]));
        EXPECT_EQ(order, expected) << c.what;
        // Equal keys could hide behind the pid tie-break above, so the number of distinct keys is
        // checked separately: 1001 in the first case and 1010 in the second.
        EXPECT_EQ(file.value("SELECT COUNT(DISTINCT order_key) FROM download"), std::to_string(c.queued + 1000)) << c.what;
        // Respacing has to stay local. The front download of the ten is several places away from
        // the target and must still have its original 100.
        if (c.next > 0) expectKeys(keysOf({ids.front()}), {100}, "a download far from the gap keeps its key");
    }
}

// Downloads of the same bundle share one application identifier row, and ids for new bundles count
// up from 1000.
TEST_F(DownloadsTransactionTest, EffectiveClientsAreSharedPerBundleAndStartAtOneThousand) {
    // The fourth bundle already has a seed row with id 3, so it gets no new one. The last carries
    // 31 bytes of token data, one short of the 32 that an audit token takes, and ends with an
    // effective client of 0.
    auto ids = add({download(VSDownloadKindEBook, {{"client_id", "com.example.reader"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.example.reader"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.example.other"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.orivane.Folians"}}),
                    download(VSDownloadKindEBook, {{"client_id", "com.example.token"}, {"override_audit_token_data", OBData(std::string(31, 'x').data(), 31)}})});
    std::vector<int64_t> clients;
    for (int64_t id : ids) clients.push_back(column(id, "effective_client_id").longLongValue());
    EXPECT_EQ(clients, (std::vector<int64_t>{1000, 1000, 1001, 3, 0}));
    int64_t rows = 0;
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        rows = DownloadApplicationIdentifierEntity::queryWithDatabase_predicate(s->database(), nullptr)->countOfEntities();
    });
    // Two new rows come from the reader and other bundles. The download with the short token adds
    // none, or the count would be 8.
    EXPECT_EQ(rows, 7) << "five seed rows and one per new bundle";
    // The dotted name follows the link from the download to its identifier row, which shows that
    // the id stored above leads back to the right bundle.
    EXPECT_EQ(column(ids[0], "application_id.bundle_id").string(), "com.example.reader");
}

// Adding a download also creates a transaction row whose type depends on the download: 1 for the
// application, 2 for the automatic update and 0 for the book.
TEST_F(DownloadsTransactionTest, EveryDownloadGetsAnInstallTransactionAndApplicationsAPlaceholder) {
    auto ids = add({download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.app"}}),
                    download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.update"}, {"is_automatic", 2}}),
                    download(VSDownloadKindEBook)});
    std::vector<int64_t> types;
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        // Goes from the download to its transaction by transaction_id, then reads the type there.
        // Both lookups use the same session, so they see the same state.
        for (int64_t id : ids) {
            int64_t transaction = DownloadEntity::initWithPersistentID_inDatabase(id, s->database())->valueForProperty("transaction_id").longLongValue();
            types.push_back(TransactionEntity::initWithPersistentID_inDatabase(transaction, s->database())->valueForProperty("type").longLongValue());
        }
    });
    EXPECT_EQ(types, (std::vector<int64_t>{1, 2, 0}));
    auto workspace = seams()->callsNamed("-[ApplicationWorkspace applyWorkspaceChanges:]");
    // These checks stop the test on failure, since the lines below index into the call and its
    // changes. One call is expected for the whole add, not one per download.
    ASSERT_EQ(workspace.size(), 1u);
    ASSERT_EQ(workspace[0].arguments[0].count(), 1u) << "the automatic update gets no placeholder";
    auto change = workspace[0].arguments[0][0].objectAs<ApplicationWorkspaceChange>();
    EXPECT_EQ(change->changeType(), ApplicationWorkspaceChangeTypeAddPlaceholder);
    EXPECT_EQ(change->applicationHandle()->bundleID(), "com.example.app");
}

// A finished download and an unknown id are refused with different error codes, 137 and 108.
TEST_F(DownloadsTransactionTest, PrioritisingNeedsALiveDownload) {
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        DownloadEntity::initWithPersistentID_inDatabase(ids[1], s->database())->setValue_forProperty(std::string(VSDownloadPhaseFinished), "download_state.phase");
    });
    struct Case {
        int64_t id;
        int64_t code;  // 0: it works
    };
    // The two refusals run before the success. That lets the counts at the end show that neither
    // of them raised a priority or reached the pipeline.
    for (auto c : {Case{ids[1], 137}, Case{999, 108}, Case{ids[0], 0}}) {
        Ref<OBError> error;
        bool done = false;
        // The second id is 0 here, so no download is named to go above.
        write([&](DownloadsTransaction* t) { done = t->prioritizeDownloadWithID_aboveDownloadWithID_error(c.id, 0, &error); });
        EXPECT_EQ(done, c.code == 0);
        EXPECT_EQ(error ? error->code() : 0, c.code);
    }
    EXPECT_EQ(column(ids[1], "priority").longLongValue(), 0) << "a finished download keeps its priority";
    EXPECT_EQ(column(ids[0], "priority").longLongValue(), 1);
    EXPECT_EQ(seams()->callsNamed("-[DownloadPipeline prioritizeDownloadWithIdentifier:]").size(), 1u);
}

// The two downloads of the named client move ahead of the first one, yet keep their order relative
// to each other. Only comparisons are checked, so the key values are free to change.
TEST_F(DownloadsTransactionTest, AClientsDownloadsOfAKindGoBeforeThoseOfOthers) {
    auto ids = add({download(VSDownloadKindKiosklyContent, {{"client_id", "other"}}),
                    download(VSDownloadKindKiosklyContent, {{"client_id", "mine"}}),
                    download(VSDownloadKindKiosklyContent, {{"client_id", "mine"}})});
    write([&](DownloadsTransaction* t) { EXPECT_TRUE(t->prioritizeDownloadsWithKind_clientID(std::string(VSDownloadKindKiosklyContent), "mine")); });
    auto keys = keysOf(ids);
    EXPECT_LT(keys[1], keys[0]);
    EXPECT_LT(keys[2], keys[0]);
    EXPECT_LT(keys[1], keys[2]);
}


// A download in a given state, and what the state changes make of it.
struct StateCase {
    const char* what;
    OBDictionary state;  // written before the change
};

// Each case gives a starting state and what a reset makes of it. A download that is waiting,
// unblocked and not automatic is left alone and the call returns false.
TEST_F(DownloadsTransactionTest, AResetTakesOnlyStoppedBlockedOrAutomaticPrivateDownloads) {
    const std::string phase(DownloadEntityPropertyPhase);
    struct Case {
        // The two automatic private cases differ in phase. The failed one keeps is_automatic at 1,
        // while the waiting one becomes a user download with is_automatic 0 and is given a policy.
        StateCase given;
        bool reset;
        int64_t automaticAfter;  // is_automatic after the reset
        bool restorable;
        bool newPolicy;
    };
    const Case cases[] = {
        {{"waiting", {}}, false, 0, false, false},
        {{"failed, automatic and private: stays so", {{phase, std::string(VSDownloadPhaseFailed)}, {"is_automatic", 1}, {"is_private", 1}}},
         true, 1, false, false},
        {{"waiting, automatic and private: a user download", {{"is_automatic", 1}, {"is_private", 1}}}, true, 0, false, true},
        {{"blocked", {{"download_state.blocked_reason", 2}}}, true, 0, false, false},
        {{"paused with restore state 2", {{phase, std::string(VSDownloadPhasePaused)}, {"download_state.restore_state", 2}}}, true, 0, true, false},
    };
    for (const auto& c : cases) {
        int64_t id = addInState(c.given.state);
        Ref<DownloadsChangeset> changes;
        bool reset = false;
        write([&](DownloadsTransaction* t) {
            DownloadIDOrderedSet ids;
            ids.add(id);
            reset = t->resetDownloadsWithIdentifiers(ids);
            // The changeset is taken inside the block, and the reference keeps it alive for the
            // checks that follow it.
            changes = t->changeset();
        });
        EXPECT_EQ(reset, c.reset) << c.given.what;
        // A reset download has to be listed for the pipeline, and one that was not reset must not
        // be.
        EXPECT_EQ(changes->pipelineAdditions().contains(id), c.reset) << c.given.what;
        EXPECT_EQ(column(id, "is_automatic").longLongValue(), c.automaticAfter) << c.given.what;
        EXPECT_EQ(changes->restorableDownloadIDs().contains(id), c.restorable) << c.given.what;
        // The restorable ids and the change type bit have to agree, so both are checked against
        // the same expectation.
        EXPECT_EQ(bool(changes->downloadChangeTypes() & DownloadChangeTypeRestorable), c.restorable) << c.given.what;
        // The four cases that expect no policy show that adding a download does not set one by
        // itself, so a nonzero id here comes from the reset.
        EXPECT_EQ(column(id, "policy_id").longLongValue() != 0, c.newPolicy) << c.given.what;
        if (c.reset) {
            EXPECT_EQ(column(id, DownloadEntityPropertyPhaseOrWaiting.data()).stringValue(), VSDownloadPhaseWaiting) << c.given.what;
        }
    }
}

// Pausing a single download names the changed properties in the changeset; pausing two leaves that
// value unset.
TEST_F(DownloadsTransactionTest, PausingOneSaysWhichPropertyChangedAndStopsThePipeline) {
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    for (size_t count : {1, 2}) {
        DownloadIDOrderedSet pausing;
        // A count of 1 picks ids[0] and a count of 2 picks ids[1] and ids[2]. No download is
        // paused twice, and after both rounds all three are paused.
        for (size_t i = 0; i < count; ++i) pausing.add(ids[i + (count == 2 ? 1 : 0)]);
        Ref<DownloadsChangeset> changes;
        write([&](DownloadsTransaction* t) {
            EXPECT_TRUE(t->pauseDownloadsWithIdentifiers(pausing));
            changes = t->changeset();
        });
        EXPECT_EQ(changes->changedDownloadProperties().has_value(), count == 1) << count;
        auto stops = seams()->callsNamed("-[DownloadPipeline stopDownloadsWithIdentifiers:reason:]");
        ASSERT_FALSE(stops.empty());
        // Recorded calls pile up over the rounds, so the last one belongs to this round. Pausing
        // passes reason 1, where finishing passes 0.
        EXPECT_EQ(stops.back().arguments, (OBArray{DownloadsIDsValue(pausing), int64_t(1)}));
    }
    for (int64_t id : ids) EXPECT_EQ(column(id, "download_state.phase").stringValue(), VSDownloadPhasePaused);
}

// Only blocked reason 1 in the waiting phase is cleared. An empty client set stands for every
// client; otherwise the download's client has to be in the set.
TEST_F(DownloadsTransactionTest, UnblockingTakesWaitingDownloadsBlockedForTheBackground) {
    const std::string phase(DownloadEntityPropertyPhase);
    struct Case {
        StateCase given;
        std::set<std::string> clients;
        int64_t blockedAfter;
    };
    const Case cases[] = {
        {{"blocked 1, waiting, every client", {{"download_state.blocked_reason", 1}}}, {}, 0},
        {{"blocked 2", {{"download_state.blocked_reason", 2}}}, {}, 2},
        {{"blocked 1, paused", {{"download_state.blocked_reason", 1}, {phase, std::string(VSDownloadPhasePaused)}}}, {}, 1},
        {{"blocked 1, another client named", {{"download_state.blocked_reason", 1}, {"client_id", "com.orivane.reader"}}}, {"other"}, 1},
        {{"blocked 1, its client named", {{"download_state.blocked_reason", 1}, {"client_id", "com.orivane.reader"}}}, {"com.orivane.reader"}, 0},
    };
    for (const auto& c : cases) {
        int64_t id = addInState(c.given.state);
        // The call returns true even when nothing qualifies, as in the case with reason 2, so the
        // result says nothing about how many rows changed.
        write([&](DownloadsTransaction* t) { EXPECT_TRUE(t->unblockDownloadsWithClientIdentifiers(c.clients)); });
        EXPECT_EQ(column(id, "download_state.blocked_reason").longLongValue(), c.blockedAfter) << c.given.what;
    }
}

// A download goes away with its manager only if no other manager holds it.
TEST_F(DownloadsTransactionTest, DeletingAManagerKeepsTheDownloadsAnotherHolds) {
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    ASSERT_TRUE(file.exec("INSERT INTO persistent_manager (pid, client_id, persistence_id) VALUES (1, 'a', 'queue'), (2, 'b', 'queue')"));
    // Manager 1 holds both downloads and manager 2 holds just the second. Deleting manager 1
    // therefore removes the first download and leaves the second.
    ASSERT_TRUE(file.exec("INSERT INTO persistent_download (download_id, manager_id) VALUES (" + std::to_string(ids[0]) + ", 1), (" +
                          std::to_string(ids[1]) + ", 1), (" + std::to_string(ids[1]) + ", 2)"));
    write([&](DownloadsTransaction* t) {
        // Client and persistence id must both match. Client a exists, but not with the name other,
        // so this call returns false and deletes nothing.
        EXPECT_FALSE(t->deletePersistentDownloadManagerWithClientID_persistenceID("a", "other"));
        EXPECT_TRUE(t->deletePersistentDownloadManagerWithClientID_persistenceID("a", "queue"));
    });
    EXPECT_EQ(file.rows("SELECT pid FROM download"), (std::vector<std::vector<std::string>>{{std::to_string(ids[1])}}));
    EXPECT_EQ(file.rows("SELECT pid FROM persistent_manager"), (std::vector<std::vector<std::string>>{{"2"}}));
}

// Finishing a set removes its rows and makes one pipeline stop that carries all the ids, with
// reason 0.
TEST_F(DownloadsTransactionTest, FinishingSeveralStopsThemTogether) {
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    DownloadIDOrderedSet both;
    for (int64_t id : ids) both.add(id);
    write([&](DownloadsTransaction* t) { EXPECT_TRUE(t->finishDownloadsWithIdentifiers_finalPhase(both, VSDownloadPhaseCanceled)); });
    auto stops = seams()->callsNamed("-[DownloadPipeline stopDownloadsWithIdentifiers:reason:]");
    ASSERT_EQ(stops.size(), 1u) << "one stop for the set, none per download";
    EXPECT_EQ(stops[0].arguments, (OBArray{DownloadsIDsValue(both), int64_t(0)}));
    EXPECT_TRUE(OBTestSQLiteFile(DownloadDatabaseSchema::databasePath()).rows("SELECT pid FROM download").empty());
}

TEST_F(DownloadsTransactionTest, DivertingNeedsTheDownload) {
    int64_t id = add({download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.app"}})}).front();
    Ref<DownloadsChangeset> changes;
    write([&](DownloadsTransaction* t) {
        // The job id is 2 to the power 40, too large for 32 bits, so a narrower column or
        // conversion would show. The cast comes first because shifting a plain int that far is
        // undefined.
        t->divertDownloadID_toJobID(id, int64_t(1) << 40);
        t->divertDownloadID_toJobID(id + 100, 7);
        changes = t->changeset();
    });
    EXPECT_EQ(column(id, "diverted_job_id").longLongValue(), int64_t(1) << 40);
    EXPECT_TRUE(column(id, "is_diverted").boolValue());
    // Comparing the whole set, rather than looking for one id, is what shows that id + 100 was not
    // recorded.
    EXPECT_EQ(changes->updatedDownloadIDs(), (std::set<int64_t>{id})) << "the missing download leaves no trace";
    EXPECT_TRUE(changes->downloadChangeTypes() & DownloadChangeTypeUpdated);
}

// The cases depend on their order, as they work on one row. The first stores a policy, the next
// three must leave that policy in place, and the last removes it.
TEST_F(DownloadsTransactionTest, APolicyIsSetOnlyFromArchivedPolicyData) {
    auto policy = VSDownloadPolicy::initWithDownloadKind_URLBagType(std::string(VSDownloadKindEBook), 3);
    const OBData archived = *policy->copyArchivedData();
    // A well-formed archive whose root is a dictionary instead of a policy. It separates the check
    // of the class from the check that the bytes can be decoded at all.
    const OBData dictionary = OBKeyedArchiver::archivedDataWithRootObject(OBValue(OBDictionary{{"URLBagType", int64_t(3)}}));
    struct Case {
        const char* what;
        OBValue value;
        bool changes;     // the row's policy and the changeset change
        bool hasPolicy;   // a policy id afterwards
    };
    const Case cases[] = {
        {"an archived policy", OBValue(archived), true, true},
        {"another class archived", OBValue(dictionary), false, true},
        {"bytes that are no archive", OBValue(OBData::fromString("junk")), false, true},
        {"a number", OBValue(int64_t(5)), false, true},
        {"null clears it", OBValue(), true, false},
    };
    int64_t id = add({download(VSDownloadKindEBook)}).front();
    for (const auto& c : cases) {
        int64_t before = column(id, "policy_id").longLongValue();
        Ref<DownloadsChangeset> changes;
        write([&](DownloadsTransaction* t) {
            t->setExternalPropertyValues_forDownloadWithID(OBDictionary{{std::string(VSDownloadExternalPropertyPolicy), c.value}}, id);
            changes = t->changeset();
        });
        int64_t after = column(id, "policy_id").longLongValue();
        const auto& changed = changes->policyChangedDownloadIDs();
        // The set of changed ids is optional and may be absent, so it is tested before the lookup.
        // Each write has its own changeset, or the first case would still show in the second.
        EXPECT_EQ(changed && changed->contains(id), c.changes) << c.what;
        EXPECT_EQ(after != 0, c.hasPolicy) << c.what;
        // Comparing with the earlier id matters here: a nonzero id alone would also be found if
        // the policy had been replaced by a new one.
        if (!c.changes) {
            EXPECT_EQ(after, before) << c.what;
        }
    }
}

// A rewrite copies the new values, assets and policy onto an existing row and lists it for the
// pipeline. A placeholder update is added only for a plain app download, not for an automatic
// update or a restore.
TEST_F(DownloadsTransactionTest, ARewriteReplacesValuesAndAssetsAndUpdatesAppPlaceholders) {
    struct Case {
        const char* what;
        OBDictionary values;
        bool placeholderUpdate;
    };
    const std::string app(VSDownloadKindSoftwareApplication);
    const Case cases[] = {
        {"an app download", {{"bundle_id", "com.example.app"}}, true},
        {"an automatic update", {{"bundle_id", "com.example.app"}, {"is_automatic", 2}}, false},
        {"a restore", {{"bundle_id", "com.example.app"}, {"is_restore", 1}}, false},
    };
    for (const auto& c : cases) {
        int64_t id = add({download(app, c.values)}).front();
        auto rewrite = download(app, c.values);
        rewrite->setValue_forProperty(std::string("New title"), "title");
        // The bundle id changes as well, so the test can see that the rewrite reaches the
        // transaction row, which holds its own bundle_id.
        rewrite->setValue_forProperty(std::string("com.example.renamed"), "bundle_id");
        auto asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                              {"url", std::string("https://store.example/app.ipa")}});
        rewrite->setAssets({asset});
        rewrite->setDownloadPolicy(VSDownloadPolicy::initWithDownloadKind_URLBagType(app, 1).get());
        Ref<DownloadsChangeset> changes;
        bool rewritten = false;
        write([&](DownloadsTransaction* t) {
            rewritten = t->updateDownloadEntityWithIdentifier_withDownload(id, rewrite.get());
            changes = t->changeset();
        });
        EXPECT_TRUE(rewritten) << c.what;
        EXPECT_EQ(column(id, "title").stringValue(), "New title") << c.what;
        EXPECT_NE(column(id, "policy_id").longLongValue(), 0) << c.what;
        EXPECT_TRUE(changes->pipelineAdditions().contains(id)) << c.what;
        OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
        // The full list of urls is compared, so a second asset row for this download would fail
        // the check.
        EXPECT_EQ(file.rows("SELECT url FROM asset WHERE download_id = " + std::to_string(id)),
                  (std::vector<std::vector<std::string>>{{"https://store.example/app.ipa"}}))
            << c.what;
        // The table really is spelled trnsaction; TRANSACTION is a keyword in SQLite.
        EXPECT_EQ(file.rows("SELECT trnsaction.bundle_id FROM trnsaction JOIN download ON download.transaction_id = trnsaction.pid "
                            "WHERE download.pid = " + std::to_string(id)),
                  (std::vector<std::vector<std::string>>{{"com.example.renamed"}}))
            << c.what;
        // The workspace changes are optional and can hold several kinds, so the test looks for one
        // of the update kind instead of comparing the list.
        const auto& workspace = changes->applicationWorkspaceChanges();
        bool updated = workspace && std::any_of(workspace->begin(), workspace->end(), [](const auto& change) {
            return change->changeType() == ApplicationWorkspaceChangeTypeUpdatePlaceholder;
        });
        EXPECT_EQ(updated, c.placeholderUpdate) << c.what;
    }
}
// A download's id names its folder and its asset's id the installed file: once the rows are gone, a
// later download must not take them (SQLite alone would give the largest id now there plus one).
TEST_F(DownloadsTransactionTest, IdsOfDownloadsAndAssetsThatLeftAreNeverGivenAgain) {
    auto withAsset = [&] {
        auto d = download(VSDownloadKindEBook);
        auto asset = DownloadAsset::make();
        asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                              {"url", std::string("https://store.example/book.epub")}});
        d->setAssets({asset});
        return d;
    };
    OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath());
    // Reads through a separate connection on the same file, so it shows what has been committed,
    // in ascending id order.
    auto idsOf = [&](const char* table) {
        std::vector<int64_t> ids;
        for (const auto& row : file.rows(std::string("SELECT pid FROM ") + table + " ORDER BY pid")) ids.push_back(std::stoll(row[0]));
        return ids;
    };
    int64_t first = add({withAsset()}).front();
    int64_t firstAsset = idsOf("asset").front();
    // Only the download is deleted here; its asset row has to go with it, as the checks below
    // require. Both tables are then empty, the state in which SQLite alone would start again from
    // 1.
    write([&](DownloadsTransaction* t) {
        EXPECT_TRUE(DownloadEntity::initWithPersistentID_inDatabase(first, t->database())->deleteFromDatabase());
    });
    ASSERT_TRUE(idsOf("download").empty());
    ASSERT_TRUE(idsOf("asset").empty());
    int64_t second = add({withAsset()}).front();
    EXPECT_GT(second, first);
    ASSERT_EQ(idsOf("asset").size(), 1u);
    EXPECT_GT(idsOf("asset").front(), firstAsset);

    // A row an earlier build added without the sequence counts too: the next id is above it.
    ASSERT_TRUE(file.exec("INSERT INTO download (pid, kind, order_key) VALUES (40, 'VSDownloadKindEBook', 1000)"));
    // The next id is one above the larger of the stored sequence and the highest pid in the table.
    // The sequence is still low here, so row 40 decides.
    EXPECT_EQ(add({download(VSDownloadKindEBook)}).front(), 41);
    // A row the caller names (a purchase's placeholder) raises the sequence past its id.
    write([&](DownloadsTransaction* t) {
        auto named = download(VSDownloadKindEBook);
        named->setDatabaseID(70);
        EXPECT_EQ(t->addDownloadsWithTheirIdentifiers({named})->ids(), std::vector<int64_t>{70});
    });
    EXPECT_EQ(add({download(VSDownloadKindEBook)}).front(), 71);

    // Rows added together take consecutive ids, the sequence written once for them; ids a rolled-back add
    // took are not given again.
    EXPECT_EQ(add({download(VSDownloadKindEBook), download(VSDownloadKindEBook), download(VSDownloadKindEBook)}),
              (std::vector<int64_t>{72, 73, 74}));
    EXPECT_EQ(file.rows("SELECT seq FROM pid_sequence WHERE name = 'download'").at(0).at(0), "74");
    // Returning false undoes the add, so rows 75 and 76 never stay in the table. The following add
    // still gets 77, which means the ids used up are remembered apart from those rows.
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        EXPECT_EQ(t->addDownloads({download(VSDownloadKindEBook), download(VSDownloadKindEBook)})->ids(), (std::vector<int64_t>{75, 76}));
        return false;
    });
    EXPECT_EQ(add({download(VSDownloadKindEBook)}).front(), 77);
}

}  // namespace
