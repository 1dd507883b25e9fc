// The store download queue end to end: the daemon under the launcher, signed in to the store fixture, whose
// scenario queues three books for the account (two on the first page, the third on a second). A client's
// check (message 5) loads both pages; the books become store-queued downloads that are fetched and installed,
// and their finish reports empty the store's queue. A second check loads nothing; an unentitled client is refused. A
// buy whose answer asks for a check is followed by one.
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"

namespace {

class StoreDownloadQueueEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        start(R"({"pageSize": 2, "signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "Queued One", "file": "book.epub"}, {"itemId": 1002, "title": "Queued Two", "file": "book.epub"},
           {"itemId": 1003, "title": "Queued Three", "file": "book.epub"},
           {"itemId": 1004, "title": "Bought Here", "file": "book.epub", "buyAnswers": [{"actions": [{"type": "CheckDownloadQueues"}]}]}],
 "queued": [{"dsid": 1234567890, "itemId": 1001}, {"dsid": 1234567890, "itemId": 1002}, {"dsid": 1234567890, "itemId": 1003}]})");
    }
};

TEST_F(StoreDownloadQueueEndToEnd, ACheckLoadsBothPagesAndTheBooksAreInstalledAndReported) {
    // The sign-in is an account change, which counts the account's queues: that count fails once here, so
    // it changes nothing and the client's check below is the one that loads.
    fault(R"({"path": "/store/checkBookQueue", "status": 500})");
    signIn();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/store/checkBookQueue") == 1; })) << "the account change counted the queue";
    EXPECT_EQ(run(evil, {"queue", "check"}), "refused\n") << "an unentitled client gets an empty reply";

    EXPECT_EQ(run(good, {"queue", "check"}), "checking\n");
    ASSERT_TRUE(waitFor([&] {
        std::string listed = library();
        return listed.find("Queued One") != std::string::npos && listed.find("Queued Two") != std::string::npos &&
               listed.find("Queued Three") != std::string::npos;
    })) << library();
    EXPECT_EQ(requestsTo("/store/checkBookQueue"), 2u) << "the unentitled client's message asked nothing";
    EXPECT_EQ(requestsTo("/store/pendingBooks"), 2u) << "the first page and the one its \"more\" announced";
    ASSERT_TRUE(waitFor([&] { return fixture("/_fixture/state")["finished"].array().size() == 3; }))
        << fixture("/_fixture/state")["finished"].description();
    const OBValue state = fixture("/_fixture/state");
    for (const OBValue& report : state["finished"].array()) EXPECT_TRUE(report["dequeued"].boolValue()) << report.description();
    EXPECT_TRUE(state["queue"].array().empty()) << "the store's queue is empty";
    EXPECT_TRUE(waitFor([&] { return rows("SELECT pid FROM finished_download").empty(); })) << "every report went";

    EXPECT_EQ(run(good, {"queue", "check"}), "checking\n");
    ASSERT_TRUE(waitFor([&] { return requestsTo("/store/checkBookQueue") == 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(requestsTo("/store/pendingBooks"), 2u) << "a second check loads nothing";
}

TEST_F(StoreDownloadQueueEndToEnd, ABuyWhoseAnswerAsksForACheckIsFollowedByOne) {
    fault(R"({"path": "/store/checkBookQueue", "status": 500})");
    signIn();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/store/checkBookQueue") == 1; })) << "the account change's count, which failed";
    EXPECT_EQ(requestsTo("/store/pendingBooks"), 0u);
    std::string bought = run(good, {"buy", "--item", "1004"});
    ASSERT_NE(bought.find("error none"), std::string::npos) << bought;
    EXPECT_TRUE(waitFor([&] { return requestsTo("/store/pendingBooks") >= 1; })) << "the answer's action has the queue loaded at once";
    EXPECT_TRUE(waitFor([&] { return library().find("Queued Three") != std::string::npos; })) << library();
}

}  // namespace
