// The queue's other services end to end, the daemon under the launcher against the store fixture: external
// manifests (a public one over HTTPS confirmed through the home screen's alerts, an http one refused, a
// purchase-format one without a prompt), the preorder queue and the automatic kinds' registration.
#include "vendord/downloads/queue/StoreQueueEndToEndFixture.h"

namespace {

constexpr const char* kAccount = R"("signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}])";

class LoadExternalDownloadManifestOperationEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        start(std::string("{") + kAccount + R"(,
 "items": [{"itemId": 1001, "title": "Manifest Book", "file": "book.epub"}],
 "queued": [{"dsid": 1234567890, "itemId": 1001}],
 "scripted": {"manifest-public": {"items": [{"metadata": {"kind": "software", "bundle-identifier": "org.example.fixture", "title": "Fixture App"},
                                             "assets": [{"kind": "software-package", "url": "https://127.0.0.1:9/app.ipa"}]}]}}})",
              true);
    }
    // The client's manifest request while the home screen answers its alert: the header it showed, the client's line.
    std::pair<std::string, std::string> manifestAnswering(const std::vector<std::string>& arguments, const std::string& button) {
        std::vector<std::string> words{good, "--timeout", "60", "manifest"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        OBTestProcess client(words);
        std::string header;
        if (waitFor([&] { return !alerts().empty(); }, 30)) {
            auto alert = alerts()[0];
            header = alert.second;
            OBTestProcess::run({Bin + "vyn-homescreen", "answer", alert.first, button});
        }
        return {header, client.readLine()};
    }
};

TEST_F(LoadExternalDownloadManifestOperationEndToEnd, APublicOneIsConfirmedAnHTTPOneRefusedAndAPurchaseOneAddedWithoutAsking) {
    fault(R"({"path": "/store/checkBookQueue", "status": 500})");  // the sign-in's own check loads nothing
    signIn();
    auto [header, line] = manifestAnswering({secureBase + "/store/manifest-public"}, "alternate");
    EXPECT_EQ(header, "127.0.0.1 would like to install “Fixture App”");
    EXPECT_EQ(line.rfind("downloads ", 0), 0u) << line;
    EXPECT_NE(line, "downloads none error none") << line;
    EXPECT_NE(line.find("error none"), std::string::npos) << line;
    EXPECT_EQ(rows("SELECT bundle_id FROM download WHERE bundle_id = 'org.example.fixture'").size(), 1u);

    auto [refusal, refused] = manifestAnswering({base + "/store/manifest-public"}, "default");
    EXPECT_EQ(refusal, "Cannot install from 127.0.0.1 because its address is not secure");
    EXPECT_NE(refused.find("error VSErrorDomain 128"), std::string::npos) << refused;

    OBTestProcess::Result purchase = runClient(good, {"manifest", base + "/store/pendingBooks", "--format", "1"});
    EXPECT_EQ(purchase.status, 0) << purchase.output;
    EXPECT_TRUE(alerts().empty()) << "the purchase format never asks";
    EXPECT_TRUE(waitFor([&] { return library().find("Manifest Book") != std::string::npos; })) << library();
    EXPECT_EQ(rows("SELECT asset.pid FROM asset JOIN download ON asset.download_id = download.pid "
                   "WHERE download.store_item_id = 1001 AND asset.is_external = 0").size(), 0u)
        << "every asset of a manifest download is external";
    EXPECT_EQ(runClient(evil, {"manifest", secureBase + "/store/manifest-public"}).status, 1) << "an unentitled client is refused";
}

class StorePreorderQueueEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override {
        start(std::string("{") + kAccount + R"(,
 "preorders": [{"dsid": 1234567890, "itemId": 2001, "preorderId": 3001, "title": "Soon One"},
               {"dsid": 1234567890, "itemId": 2002, "preorderId": 3002, "title": "Soon Two", "cancelFailureType": "5"}]})");
    }
    // The rows of `preorders list`, by their first word "preorder ROW".
    std::vector<std::string> listed() {
        std::vector<std::string> found;
        std::string output = run(good, {"preorders", "list"});
        for (size_t at = output.find("preorder "); at != std::string::npos; at = output.find("\npreorder ", at + 1)) {
            size_t start = output[at] == '\n' ? at + 10 : at + 9;
            found.push_back(output.substr(start, output.find(' ', start) - start));
        }
        return found;
    }
};

TEST_F(StorePreorderQueueEndToEnd, ACheckMirrorsThePreordersAndACancelTheStoreRefusesIsKept) {
    signIn();
    // A client following e-books hears the check's new preorders (1007); one following songs does not.
    OBTestProcess songs({good, "--timeout", "5", "preorders", "watch", "--kind", "song"});
    ASSERT_EQ(songs.readLine(), "registered");
    OBTestProcess books({good, "--timeout", "60", "preorders", "watch"});
    ASSERT_EQ(books.readLine(), "registered");
    EXPECT_EQ(books.readLine().rfind("message: ", 0), 0u);
    EXPECT_NE(books.wait(), 1);
    EXPECT_EQ(songs.wait(), 1) << "no change of its kind came";
    ASSERT_TRUE(waitFor([&] { return listed().size() == 2; })) << run(good, {"preorders", "list"});
    EXPECT_EQ(run(good, {"preorders", "check"}), "checking\n");
    EXPECT_NE(run(good, {"preorders", "list"}).find("item 2001 preorder 3001 VSDownloadKindEBook Soon One"), std::string::npos);
    EXPECT_EQ(run(evil, {"preorders", "list"}), "none\n") << "an unentitled client gets none";
    EXPECT_EQ(runClient(evil, {"preorders", "cancel", listed()[0]}).status, 1);

    std::vector<std::string> ids = listed();
    EXPECT_EQ(run(good, {"preorders", "cancel", ids[0], ids[1]}), "cancelled\n");
    EXPECT_EQ(run(good, {"preorders", "list"}), "none\n");
    ASSERT_TRUE(waitFor([&] { return fixture("/_fixture/state")["cancelledPreorders"].array().size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return requestsTo("/store/p2-cancel-pre-order") == 2; }));
    EXPECT_TRUE(waitFor([&] { return rows("SELECT store_item_id FROM canceled_preorder") == std::vector<std::vector<std::string>>{{"3002"}}; }))
        << "the refused cancel stays for the next check";
    EXPECT_EQ(runClient(good, {"preorders", "cancel", "999"}).status, 1) << "no such preorder";
}

class SetAutomaticDownloadKindsOperationEndToEnd : public StoreQueueEndToEndFixture {
protected:
    void SetUp() override { start(std::string("{") + kAccount + R"(, "services": {"automaticDownloadKinds": ["ebook", "song"], "enabledMediaKinds": ["ebook", "song"]}})"); }
    OBValue registrations() { return fixture("/_fixture/state")["registeredMediaTypes"]; }
};

TEST_F(SetAutomaticDownloadKindsOperationEndToEnd, EachChangeOfTheKindsIsRegisteredWithTheStore) {
    signIn();
    EXPECT_EQ(run(evil, {"auto-kinds", "get"}), "refused\n");
    EXPECT_EQ(run(evil, {"auto-kinds", "union", "ebook"}), "refused\n");
    auto lastRegistered = [&] { return registrations().array().empty() ? OBValue() : registrations().array().back(); };

    EXPECT_EQ(run(good, {"auto-kinds", "union", "ebook"}), "registered\n");
    EXPECT_EQ(run(good, {"auto-kinds", "get"}), "kinds ebook\n");
    EXPECT_EQ(lastRegistered()["media-types"], OBValue(OBArray{"ebook"}));
    EXPECT_EQ(lastRegistered()["dsid"].longLongValue(), 1234567890) << "registered for the signed-in account";

    EXPECT_EQ(run(good, {"auto-kinds", "minus", "ebook"}), "registered\n");
    EXPECT_EQ(run(good, {"auto-kinds", "get"}), "kinds none\n");
    EXPECT_EQ(lastRegistered()["media-types"], OBValue(OBArray{}));

    // "all" with nothing enabled at the store registers every kind the bag allows.
    EXPECT_EQ(run(good, {"auto-kinds", "all"}), "registered\n");
    EXPECT_EQ(run(good, {"auto-kinds", "get"}), "kinds ebook song\n");
    EXPECT_EQ(lastRegistered()["media-types"], OBValue(OBArray{"ebook", "song"}));
    EXPECT_EQ(registrations().array().size(), 3u);
    EXPECT_EQ(run(good, {"auto-kinds", "sync"}), "synchronizing\n");
    EXPECT_TRUE(waitFor([&] { return run(good, {"auto-kinds", "get"}) == "kinds ebook song\n"; }));
}

}  // namespace
