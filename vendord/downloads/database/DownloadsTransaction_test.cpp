#include "vendord/downloads/database/DownloadsTransaction.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadApplicationIdentifierEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/database/TransactionEntity.h"

#include <cmath>

namespace {

class DownloadsTransactionTest : public DownloadsTestFixture {
protected:
    std::vector<double> keysOf(const std::vector<int64_t>& ids) {
        std::vector<double> keys;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            for (int64_t id : ids)
                keys.push_back(DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty("order_key").doubleValue());
        });
        return keys;
    }
    OBValue column(int64_t id, const char* property) {
        OBValue value;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            value = DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty(property);
        });
        return value;
    }
    template <class Block>
    void write(Block block) {
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            block(t);
            return true;
        });
    }
};

void expectKeys(const std::vector<double>& keys, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(keys.size(), expected.size()) << what;
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_NEAR(keys[i], expected[i], 1e-9) << what;
}

TEST_F(DownloadsTransactionTest, NewKeysFallBetweenTheirNeighbours) {
    auto first = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    expectKeys(keysOf(first), {100, 200, 300}, "three added to an empty queue");
    std::vector<int64_t> before, after;
    write([&](DownloadsTransaction* t) { before = t->insertDownloads_beforeDownloadWithID({download(VSDownloadKindEBook)}, first[0])->ids(); });
    expectKeys(keysOf(before), {50}, "before the first, nothing before it");
    write([&](DownloadsTransaction* t) {
        after = t->insertDownloads_afterDownloadWithID({download(VSDownloadKindEBook), download(VSDownloadKindEBook)}, first[2])->ids();
    });
    expectKeys(keysOf(after), {300 + 100.0 / 3, 300 + 200.0 / 3}, "two after the last");
    write([&](DownloadsTransaction* t) { EXPECT_TRUE(t->moveDownloadWithID_afterDownloadWithID(first[0], after[1])); });
    expectKeys(keysOf({first[0]}), {300 + 200.0 / 3 + 50}, "moved after the last");
    write([&](DownloadsTransaction* t) { EXPECT_FALSE(t->moveDownloadWithID_beforeDownloadWithID(first[1], 999)); });
    expectKeys(keysOf({first[1]}), {200}, "a move next to no download changes nothing");
    std::vector<int64_t> missing;
    write([&](DownloadsTransaction* t) { missing = t->insertDownloads_afterDownloadWithID({download(VSDownloadKindEBook)}, 999)->ids(); });
    expectKeys(keysOf(missing), {300 + 200.0 / 3 + 150}, "inserted next to no download: at the end");
}

TEST_F(DownloadsTransactionTest, AThousandInsertsBeforeOneDownloadKeepDistinctKeysInTheirOrder) {
    struct Case {
        const char* what;
        size_t queued;  // added first, 100 apart
        size_t next;    // the one inserted before
    };
    for (auto c : {Case{"alone in the queue", 1, 0}, Case{"amid others", 10, 4}}) {
        OBTestSQLiteFile(DownloadDatabaseSchema::databasePath()).exec("DELETE FROM download");
        std::vector<Ref<Download>> queued;
        for (size_t i = 0; i < c.queued; ++i) queued.push_back(download(VSDownloadKindEBook));
        auto ids = add(queued);
        std::vector<int64_t> expected(ids.begin(), ids.begin() + c.next);
        write([&](DownloadsTransaction* t) {
            for (int i = 0; i < 1000; ++i)
                expected.push_back(t->insertDownloads_beforeDownloadWithID({download(VSDownloadKindEBook)}, ids[c.next])->ids()[0]);
        });
        expected.insert(expected.end(), ids.begin() + c.next, ids.end());

        OBTestSQLiteFile file(DownloadDatabaseSchema::databasePath(), true);
        std::vector<int64_t> order;
        for (const auto& row : file.rows("SELECT pid FROM download ORDER BY order_key, pid")) order.push_back(std::stoll(row[0]));
        EXPECT_EQ(order, expected) << c.what;
        EXPECT_EQ(file.value("SELECT COUNT(DISTINCT order_key) FROM download"), std::to_string(c.queued + 1000)) << c.what;
        if (c.next > 0) expectKeys(keysOf({ids.front()}), {100}, "a download far from the gap keeps its key");
    }
}

TEST_F(DownloadsTransactionTest, EffectiveClientsAreSharedPerBundleAndStartAtOneThousand) {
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
    EXPECT_EQ(rows, 7) << "five seed rows and one per new bundle";
    EXPECT_EQ(column(ids[0], "application_id.bundle_id").string(), "com.example.reader");
}

TEST_F(DownloadsTransactionTest, EveryDownloadGetsAnInstallTransactionAndApplicationsAPlaceholder) {
    auto ids = add({download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.app"}}),
                    download(VSDownloadKindSoftwareApplication, {{"bundle_id", "com.example.update"}, {"is_automatic", 2}}),
                    download(VSDownloadKindEBook)});
    std::vector<int64_t> types;
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        for (int64_t id : ids) {
            int64_t transaction = DownloadEntity::initWithPersistentID_inDatabase(id, s->database())->valueForProperty("transaction_id").longLongValue();
            types.push_back(TransactionEntity::initWithPersistentID_inDatabase(transaction, s->database())->valueForProperty("type").longLongValue());
        }
    });
    EXPECT_EQ(types, (std::vector<int64_t>{1, 2, 0}));
    auto workspace = seams()->callsNamed("-[ApplicationWorkspace applyWorkspaceChanges:]");
    ASSERT_EQ(workspace.size(), 1u);
    ASSERT_EQ(workspace[0].arguments[0].count(), 1u) << "the automatic update gets no placeholder";
    auto change = workspace[0].arguments[0][0].objectAs<ApplicationWorkspaceChange>();
    EXPECT_EQ(change->changeType(), ApplicationWorkspaceChangeTypeAddPlaceholder);
    EXPECT_EQ(change->applicationHandle()->bundleID(), "com.example.app");
}

TEST_F(DownloadsTransactionTest, PrioritisingNeedsALiveDownload) {
    auto ids = add({download(VSDownloadKindEBook), download(VSDownloadKindEBook)});
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        DownloadEntity::initWithPersistentID_inDatabase(ids[1], s->database())->setValue_forProperty(std::string(VSDownloadPhaseFinished), "download_state.phase");
    });
    struct Case {
        int64_t id;
        int64_t code;  // 0: it works
    };
    for (auto c : {Case{ids[1], 137}, Case{999, 108}, Case{ids[0], 0}}) {
        Ref<OBError> error;
        bool done = false;
        write([&](DownloadsTransaction* t) { done = t->prioritizeDownloadWithID_aboveDownloadWithID_error(c.id, 0, &error); });
        EXPECT_EQ(done, c.code == 0);
        EXPECT_EQ(error ? error->code() : 0, c.code);
    }
    EXPECT_EQ(column(ids[1], "priority").longLongValue(), 0) << "a finished download keeps its priority";
    EXPECT_EQ(column(ids[0], "priority").longLongValue(), 1);
    EXPECT_EQ(seams()->callsNamed("-[DownloadPipeline prioritizeDownloadWithIdentifier:]").size(), 1u);
}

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

}  // namespace
