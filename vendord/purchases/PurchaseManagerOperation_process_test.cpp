// A purchase bought for real, end to end: the daemon under the launcher, an
// entitled copy of vendorctl as the buying client, and the loopback store
// fixture (named by the daemon's bag) answering the buy. The store asks no
// sign-in here: the daemon holds no token until the accounts issue. This test
// process reconnects as the buying manager to hear the stored result.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/purchases/PurchasesTestProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }

class PurchaseBoughtEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        buyer = root.makeFolder("/Applications/Buyer.app") + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", buyer);
        ASSERT_TRUE(registerAsBuyer(buyer));
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
                                       "items": [{"itemId": 1001, "title": "The Reflowable Fixture", "file": "book.epub"}],
                                       "signInRequired": []})";
        // The store first: the daemon's bag names it from the start.
        store = std::make_unique<OBTestProcess>(
            std::vector<std::string>{std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--set-bag-url", "--scenario", scenario});
        std::string line = store->readLine();
        ASSERT_EQ(line.rfind("store-fixture: http://127.0.0.1:", 0), 0u) << line;
        storePort = std::atoi(line.c_str() + line.rfind(':') + 1);
        // The bought download stays queued: these cases read its row, which a finished download would leave.
        OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setBool(true, "HoldDownloadTransfers");
        launcher = PurchasesTestLaunchDaemon();
        ASSERT_TRUE(launcher->isReady());
    }
    // The buying application's one executable in the device's registry (a later one takes its place).
    static bool registerAsBuyer(const std::string& executable) {
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        return registry->registerExecutable(executable, "com.example.Buyer", "1.0", OBDictionary{{"com.orivane.vendord.purchase", true}}, nullptr);
    }
    OBTestProcess::Result run(std::vector<std::string> words) {
        words.insert(words.begin(), {buyer, "--timeout", "20"});
        return OBTestProcess::run(words);
    }
    OBValue storeState() {
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }

    // This process as a manager client of the daemon: its output connection's responses, one array a message.
    struct Manager {
        Ref<VSWyreChannel> requests;
        Ref<VSWyreConnection> output = VSWyreConnection::make();
        std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
        std::shared_ptr<std::vector<OBArray>> heard = std::make_shared<std::vector<OBArray>>();
        size_t heardCount() {
            std::lock_guard guard(*lock);
            return heard->size();
        }
    };
    std::unique_ptr<Manager> connectManager() {
        auto manager = std::make_unique<Manager>();
        Ref<OBError> error;
        manager->requests = VSWyreChannel::connectToService(VSWyreMainServiceName, &error);
        EXPECT_TRUE(manager->requests) << (error ? error->description() : "");
        if (!manager->requests) return manager;
        manager->output->setMessageBlock([lock = manager->lock, heard = manager->heard](const Ref<VSWyreMessage>& message) {
            OBValue decoded = VSWyreCreateCFObjectFromWyreObject(message->dictionary());
            if (!decoded["0"].isArray()) return;  // the connection's acknowledgement
            std::lock_guard guard(*lock);
            heard->push_back(decoded["0"].array());
        });
        manager->requests->resume();
        Ref<VSWyreMessage> connect = VSWyreMessage::make(VSWyreCreateMessageDictionary(107));
        connect->setValue("1", OBValue("reader"));
        connect->setValue("2", OBValue(manager->output->createWyreEndpoint()));
        manager->requests->sendMessage(connect.get());
        return manager;
    }
    // A round trip on the manager's connection: what 107 sent is out before its answer.
    static void roundTrip(Manager& manager) {
        Ref<VSWyreMessage> list = VSWyreMessage::make(VSWyreCreateMessageDictionary(103));
        list->setValue("1", OBValue("reader"));
        Ref<OBError> error;
        EXPECT_TRUE(manager.requests->sendMessageWithReplySync(list.get(), &error));
    }

    OBTemporaryDeviceRoot root;
    std::string buyer;
    std::unique_ptr<OBTestProcess> store;
    int storePort = 0;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

}  // namespace

TEST_F(PurchaseBoughtEndToEnd, AManagersBuyReachesTheStoreAndItsPlaceholderBecomesTheBoughtDownload) {
    auto bought = run({"buy", "--item", "1001", "--manager", "reader"});
    ASSERT_EQ(bought.status, 0) << bought.output;
    // One response, naming the one download the purchase became.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(bought.output, m, std::regex(R"(purchase (\d+) downloads (\d+) error none\n)"))) << bought.output;
    const std::string purchaseID = m[1], downloadID = m[2];

    // The store was asked once, for the item, by the account, from this device.
    OBValue buys = storeState()["buys"];
    ASSERT_EQ(buys.count(), 1u) << buys.description();
    EXPECT_TRUE(buys[0]["bought"].boolValue());
    EXPECT_EQ(buys[0]["account"].stringValue(), "reader@example.com");
    EXPECT_FALSE(buys[0]["guid"].stringValue().empty());
    EXPECT_EQ(buys[0]["body"]["salableAdamId"].stringValue(), "1001");

    // The named download is the purchase's placeholder row, now the store's item for the account.
    EXPECT_EQ(rows("SELECT pid FROM download WHERE purchase_id = " + purchaseID), (Rows{{downloadID}})) << "no second row";
    EXPECT_EQ(rows("SELECT is_purchase, store_item_id, store_account_id FROM download WHERE pid = " + downloadID),
              (Rows{{"0", "1001", "1234567890"}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(DownloadDirectoryPathForDownloadID(std::stoll(downloadID), false) +
                                                 "/MelodexMetadata.plist"));

    // A manager's result stays until it finishes it, and a manager that connects again hears it once.
    EXPECT_EQ(rows("SELECT state, encoded_error IS NULL FROM purchase WHERE pid = " + purchaseID), (Rows{{"2", "1"}}));
    // This test process, as the same application, connects again as its manager.
    ASSERT_TRUE(registerAsBuyer(std::filesystem::read_symlink("/proc/self/exe").string()));
    auto again = connectManager();
    ASSERT_TRUE(again->requests);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return again->heardCount() == 1; }));
    {
        std::lock_guard guard(*again->lock);
        ASSERT_EQ((*again->heard)[0].size(), 1u);
        EXPECT_EQ(std::to_string((*again->heard)[0][0]["purchase"]["uniqueIdentifier"].longLongValue()), purchaseID);
        EXPECT_EQ((*again->heard)[0][0]["downloadIdentifiers"][0].longLongValue(), std::stoll(downloadID));
    }
    // A second output connection of the same client hears nothing more.
    Ref<VSWyreConnection> second = VSWyreConnection::make();
    auto heardAgain = std::make_shared<std::atomic<int>>(0);
    second->setMessageBlock([heardAgain](const Ref<VSWyreMessage>& message) {
        if (VSWyreCreateCFObjectFromWyreObject(message->dictionary())["0"].isArray()) ++*heardAgain;
    });
    Ref<VSWyreMessage> reconnect = VSWyreMessage::make(VSWyreCreateMessageDictionary(107));
    reconnect->setValue("1", OBValue("reader"));
    reconnect->setValue("2", OBValue(second->createWyreEndpoint()));
    again->requests->sendMessage(reconnect.get());
    roundTrip(*again);
    EXPECT_EQ(heardAgain->load() + int(again->heardCount()), 1) << "stored results go out once";
    EXPECT_EQ(rows("SELECT state FROM purchase WHERE pid = " + purchaseID), (Rows{{"2"}}));
    ASSERT_TRUE(registerAsBuyer(buyer));
    auto listed = run({"purchases", "--manager", "reader"});
    EXPECT_EQ(listed.output, "purchase " + purchaseID + " salableAdamId=1001\n");
    EXPECT_EQ(run({"finish-purchases", "--manager", "reader", purchaseID}).status, 0);
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download WHERE pid = " + downloadID)[0][0], "1") << "finishing keeps the download";
}
