// A store push that asks for the download queues end to end: the daemon under the launcher with the real
// push service, signed in to the store fixture, whose scenario queues a book for the account. The push
// (action 11, no client) checks the queues, and the book is fetched and installed; so does a push naming
// a purchase-format manifest (action 5).
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"

#include <cstdlib>

namespace {

class PushNotificationQueueTriggerEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        ::setenv("VYN_PUSHD", (Bin + "vyn-pushd").c_str(), 1);
        start(R"({"signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "Pushed Book", "file": "book.epub"}],
 "queued": [{"dsid": 1234567890, "itemId": 1001}]})");
    }
    static std::string tool(const std::string& name, std::vector<std::string> words) {
        words.insert(words.begin(), Bin + name);
        return OBTestProcess::run(words).output;
    }
};

TEST_F(PushNotificationQueueTriggerEndToEnd, ATriggerPushChecksTheQueuesAndTheQueuedBookIsInstalled) {
    // The sign-in's own count of the queues fails once, so only the push loads the book.
    fault(R"({"path": "/store/checkBookQueue", "status": 500})");
    signIn();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/store/checkBookQueue") == 1; }));
    run(good, {"send", "25"});
    ASSERT_TRUE(waitFor([] { return tool("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }))
        << tool("vyn-pushctl", {"ports"});
    EXPECT_EQ(library().find("Pushed Book"), std::string::npos);

    EXPECT_EQ(tool("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", R"({"VSRemoteNotificationKeyActionType": 11})"}),
              "delivered\n");
    ASSERT_TRUE(waitFor([&] { return library().find("Pushed Book") != std::string::npos; })) << library();
    EXPECT_EQ(requestsTo("/store/pendingBooks"), 1u) << "the push loaded the queue once";
}

}  // namespace

namespace {

// The push of a purchase-format manifest (action 5): its download queue page is loaded and its book
// installed, with no prompt.
TEST_F(PushNotificationQueueTriggerEndToEnd, AManifestPushLoadsItsPurchaseFormatPageWithoutAsking) {
    fault(R"({"path": "/store/checkBookQueue", "status": 500})");
    signIn();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/store/checkBookQueue") == 1; }));
    run(good, {"send", "25"});
    ASSERT_TRUE(waitFor([] { return tool("vyn-pushctl", {"ports"}).find("topics com.orivane.vendord") != std::string::npos; }));

    std::string push = R"({"VSRemoteNotificationKeyActionType": 5, "VSRemoteNotificationKeyURLString": ")" + base + R"(/store/pendingBooks"})";
    EXPECT_EQ(tool("vyn-pushctl", {"send", "--env", "production", "--topic", "com.orivane.vendord", push}), "delivered\n");
    ASSERT_TRUE(waitFor([&] { return library().find("Pushed Book") != std::string::npos; })) << library();
    EXPECT_TRUE(alerts().empty()) << "a purchase-format manifest never asks";
}

}  // namespace
