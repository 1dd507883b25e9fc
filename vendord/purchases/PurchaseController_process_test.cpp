// The purchase queue end to end: the real daemon under the launcher, clients
// known to the entitlement registry (or not), vendorctl's buy as the client and
// the loopback store fixture as the store the daemon's bag names. The fixture's
// own scenario asks a buyer to sign in, which the daemon cannot do yet, so those
// buys fail at the store; the README's steps buy through a scenario that asks no
// sign-in (the bought case in depth is PurchaseManagerOperation_process_test).
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }

// How often the reply of a message (or of --then's second) said true.
size_t trueReplies(const std::string& output) {
    size_t count = 0;
    for (size_t at = 0; (at = output.find("0 = 1;", at)) != std::string::npos; ++at) ++count;
    return count;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class PurchaseControllerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        buyer = client("Buyer", OBDictionary{{"com.orivane.vendord.purchase", true}});
        stranger = client("Stranger", OBDictionary{});
        // The store first: the daemon's bag names it from the start. It sells nothing and asks no sign-in, so
        // every buy fails at the store without a prompt.
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"signInRequired": [], "items": []})";
        store = std::make_unique<OBTestProcess>(
            std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
        launcher = PurchasesTestLaunchDaemon();
        ASSERT_TRUE(launcher->isReady());
    }
    // A copy of vendorctl as an application of its own, in the registry with the entitlements.
    std::string client(const std::string& name, const OBDictionary& entitlements) {
        std::string path = root.makeFolder("/Applications/" + name + ".app") + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", path);
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        EXPECT_TRUE(registry->registerExecutable(path, "com.example." + name, "1.0", entitlements, nullptr));
        return path;
    }
    static OBTestProcess::Result run(const std::string& as, std::vector<std::string> words) {
        words.insert(words.begin(), {as, "--timeout", "10"});
        return OBTestProcess::run(words);
    }
    OBValue fixture(const std::string& path) {
        auto r = httplib::Client("127.0.0.1", storePort).Get(path);
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    OBValue storeState() { return fixture("/_fixture/state"); }
    // The buys that reached the store.
    size_t buyRequests() {
        size_t count = 0;
        OBValue requests = fixture("/_fixture/requests");
        for (size_t i = 0; i < requests.count(); ++i) count += requests[i]["path"].stringValue() == "/store/buyProduct";
        return count;
    }

    OBTemporaryDeviceRoot root;
    std::string buyer, stranger;
    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

}  // namespace

TEST_F(PurchaseControllerProcess, AnUnentitledBuyIsRefusedWith107AndNothingIsStored) {
    auto refused = run(stranger, {"buy", "--item", "1001", "--count", "2", "--manager", "reader"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output.rfind("error VSErrorDomain 107: ", 0), 0u) << refused.output;
    auto listed = run(stranger, {"purchases", "--manager", "reader"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.output.find("107"), std::string::npos) << listed.output;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase_manager")[0][0], "0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download WHERE is_purchase = 1")[0][0], "0");
    EXPECT_EQ(storeState()["buys"].count(), 0u);
}

TEST_F(PurchaseControllerProcess, AnEntitledBuyPrintsAFailedLinePerPurchaseAndExitsWith1) {
    EXPECT_EQ(run(buyer, {"buy", "--count", "3"}).status, 2) << "the item is wanted";
    auto bought = run(buyer, {"buy", "--item", "1001", "--kind", "VSDownloadKindPodcast", "--count", "3", "--manager", "reader"});
    EXPECT_EQ(bought.status, 1);
    // The store refused each buy (it has no such item): the line names the failure and says what it is.
    const std::regex failed(R"(purchase (\d+) downloads none error (\w+) (\d+): (.+))");
    std::set<std::string> ids;
    for (const auto& line : lines(bought.output)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, failed)) << line;
        ids.insert(m[1]);
    }
    EXPECT_EQ(ids.size(), 3u) << bought.output;
    EXPECT_EQ(buyRequests(), 3u) << "the buys reached the store the bag names";
    // Each went in as a purchase of the item showing as a download of the kind.
    for (const auto& row : rows("SELECT LOWER(HEX(encoded_data)) FROM purchase")) {
        Ref<VSPurchase> stored = VSPurchase::newPurchaseWithDatabaseEncoding(OBData::fromHexadecimalString(row[0]).value_or(OBData()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->valueForDownloadProperty(VSDownloadPropertyKind).stringValue(), "VSDownloadKindPodcast");
        EXPECT_EQ(stored->valueForDownloadProperty(VSDownloadPropertyStoreItemIdentifier).longLongValue(), 1001);
    }
    // A manager keeps its results until it finishes them.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE state = 2 AND encoded_error IS NOT NULL")[0][0], "3");
    auto listed = run(buyer, {"purchases", "--manager", "reader"});
    EXPECT_EQ(listed.status, 0);
    for (const auto& id : ids) EXPECT_NE(listed.output.find("purchase " + id + " salableAdamId=1001\n"), std::string::npos) << listed.output;

    // A client that is no manager keeps nothing.
    auto once = run(buyer, {"buy", "--item", "1001", "--count", "2"});
    EXPECT_EQ(once.status, 1);
    EXPECT_EQ(lines(once.output).size(), 2u) << once.output;
    EXPECT_TRUE(OBTestPump::runUntil([] { return rows("SELECT COUNT(*) FROM purchase")[0][0] == "3"; }));
}

TEST_F(PurchaseControllerProcess, WrongTypesUndecodablePurchasesAndUnknownIdsAreAnsweredAndTheRestIsServedOn) {
    // Not an array: nothing changes, the reply says true, and the connection's next message is served.
    auto wrong = run(buyer, {"send", "101", "1=\"m\"", "2=\"not an array\"", "--then", "103", "1=\"m\""});
    EXPECT_EQ(wrong.status, 0);
    EXPECT_EQ(trueReplies(wrong.output), 2u) << wrong.output;
    EXPECT_NE(wrong.output.find("2 = (\n    );"), std::string::npos) << "the manager has no purchases: " << wrong.output;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "0");

    // Elements of the wrong type and purchases without an identifier are skipped; the good one is bought.
    auto mixed = run(buyer, {"send", "101", "1=\"m\"",
                             "2=[5, \"x\", {\"buyParameters\": \"salableAdamId=1001\"}, "
                             "{\"uniqueIdentifier\": 91, \"buyParameters\": \"salableAdamId=1001\", \"createsDownloads\": false}]"});
    EXPECT_EQ(trueReplies(mixed.output), 1u) << mixed.output;
    ASSERT_TRUE(OBTestPump::runUntil([] { return rows("SELECT pid, state FROM purchase") == Rows{{"91", "2"}}; }));

    // Unknown, mistyped and missing identifiers: answered true, and nothing else is touched.
    auto unknown = run(buyer, {"send", "104", "1=\"m\"", "2=[123456, \"91\", 1.5]", "--then", "102", "1=\"m\"", "2=7"});
    EXPECT_EQ(trueReplies(unknown.output), 2u) << unknown.output;
    EXPECT_EQ(rows("SELECT pid FROM purchase"), Rows{{"91"}});

    EXPECT_EQ(run(buyer, {"purchases", "--manager", "m"}).output, "purchase 91 salableAdamId=1001\n");
    EXPECT_EQ(run(buyer, {"finish-purchases", "--manager", "m", "91"}).status, 0);
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
}

// vendorctl registered as a privately entitled client of the device. The tool writes the device's registry,
// not the one this test process uses for itself.
static OBTestProcess::Result registerVendorctlAsReader() {
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
    std::string saved = own ? own : "";
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
    auto registered = OBTestProcess::run({bin + "vendorctl", "register", bin + "vendorctl", "com.example.reader",
                                          R"({"com.orivane.vendord.private": {"PrivateDownloadKinds": ["VSDownloadKindEBook"]}})"});
    if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
    return registered;
}

// The README's buy, step by step with the tools: the store fixture with a scenario that asks no sign-in,
// vendorctl registered with the entitlement it needs, the buy, and the download in the daemon's queue.
TEST(PurchaseFromTheCommandLine, TheReadmesStepsBuyABookAndQueueItsDownload) {
    OBTemporaryDeviceRoot root;
    // The download stays in the queue to be read (with transfers on it is fetched and finished at once).
    OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setBool(true, "HoldDownloadTransfers");
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    OBTestProcess store({bin + "store-fixture", "--set-bag-url", "--scenario",
                         std::string(VYN_SOURCE_DIR) + "/tools/store-fixture/scenarios/buy-without-sign-in.json"});
    ASSERT_EQ(store.readLine().rfind("store-fixture: http://127.0.0.1:", 0), 0u);
    auto registered = registerVendorctlAsReader();
    ASSERT_EQ(registered.status, 0) << registered.output;
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());

    auto bought = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "buy", "--item", "1001", "--manager", "reader"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(bought.output, m, std::regex(R"(purchase (\d+) downloads (\d+) error none\n)"))) << bought.output;
    const std::string download = m[2];
    auto listed = OBTestProcess::run({bin + "vendorctl", "--timeout", "10", "send", "14", "2=[" + download + "]"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("0 = " + download + ";"), std::string::npos) << "the download is in the queue: " << listed.output;
    EXPECT_EQ(rows("SELECT store_item_id FROM download WHERE pid = " + download), (Rows{{"1001"}}));
}

// New batches under the launcher, bought from the store fixture by vendorctl: the device's free space (its
// override) decides which purchases of a batch go on, and a buy the store answers with a failure that
// cancels the batch ends every purchase of it.
TEST(PurchaseBatchesUnderTheLauncher, APurchaseThatDoesNotFitEndsWith103AndACancellingFailureEndsItsWholeBatch) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "Fits Or Not", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1002, "title": "Refused", "artist": "Vyn Fixtures", "file": "book.epub",
            "buyAnswers": [{}, {"failureType": "2040", "customerMessage": "Not now.", "cancel-purchase-batch": true}]}],
 "signInRequired": []})";
    OBTestProcess store({bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
    std::string line = store.readLine();
    ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
    int port = std::atoi(line.c_str() + line.rfind(':') + 1);
    auto buys = [port](const std::string& item) {
        size_t count = 0;
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
        OBValue state = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        for (size_t i = 0; i < state["buys"].count(); ++i) count += std::to_string(state["buys"][i]["itemId"].longLongValue()) == item;
        return count;
    };
    auto registered = registerVendorctlAsReader();
    ASSERT_EQ(registered.status, 0) << registered.output;
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(100));
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());

    auto spaced = OBTestProcess::run(
        {bin + "vendorctl", "--timeout", "20", "buy", "--item", "1001", "--size", "60", "--size", "50", "--size", "40", "--manager", "space"});
    EXPECT_EQ(spaced.status, 1) << spaced.output;
    auto said = lines(spaced.output);
    EXPECT_EQ(said.size(), 3u) << spaced.output;
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& l) { return l.find("error VSErrorDomain 103") != std::string::npos; }), 1)
        << spaced.output;
    EXPECT_EQ(buys("1001"), 2u) << "the purchases that fit are bought";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE state = 2 AND encoded_error IS NOT NULL")[0][0], "1");
    ASSERT_TRUE(PSFreeSpace::setOverrideBytes(std::nullopt));

    auto canceled = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "buy", "--item", "1002", "--count", "3", "--manager", "batch"});
    EXPECT_EQ(canceled.status, 1) << canceled.output;
    EXPECT_EQ(buys("1002"), 2u) << "the third is never bought";
    auto batch = rows("SELECT state, encoded_error IS NOT NULL FROM purchase WHERE batch_id = (SELECT MAX(batch_id) FROM purchase)");
    EXPECT_EQ(batch, (Rows{{"2", "1"}, {"2", "1"}, {"2", "1"}})) << "every row of the batch ends with the failure";
}

// The daemon killed (SIGKILL) while a buy waits for the store's answer, mid-queue, and started again by the next
// client: the buy in flight ends with 121 and is not sent again, the rest are bought, each once. Between the real
// buys are purchases the device cannot run, which fail before any request leaves: their results commit without
// waiting for the disk, and the buy after each still has its in-flight mark on the disk before its request goes.
TEST(PurchaseQueueUnderTheLauncher, AQueueKilledWhileABuyWaitsForTheStoreBuysEachPurchaseOnce) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
 "items": [{"itemId": 1001, "title": "One", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1002, "title": "Two", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1003, "title": "Held", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1004, "title": "Four", "artist": "Vyn Fixtures", "file": "book.epub"},
           {"itemId": 1005, "title": "Five", "artist": "Vyn Fixtures", "file": "book.epub"}],
 "signInRequired": []})";
    OBTestProcess store({bin + "store-fixture", "--set-bag-url", "--scenario", scenario});
    std::string line = store.readLine();
    ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
    httplib::Client fixture("127.0.0.1", std::atoi(line.c_str() + line.rfind(':') + 1));
    // The first two buys are answered at once; the third is recorded and its answer held for a minute.
    for (const char* fault : {R"({"path": "/store/buyProduct", "count": 2, "delay": 0})", R"({"path": "/store/buyProduct", "delay": 60})"}) {
        auto set = fixture.Post("/_fixture/fault", fault, "application/json");
        ASSERT_TRUE(set && set->status == 200) << fault;
    }
    auto buysOf = [&] {
        std::map<int64_t, size_t> buys;
        auto r = fixture.Get("/_fixture/state");
        OBValue state = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        for (size_t i = 0; i < state["buys"].count(); ++i) ++buys[state["buys"][i]["itemId"].longLongValue()];
        return buys;
    };
    auto registered = registerVendorctlAsReader();
    ASSERT_EQ(registered.status, 0) << registered.output;
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());

    std::string purchases = "2=[";
    const int64_t items[] = {1001, 0, 1002, 0, 1003, 1004, 0, 1005};
    for (size_t i = 0; i < std::size(items); ++i) {
        if (i) purchases += ", ";
        purchases += R"({"uniqueIdentifier": )" + std::to_string(101 + i) + R"(, "createsDownloads": false, "buyParameters": "salableAdamId=)" +
                     std::to_string(items[i] ? items[i] : 2000 + int64_t(i)) + "\"";
        if (!items[i]) purchases += R"(, "requiredDeviceCapabilities": {"vyn-no-such-capability": true})";
        purchases += "}";
    }
    purchases += "]";
    auto added = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "send", "101", "1=\"m\"", purchases});
    ASSERT_EQ(trueReplies(added.output), 1u) << added.output;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return buysOf()[1003] == 1; }, 30)) << "the third buy reaches the store";

    // The launcher's status line: OK running pid transactions launches lastExit.
    std::string status = launcher->control({"status", "com.orivane.vendord"}).output;
    std::smatch running;
    ASSERT_TRUE(std::regex_search(status, running, std::regex(R"(^OK 1 (\d+) )"))) << status;
    pid_t daemon = std::atoi(running[1].str().c_str());
    ASSERT_EQ(::kill(daemon, SIGKILL), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ::kill(daemon, 0) != 0; }));
    EXPECT_EQ(rows("SELECT state FROM purchase WHERE pid = 105"), (Rows{{"1"}})) << "the held buy was in flight on the disk";

    // The next client starts it again; it ends the one in flight and buys the rest.
    EXPECT_EQ(OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "send", "103", "1=\"m\""}).status, 0);
    ASSERT_TRUE(OBTestPump::runUntil([] { return rows("SELECT COUNT(*) FROM purchase WHERE state != 2")[0][0] == "0"; }, 60))
        << "every purchase ends";
    EXPECT_EQ(buysOf(), (std::map<int64_t, size_t>{{1001, 1}, {1002, 1}, {1003, 1}, {1004, 1}, {1005, 1}}))
        << "each real purchase was bought once, none of those the device cannot run";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase WHERE encoded_error IS NOT NULL")[0][0], "4")
        << "the three the device cannot run and the one killed in flight end with errors";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchase")[0][0], "8");
}
