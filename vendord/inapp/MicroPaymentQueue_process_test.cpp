// An application's in-app products asked of the real daemon under the launcher with vendorctl,
// against the store fixture: the batches the store sees and what the tool prints.
#include "platform/core/OBJSONSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/inapp/InAppContentTestZip.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string identifier(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "id%02d", n);
    return text;
}

// The game sells id01 to id50; the tool, as an application of its own, sells "tool-gem".
std::string scenario() {
    std::string products;
    for (int n = 1; n <= 50; ++n)
        products += std::string(n > 1 ? "," : "") + R"({"offerName": ")" + identifier(n) + R"(", "title": "Item )" + std::to_string(n) +
                    R"(", "price": 0.99, "locale": "en_GB"})";
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"applications": {"com.example.game": {"products": [)" + products + R"(]},
        "com.example.inapp-tool": {"products": [{"offerName": "tool-gem", "title": "Tool gem", "price": 2, "locale": "en_GB"}]}}}}})";
}

OBTestProcess::Result registerVendorctl(const std::string& entitlements) {
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
    std::string saved = own ? own : "";
    ::unsetenv("VYN_ENTITLEMENTS_DIR");
    auto registered = OBTestProcess::run({bin + "vendorctl", "register", bin + "vendorctl", "com.example.inapp-tool", entitlements});
    if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
    return registered;
}

// The store fixture with the scenario, its bag the device's; `port` 0 when it did not start.
struct FixtureStore {
    // `files` are served files ("NAME=PATH").
    FixtureStore(const OBTemporaryDeviceRoot& root, const std::string& scenario, const std::vector<std::string>& files = {}) {
        std::string path = root.path() + "/scenario.json";
        std::ofstream(path) << scenario;
        std::vector<std::string> words{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--set-bag-url", "--scenario", path};
        for (const auto& file : files) words.insert(words.end(), {"--file", file});
        process = std::make_unique<OBTestProcess>(words);
        std::string line = process->readLine();
        if (line.rfind("store-fixture: http://127.0.0.1:", 0) == 0) port = std::atoi(line.c_str() + line.rfind(':') + 1);
    }
    OBValue state() const {
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    bool fault(const std::string& json) const {
        auto r = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", json, "application/json");
        return r && r->status == 200;
    }
    std::unique_ptr<OBTestProcess> process;
    int port = 0;
};

// The daemon's process id as the launcher reports it; 0 when it is not running.
int daemonPID(OBTestServiceLauncher& launcher) {
    std::istringstream words(launcher.control({"status", "com.orivane.vendord"}).output);
    std::string ok, running;
    int pid = 0;
    words >> ok >> running >> pid;
    return pid;
}

void killAndWait(int pid) {
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// vendorctl, waiting at most `timeout` seconds for its answers.
OBTestProcess::Result vendorctlRun(std::vector<std::string> words, int timeout = 30) {
    words.insert(words.begin(), {std::string(VYN_BINARY_DIR) + "/bin/vendorctl", "--timeout", std::to_string(timeout)});
    return OBTestProcess::run(words);
}

// The daemon under the launcher, vendorctl entitled to name applications by their payment-queue records and the
// fixture's account signed in; none when a step failed.
std::unique_ptr<OBTestServiceLauncher> launchSignedInDaemon() {
    if (!PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}})) return nullptr;
    if (registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status != 0) return nullptr;
    auto launcher = PurchasesTestLaunchDaemon();
    if (!launcher->isReady()) return nullptr;
    auto signedIn = vendorctlRun({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"});
    return signedIn.status == 0 ? std::move(launcher) : nullptr;
}

// A store selling "levels" for the game: hosted content served as "levels.zip" of that size.
std::string hostedContentScenario(uintmax_t size) {
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"applications": {"com.example.game": {"products": [{"offerName": "levels", "title": "Levels", "price": 1.99,
        "locale": "en_GB", "hosted": true, "contentFile": "levels.zip", "size": )" + std::to_string(size) + R"(, "version": "1.0"}]}}}}})";
}

size_t countLines(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0;
    return count;
}

}  // namespace

TEST(MicroPaymentQueueUnderTheLauncher, ProductsGoOutInSortedBatchesAndOnlyAnEntitledToolNamesTheApplication) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    FixtureStore store(root, scenario());
    ASSERT_GT(store.port, 0);
    auto productRequests = [&store] {
        OBValue state = store.state();
        std::vector<std::pair<std::string, std::string>> asked;
        for (const auto& request : state["inApp"]["productRequests"].array())
            asked.emplace_back(request["bid"].stringValue(), request["offerNames"].stringValue());
        return asked;
    };
    // The tool is an installed application of its own, as an unentitled client is.
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());

    std::vector<std::string> words{bin + "vendorctl", "--timeout", "20", "in-app", "products", "--bundle", "com.example.game"};
    for (int n = 60; n >= 1; --n) words.push_back(identifier(n));
    auto asked = OBTestProcess::run(words);
    ASSERT_EQ(asked.status, 0) << asked.output;
    EXPECT_EQ(countLines(asked.output, "product id"), 50u) << asked.output;
    EXPECT_EQ(countLines(asked.output, "invalid id"), 10u);
    EXPECT_NE(asked.output.find("product id07 0.99 en_GB Item 7\n"), std::string::npos) << asked.output;
    EXPECT_NE(asked.output.find("error none"), std::string::npos);
    auto batches = productRequests();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].first, "com.example.game");
    EXPECT_EQ(batches[0].second.substr(0, 10), "id01,id02,");
    EXPECT_EQ(batches[1].second.substr(0, 5), "id26,");
    EXPECT_EQ(batches[2].second.substr(0, 5), "id51,");

    // Unentitled, the tool's "2" naming the game is ignored: it asks as itself.
    ASSERT_EQ(registerVendorctl("{}").status, 0);
    auto own = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "in-app", "products", "--bundle", "com.example.game", "tool-gem"});
    ASSERT_EQ(own.status, 0) << own.output;
    EXPECT_NE(own.output.find("product tool-gem 2 en_GB Tool gem\n"), std::string::npos) << own.output;
    batches = productRequests();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[3].first, "com.example.inapp-tool");

    // A request cancelled (10003) while the store is slow to answer gets no reply; the next one does.
    auto slow = httplib::Client("127.0.0.1", store.port).Post("/_fixture/fault", R"({"path": "/store/p2-product-offers", "delay": 1})",
                                                         "application/json");
    ASSERT_TRUE(slow && slow->status == 200);
    auto cancelled = OBTestProcess::run({bin + "vendorctl", "--timeout", "20", "in-app", "products", "--cancel", "--bundle",
                                         "com.example.game", "tool-gem"});
    ASSERT_EQ(cancelled.status, 0) << cancelled.output;
    EXPECT_NE(cancelled.output.find("cancelled request: no reply\n"), std::string::npos) << cancelled.output;
    EXPECT_NE(cancelled.output.find("product tool-gem 2 en_GB Tool gem\n"), std::string::npos) << cancelled.output;
}

// An application's payment queue played with vendorctl against the real daemon under the launcher: two
// applications' payments bought one at a time, one finished, and the other's stored payment read back
// through its records after the daemon was killed and launched again.
namespace {

const char kPaymentsScenario[] = R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
  "services": {"inApp": {"applications": {
      "com.example.game": {"products": [{"offerName": "gems", "title": "Gems", "price": 0.99, "locale": "en_GB"}]},
      "com.example.other": {"products": [{"offerName": "coins", "title": "Coins", "price": 0.49, "locale": "en_GB"}]}}}}})";

// The identifier of the first "open"/"transaction"/"message" line naming the product in that state.
std::string transactionOf(const std::string& output, const std::string& product, int state) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, identifier, product_;
        int number = 0, shown = -1;
        words >> kind;
        if (kind == "message") words >> number;
        words >> identifier >> shown >> product_;
        if ((kind == "open" || kind == "transaction" || number == 20002) && product_ == product && shown == state) return identifier;
    }
    return {};
}

}  // namespace

TEST(MicroPaymentQueueUnderTheLauncher, PaymentsAreBoughtFinishedAndSurviveADaemonRestart) {
    OBTemporaryDeviceRoot root;
    FixtureStore store(root, kPaymentsScenario);
    ASSERT_GT(store.port, 0);
    auto inAppState = [&store] { return store.state()["inApp"]; };
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    auto vendorctl = [](std::vector<std::string> words) { return vendorctlRun(std::move(words), 30); };

    auto game = vendorctl({"in-app", "add", "--bundle", "com.example.game", "gems"});
    ASSERT_EQ(game.status, 0) << game.output;
    auto other = vendorctl({"in-app", "add", "--bundle", "com.example.other", "coins"});
    ASSERT_EQ(other.status, 0) << other.output;
    OBValue buys = inAppState()["buys"];
    ASSERT_EQ(buys.count(), 2u);
    EXPECT_EQ(buys[0]["bid"].stringValue(), "com.example.game");
    EXPECT_EQ(buys[1]["bid"].stringValue(), "com.example.other");

    auto listed = vendorctl({"in-app", "list", "--bundle", "com.example.game"});
    const std::string gems = transactionOf(listed.output, "gems", 1);
    ASSERT_FALSE(gems.empty()) << listed.output;
    auto finished = vendorctl({"in-app", "finish", "--bundle", "com.example.game", gems});
    ASSERT_EQ(finished.status, 0) << finished.output;
    // The finish goes to the store as the queue's next step.
    for (int i = 0; i < 300 && inAppState()["finishes"].count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(inAppState()["finishes"].count(), 1u);
    EXPECT_EQ(inAppState()["finishes"][0]["transactionId"].stringValue(), gems);

    // Killed and launched again on the next connection, the daemon reads the other application's payment back.
    const int pid = daemonPID(*launcher);
    ASSERT_GT(pid, 0);
    killAndWait(pid);
    auto after = vendorctl({"in-app", "list", "--bundle", "com.example.other"});
    ASSERT_EQ(after.status, 0) << after.output;
    EXPECT_FALSE(transactionOf(after.output, "coins", 1).empty()) << after.output;
    auto gameAfter = vendorctl({"in-app", "list", "--bundle", "com.example.game"});
    EXPECT_EQ(transactionOf(gameAfter.output, "gems", 1), "") << "a finished payment stays gone: " << gameAfter.output;
    EXPECT_EQ(inAppState()["buys"].count(), 2u) << "nothing is bought again after the restart";
}

namespace {

// Adds "gems" for the game while the store holds the buy's answer back (it has bought already), and kills the
// daemon while it waits; false when a step failed.
bool buyAndKillTheDaemonMidway(const OBTemporaryDeviceRoot& root, const FixtureStore& store, OBTestServiceLauncher& launcher) {
    if (!store.fault(R"({"path": "/store/p2-in-app-buy", "delay": 120})")) return false;
    auto adding = std::make_unique<OBTestProcess>(
        std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/vendorctl", "--timeout", "150", "in-app", "add", "--bundle",
                                 "com.example.game", "gems"},
        root.path() + "/add.out");
    for (int i = 0; i < 300 && store.state()["inApp"]["buys"].count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int pid = daemonPID(launcher);
    if (store.state()["inApp"]["buys"].count() != 1 || pid <= 0) return false;
    // The tool goes first: connecting again to the relaunched daemon, it would add a second payment of its own.
    adding.reset();
    killAndWait(pid);
    return true;
}

// The game's "gems" transaction as the tool lists it once the state is reached (a relaunched daemon resumes its
// payment after its start); the last line seen when it is not.
std::string listedGems(int state, std::string* output) {
    for (int i = 0; i < 60; ++i) {
        auto listed = vendorctlRun({"in-app", "list", "--bundle", "com.example.game"});
        *output = listed.output;
        if (std::string found = transactionOf(listed.output, "gems", state); !found.empty()) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return {};
}

size_t requestsTo(const FixtureStore& store, const std::string& path) {
    auto r = httplib::Client("127.0.0.1", store.port).Get("/_fixture/requests");
    const OBValue requests = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    size_t count = 0;
    for (const auto& request : requests.array()) count += request["path"].stringValue() == path;
    return count;
}

}  // namespace

// Killed while the store still answers its buy, the daemon never hears that the store bought the payment. After
// its restart it finds the payment among the account's pending transactions and reports it bought: the store
// sees one buy.
TEST(MicroPaymentQueueUnderTheLauncher, ADaemonKilledMidBuyReportsThePaymentAfterItsRestartAndNeverBuysItTwice) {
    OBTemporaryDeviceRoot root;
    FixtureStore store(root, kPaymentsScenario);
    ASSERT_GT(store.port, 0);
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    ASSERT_TRUE(buyAndKillTheDaemonMidway(root, store, *launcher));

    std::string output;
    EXPECT_EQ(listedGems(1, &output), "900001") << "the store's transaction of the first buy: " << output;
    EXPECT_EQ(store.state()["inApp"]["buys"].count(), 1u) << "the payment is never bought twice";
    EXPECT_GE(requestsTo(store, "/store/p2-in-app-pending-transactions"), 1u) << "the restart reads the pending transactions";
}

// When the pending transactions cannot be read after the restart, the payment is not bought blind: it stays
// purchasing until the queue can be read.
TEST(MicroPaymentQueueUnderTheLauncher, APaymentLeftMidBuyIsNotBoughtBlindWhenTheQueueCannotBeRead) {
    OBTemporaryDeviceRoot root;
    FixtureStore store(root, kPaymentsScenario);
    ASSERT_GT(store.port, 0);
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    ASSERT_TRUE(buyAndKillTheDaemonMidway(root, store, *launcher));
    ASSERT_TRUE(store.fault(R"({"path": "/store/p2-in-app-pending-transactions", "status": 500, "count": 1000})"));

    std::string output;
    EXPECT_FALSE(listedGems(0, &output).empty()) << "still purchasing: " << output;
    for (int i = 0; i < 300 && requestsTo(store, "/store/p2-in-app-pending-transactions") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(requestsTo(store, "/store/p2-in-app-pending-transactions"), 1u);
    auto listed = vendorctlRun({"in-app", "list", "--bundle", "com.example.game"});
    EXPECT_NE(transactionOf(listed.output, "gems", 0), "") << listed.output;
    EXPECT_EQ(store.state()["inApp"]["buys"].count(), 1u) << "nothing bought while the queue cannot be read";
}

// A restore under the launcher: the daemon reads the completed payments of the first answer and of both ranges
// it names, and the application hears each restored transaction before the restore's end.
TEST(MicroPaymentQueueUnderTheLauncher, ARestoreReadsTheCompletedPaymentsAcrossBothRangesTheStoreNames) {
    OBTemporaryDeviceRoot root;
    std::string payments;
    for (int n = 1; n <= 5; ++n)
        payments += std::string(n > 1 ? "," : "") + R"({"offer-name": "level-)" + std::to_string(n) + R"(", "quantity": 1, "transaction-id": ")" +
                    std::to_string(700 + n) + R"("})";
    FixtureStore store(root, R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"completed": {"com.example.game": {"pageSize": 2, "payments": [)" + payments + "]}}}}}");
    ASSERT_GT(store.port, 0);
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    auto vendorctl = [](std::vector<std::string> words) { return vendorctlRun(std::move(words), 30); };

    auto restored = vendorctl({"in-app", "restore", "--bundle", "com.example.game"});
    ASSERT_EQ(restored.status, 0) << restored.output;
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(restored.output.find(std::to_string(700 + n)), std::string::npos) << "payment " << n << ": " << restored.output;
    const size_t end = restored.output.find("message 20005");
    ASSERT_NE(end, std::string::npos) << restored.output;
    EXPECT_GT(end, restored.output.find("705")) << "the restore ends after its last range";
    const OBValue state = store.state();
    std::vector<std::string> ranges;
    for (const auto& request : state["inApp"]["restoreRequests"].array())
        ranges.push_back(request["startId"].stringValue() + "-" + request["endId"].stringValue());
    EXPECT_EQ(ranges, (std::vector<std::string>{"-", "703-704", "705-705"}));
}

// Hosted content through the real pipeline: the bought payment's package downloads as in-app content and is
// installed, its progress and end reach the application, and the finish then takes the payment out of the
// store's queue.
TEST(MicroPaymentQueueUnderTheLauncher, HostedContentDownloadsWithItsProgressAndThePaymentIsFinishedAfterIt) {
    OBTemporaryDeviceRoot root;
    const std::string package = root.path() + "/levels.zip";
    WriteInAppContentZip(package, "levels/map.txt", std::string(256 * 1024, 'm'));
    const auto size = std::filesystem::file_size(package);
    FixtureStore store(root, hostedContentScenario(size), {"levels.zip=" + package});
    ASSERT_GT(store.port, 0);
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    auto vendorctl = [](std::vector<std::string> words) { return vendorctlRun(std::move(words), 60); };

    auto bought = vendorctl({"in-app", "add", "--bundle", "com.example.game", "levels", "--download"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    const OBValue state = store.state();
    EXPECT_EQ(state["inApp"]["buys"].count(), 1u);
    // In the background the tool hears that its queue changed and reads its transactions: the download's end,
    // its whole progress and the installed content reach it there.
    EXPECT_NE(bought.output.find(" state 3 progress 1.00 content"), std::string::npos) << bought.output;
    EXPECT_EQ(bought.output.find(" state 4 "), std::string::npos) << "no failed download: " << bought.output;

    const std::string transaction = transactionOf(bought.output, "levels", 1);
    ASSERT_FALSE(transaction.empty()) << bought.output;
    auto finished = vendorctl({"in-app", "finish", "--bundle", "com.example.game", transaction});
    ASSERT_EQ(finished.status, 0) << finished.output;
    OBValue finishes;
    for (int i = 0; i < 300 && finishes.count() == 0; ++i) {
        finishes = store.state()["inApp"]["finishes"];
        if (finishes.count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(finishes.count(), 1u);
    EXPECT_EQ(finishes[0]["transactionId"].stringValue(), transaction);
    auto listed = vendorctl({"in-app", "list", "--bundle", "com.example.game"});
    EXPECT_EQ(transactionOf(listed.output, "levels", 1), "") << "the finished payment is gone: " << listed.output;
}

// A package the content server refuses once (403, its key expired) is refreshed from the payment's pending
// transaction at the store and then downloads and installs.
TEST(MicroPaymentQueueUnderTheLauncher, HostedContentRefusedOnceIsRefreshedFromThePendingTransactionAndInstalled) {
    OBTemporaryDeviceRoot root;
    const std::string package = root.path() + "/levels.zip";
    WriteInAppContentZip(package, "levels/map.txt", std::string(64 * 1024, 'm'));
    // With its size known, the package's first request is its transfer.
    const auto size = std::filesystem::file_size(package);
    FixtureStore store(root, hostedContentScenario(size), {"levels.zip=" + package});
    ASSERT_GT(store.port, 0);
    auto launcher = launchSignedInDaemon();
    ASSERT_TRUE(launcher);
    auto vendorctl = [](std::vector<std::string> words) { return vendorctlRun(std::move(words), 60); };
    ASSERT_TRUE(store.fault(R"({"path": "/files/levels.zip", "status": 403, "count": 1})"));

    auto bought = vendorctl({"in-app", "add", "--bundle", "com.example.game", "levels", "--download"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    EXPECT_NE(bought.output.find(" state 3 progress 1.00 content"), std::string::npos) << bought.output;
    const OBValue state = store.state();
    size_t refreshes = 0;
    for (const auto& request : state["inApp"]["queueRequests"].array())
        refreshes += request["key"].stringValue() == "p2-in-app-pending-transactions" && request["startId"].stringValue() == "900001" &&
                     request["endId"].stringValue() == "900001";
    EXPECT_EQ(refreshes, 1u) << "the refused package's transaction alone, once: " << state["inApp"]["queueRequests"].description();
    EXPECT_EQ(state["inApp"]["buys"].count(), 1u);
}
