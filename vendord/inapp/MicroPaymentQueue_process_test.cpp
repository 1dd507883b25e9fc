// An application's in-app products asked of the real daemon under the launcher with vendorctl,
// against the store fixture: the batches the store sees and what the tool prints.
#include "platform/core/OBJSONSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <archive.h>
#include <archive_entry.h>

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
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    FixtureStore store(root, kPaymentsScenario);
    ASSERT_GT(store.port, 0);
    auto inAppState = [&store] { return store.state()["inApp"]; };
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());
    auto vendorctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {bin + "vendorctl", "--timeout", "30"});
        return OBTestProcess::run(words);
    };
    auto signedIn = vendorctl({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"});
    ASSERT_EQ(signedIn.status, 0) << signedIn.output;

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

// Killed while the store still answers its buy, the daemon never hears that the store bought the payment. After
// its restart it finds the payment among the account's pending transactions and reports it bought: the store
// sees one buy.
TEST(MicroPaymentQueueUnderTheLauncher, ADaemonKilledMidBuyReportsThePaymentAfterItsRestartAndNeverBuysItTwice) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    FixtureStore store(root, kPaymentsScenario);
    ASSERT_GT(store.port, 0);
    auto inAppState = [&store] { return store.state()["inApp"]; };
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());
    auto vendorctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {bin + "vendorctl", "--timeout", "30"});
        return OBTestProcess::run(words);
    };
    auto signedIn = vendorctl({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"});
    ASSERT_EQ(signedIn.status, 0) << signedIn.output;

    // The store buys at once but holds its answer back; the daemon is killed while it waits.
    ASSERT_TRUE(store.fault(R"({"path": "/store/p2-in-app-buy", "delay": 120})"));
    auto adding = std::make_unique<OBTestProcess>(
        std::vector<std::string>{bin + "vendorctl", "--timeout", "150", "in-app", "add", "--bundle", "com.example.game", "gems"},
        root.path() + "/add.out");
    for (int i = 0; i < 300 && inAppState()["buys"].count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(inAppState()["buys"].count(), 1u);
    const int pid = daemonPID(*launcher);
    ASSERT_GT(pid, 0);
    killAndWait(pid);
    adding.reset();

    // Launched again on the next connection, the daemon resumes the payment: read from the store's queue, not bought.
    std::string bought, output;
    for (int i = 0; i < 60 && bought.empty(); ++i) {
        auto listed = vendorctl({"in-app", "list", "--bundle", "com.example.game"});
        output = listed.output;
        bought = transactionOf(listed.output, "gems", 1);
        if (bought.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_FALSE(bought.empty()) << output;
    EXPECT_EQ(bought, "900001") << "the store's transaction of the first buy";
    EXPECT_EQ(inAppState()["buys"].count(), 1u) << "the payment is never bought twice";
    bool checked = false;
    const OBValue state = inAppState();
    for (const auto& request : state["queueRequests"].array())
        checked = checked || request["key"].stringValue() == "p2-in-app-pending-transactions";
    EXPECT_TRUE(checked) << "the restart reads the pending transactions";
}

// A restore under the launcher: the daemon reads the completed payments of the first answer and of both ranges
// it names, and the application hears each restored transaction before the restore's end.
TEST(MicroPaymentQueueUnderTheLauncher, ARestoreReadsTheCompletedPaymentsAcrossBothRangesTheStoreNames) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    std::string payments;
    for (int n = 1; n <= 5; ++n)
        payments += std::string(n > 1 ? "," : "") + R"({"offer-name": "level-)" + std::to_string(n) + R"(", "quantity": 1, "transaction-id": ")" +
                    std::to_string(700 + n) + R"("})";
    FixtureStore store(root, R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"completed": {"com.example.game": {"pageSize": 2, "payments": [)" + payments + "]}}}}}");
    ASSERT_GT(store.port, 0);
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());
    auto vendorctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {bin + "vendorctl", "--timeout", "30"});
        return OBTestProcess::run(words);
    };
    ASSERT_EQ(vendorctl({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"}).status, 0);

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

namespace {

// A zip of one file, as the store serves hosted content.
void writeContentZip(const std::string& path, const std::string& name, const std::string& bytes) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, path.c_str());
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_mode(e, AE_IFREG | 0644);
    archive_entry_set_size(e, int64_t(bytes.size()));
    archive_write_header(a, e);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}

}  // namespace

// Hosted content through the real pipeline: the bought payment's package downloads as in-app content and is
// installed, its progress and end reach the application, and the finish then takes the payment out of the
// store's queue.
TEST(MicroPaymentQueueUnderTheLauncher, HostedContentDownloadsWithItsProgressAndThePaymentIsFinishedAfterIt) {
    OBTemporaryDeviceRoot root;
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    const std::string package = root.path() + "/levels.zip";
    writeContentZip(package, "levels/map.txt", std::string(256 * 1024, 'm'));
    const auto size = std::filesystem::file_size(package);
    FixtureStore store(root, R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"applications": {"com.example.game": {"products": [{"offerName": "levels", "title": "Levels", "price": 1.99,
        "locale": "en_GB", "hosted": true, "contentFile": "levels.zip", "size": )" + std::to_string(size) + R"(, "version": "1.0"}]}}}}})",
                       {"levels.zip=" + package});
    ASSERT_GT(store.port, 0);
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());
    auto vendorctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {bin + "vendorctl", "--timeout", "60"});
        return OBTestProcess::run(words);
    };
    ASSERT_EQ(vendorctl({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"}).status, 0);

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
    const std::string bin = std::string(VYN_BINARY_DIR) + "/bin/";
    const std::string package = root.path() + "/levels.zip";
    writeContentZip(package, "levels/map.txt", std::string(64 * 1024, 'm'));
    // With its size known, the package's first request is its transfer.
    const auto size = std::filesystem::file_size(package);
    FixtureStore store(root, R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"applications": {"com.example.game": {"products": [{"offerName": "levels", "title": "Levels", "price": 1.99,
        "locale": "en_GB", "hosted": true, "contentFile": "levels.zip", "size": )" + std::to_string(size) + R"(, "version": "1.0"}]}}}}})",
                       {"levels.zip=" + package});
    ASSERT_GT(store.port, 0);
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.inapp-tool"}, {"ApplicationType", "User"}}));
    ASSERT_EQ(registerVendorctl(R"({"com.orivane.paywick.client-override": true, "com.orivane.vendord.private": true})").status, 0);
    auto launcher = PurchasesTestLaunchDaemon();
    ASSERT_TRUE(launcher->isReady());
    auto vendorctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {bin + "vendorctl", "--timeout", "60"});
        return OBTestProcess::run(words);
    };
    ASSERT_EQ(vendorctl({"sign-in", "--user", "reader@example.com", "--password", "fixture-password", "--suppress-dialogs"}).status, 0);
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
