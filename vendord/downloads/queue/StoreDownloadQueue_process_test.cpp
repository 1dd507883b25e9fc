// The store download queue end to end: the daemon under the launcher, signed in to the store fixture, whose
// scenario queues three books for the account (two on the first page, the third on a second). A client's
// check (message 5) loads both pages; the books become store-queued downloads that are fetched and installed,
// and their finish reports empty the store's queue. A second check loads nothing; an unentitled client is refused.
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

class StoreDownloadQueueEndToEnd : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"pageSize": 2, "signInRequired": [],
 "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "Queued One", "file": "book.epub"}, {"itemId": 1002, "title": "Queued Two", "file": "book.epub"},
           {"itemId": 1003, "title": "Queued Three", "file": "book.epub"}],
 "queued": [{"dsid": 1234567890, "itemId": 1001}, {"dsid": 1234567890, "itemId": 1002}, {"dsid": 1234567890, "itemId": 1003}]})";
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        base = line.substr(std::string("store-fixture: ").size());
        VendordEndToEndFixture::SetUp();
    }
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    bool waitFor(const std::function<bool()>& condition, double bound = 90) {
        for (double end = seconds() + bound; seconds() < end; std::this_thread::sleep_for(std::chrono::milliseconds(100)))
            if (condition()) return true;
        return false;
    }
    OBValue fixture(const std::string& route) {
        auto fetched = OBTestProcess::run({"/usr/bin/curl", "-s", base + route});
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(fetched.output), 0, nullptr);
    }
    size_t requestsTo(const std::string& path) {
        size_t count = 0;
        const OBValue requests = fixture("/_fixture/requests");
        for (const OBValue& request : requests.array())
            if (request["path"].stringValue() == path) ++count;
        return count;
    }
    std::vector<std::vector<std::string>> rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }
    std::string library() { return OBTestProcess::run({Bin + "folians-library", "list"}).output; }
    std::string run(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "60"});
        return OBTestProcess::run(arguments).output;
    }

    std::unique_ptr<OBTestProcess> store;
    std::string base;
};

TEST_F(StoreDownloadQueueEndToEnd, ACheckLoadsBothPagesAndTheBooksAreInstalledAndReported) {
    // The sign-in is an account change, which counts the account's queues: that count fails once here, so
    // it changes nothing and the client's check below is the one that loads.
    ASSERT_EQ(OBTestProcess::run({"/usr/bin/curl", "-s", "-X", "POST", "-d", R"({"path": "/store/checkBookQueue", "status": 500})",
                                  base + "/_fixture/fault"}).status, 0);
    ASSERT_NE(run(good, {"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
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

}  // namespace
