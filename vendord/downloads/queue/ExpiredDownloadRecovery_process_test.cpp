// An expired download end to end: the daemon under the launcher loads the store
// fixture's queue; the book's file answers 403 a scripted number of times. The
// recovery refreshes the download from its queue (a range of its transaction
// alone) and the transfer goes again: once refused, it completes and is
// reported; refused every time, it is refreshed twice and then fails.
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"

namespace {

class ExpiredDownloadRecoveryOperationEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        start(R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "Expiring Book", "file": "book.epub"}],
 "queued": [{"dsid": 1234567890, "itemId": 1001}]})");
    }
    // The refreshes: single-transaction ranges of the book queue.
    size_t refreshes() {
        size_t found = 0;
        OBValue all = fixture("/_fixture/requests");
        for (const auto& request : all.array())
            if (request["path"].stringValue() == "/store/pendingBooks" && request["parameters"]["startId"].stringValue() == "500000001" && request["parameters"]["endId"].stringValue() == "500000001")
                ++found;
        return found;
    }
    void check() {
        signIn();
        EXPECT_EQ(run(good, {"queue", "check"}), "checking\n");
    }
};

TEST_F(ExpiredDownloadRecoveryOperationEndToEnd, ARefusedFileIsRefreshedFromTheQueueAndCompletes) {
    fault(R"({"path": "/files/book.epub", "status": 403, "count": 1})");
    check();
    ASSERT_TRUE(waitFor([&] { return library().find("Expiring Book") != std::string::npos; })) << library();
    // The finish comes once, dequeued: a queue counted while its report was on its way makes no second download.
    ASSERT_TRUE(waitFor([&] { return !fixture("/_fixture/state")["finished"].array().empty(); }))
        << fixture("/_fixture/state")["finished"].description();
    EXPECT_EQ(fixture("/_fixture/state")["finished"].array().size(), 1u);
    EXPECT_EQ(fixture("/_fixture/state")["finished"][0]["dequeued"].longLongValue(), 1);
    EXPECT_EQ(refreshes(), 1u);
    EXPECT_EQ(requestsTo("/files/book.epub"), 2u) << "refused once, then fetched again";
}

TEST_F(ExpiredDownloadRecoveryOperationEndToEnd, AFileRefusedEveryTimeIsRefreshedTwiceThenFails) {
    fault(R"({"path": "/files/book.epub", "status": 403, "count": 10})");
    check();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/files/book.epub") == 3; })) << requestsTo("/files/book.epub");
    ASSERT_TRUE(waitFor([&] { return rows("SELECT ROWID FROM download WHERE kind = 'VSDownloadKindEBook'").empty() ||
                                     !rows("SELECT download_id FROM download_state WHERE phase = 'VSDownloadPhaseFailed'").empty(); }));
    EXPECT_EQ(refreshes(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(requestsTo("/files/book.epub"), 3u) << "no fourth transfer";
    EXPECT_EQ(library().find("Expiring Book"), std::string::npos) << library();
}

}  // namespace
