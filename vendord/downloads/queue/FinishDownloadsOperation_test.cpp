// Finish reports against a loopback store.
#include "vendord/downloads/queue/FinishDownloadsOperation.h"

#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"

namespace {

// Builds rows in the fixture's database and runs the operation over them. Failed rows are
// remembered for the whole process, keyed by database path and row id.
class FinishDownloadsOperationTest : public StoreQueueTestStore {
protected:
    // Fills in account 42 when the values name none as a number. An id of 0 makes the block return
    // false, and the caller gets 0.
    int64_t addReport(OBDictionary values) {
        if (!values["store_account_id"].isNumber()) values.set("store_account_id", int64_t(42));
        int64_t id = 0;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            id = FinishedDownloadEntity::initWithPropertyValues_inDatabase(values, t->database())->persistentID();
            return id != 0;
        });
        return id;
    }
    bool rowExists(int64_t id) { return FinishedDownloadEntity::initWithPersistentID_inDatabase(id, sql())->existsInDatabase(); }
    Ref<FinishDownloadsOperation> finish() {
        Ref<FinishDownloadsOperation> operation = FinishDownloadsOperation::make(database.get());
        run(operation);
        return operation;
    }
};

TEST_F(FinishDownloadsOperationTest, ReportsEachRowAndKeepsOnlyTheOnesThatFailed) {
    serveBag({"songDownloadDone"});
    server.handle("/cancel", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
    server.handle("/failing", OBTestHTTPResponse::text("down", 500));
    // Carries both a finish URL and item ids, to show that the URL wins: /songDownloadDone must
    // see only the request of `item`.
    int64_t both = addReport({{"finish_url", server.URLString("/cancel?download-id=1")}, {"store_item_id", int64_t(99)},
                              {"store_transaction_id", "99"}});
    // The 500 answer makes the sub-operation fail, so the row is kept and marked as failed.
    int64_t failing = addReport({{"finish_url", server.URLString("/failing")}});
    int64_t item = addReport({{"store_item_id", int64_t(7)}, {"store_transaction_id", "42"}});

    Ref<FinishDownloadsOperation> operation = finish();
    EXPECT_FALSE(operation->success()) << "one report failed";
    EXPECT_FALSE(rowExists(both));
    EXPECT_TRUE(rowExists(failing)) << "a failed report stays for a later run";
    EXPECT_FALSE(rowExists(item));
    EXPECT_EQ(server.requestsForPath("/cancel").size(), 1u);
    EXPECT_TRUE(server.requestsForPath("/songDownloadDone").size() == 1u) << "a row with a finish URL goes there only";
    const OBTestHTTPRequest done = server.requestsForPath("/songDownloadDone").at(0);
    EXPECT_EQ(done.body, "songId=7&download-id=42");
    EXPECT_EQ(done.header(VSHTTPHeaderXToken).value_or(""), kToken);

    // The failing row is not sent again by this process, so a store that keeps failing is not asked after every commit.
    Ref<FinishDownloadsOperation> again = finish();
    // Nothing is sent in this run, yet it is no success: the remembered row is skipped, and a
    // skipped row keeps allDone false.
    EXPECT_FALSE(again->success());
    EXPECT_EQ(server.requestsForPath("/failing").size(), 1u);
    EXPECT_TRUE(rowExists(failing));
}

TEST_F(FinishDownloadsOperationTest, FollowsOnlyWebAddressesAndSendsTokensOnlyToTrustedHosts) {
    serveBag({"songDownloadDone"});
    std::string untrusted = server.URLString("/elsewhere");
    untrusted.replace(untrusted.find("127.0.0.1"), 9, "localhost");
    server.handle("/elsewhere", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
    int64_t local = addReport({{"finish_url", "file:///etc/passwd"}});
    int64_t other = addReport({{"finish_url", untrusted}});

    Ref<FinishDownloadsOperation> operation = finish();
    // The dropped file address yields no report and the other one is delivered, so neither counts
    // against success.
    EXPECT_TRUE(operation->success());
    EXPECT_FALSE(rowExists(local)) << "an address that is never followed is dropped";
    EXPECT_FALSE(rowExists(other));
    // Asserted rather than expected, because the next checks index the first request.
    ASSERT_EQ(server.requestsForPath("/elsewhere").size(), 1u);
    EXPECT_FALSE(server.requestsForPath("/elsewhere")[0].header(VSHTTPHeaderXToken)) << "no token for a host the bag does not trust";
    EXPECT_FALSE(server.requestsForPath("/elsewhere")[0].header(VSHTTPHeaderXOrivaneDSID));
}

TEST_F(FinishDownloadsOperationTest, AnEmptyTableSucceeds) {
    serveBag({"songDownloadDone"});
    // With no rows the sending loop has no turn and the result keeps its starting value of true.
    EXPECT_TRUE(finish()->success());
    EXPECT_TRUE(server.requestsForPath("/songDownloadDone").empty());
}

}  // namespace
