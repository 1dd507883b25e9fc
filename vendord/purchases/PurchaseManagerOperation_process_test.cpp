// A purchase bought for real, end to end: the daemon under the launcher, an
// entitled copy of vendorctl as the buying client, and the loopback store
// fixture (named by the daemon's bag) answering the buy. The store asks no
// sign-in here: the daemon holds no token until the accounts issue.
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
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
#include <fstream>
#include <regex>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }

class PurchaseBoughtEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        buyer = root.makeFolder("/Applications/Buyer.app") + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", buyer);
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(buyer, "com.example.Buyer", "1.0", OBDictionary{{"com.orivane.vendord.purchase", true}}, nullptr));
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
        // A client neither privately entitled nor signed by the maker buys through the sandbox bag: the same store.
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
        defaults->synchronize();
        defaults->setObject(defaults->objectForKey("URLBagURL"), "URLBagURL-1");
        ASSERT_TRUE(defaults->synchronize());
        launcher = PurchasesTestLaunchDaemon();
        ASSERT_TRUE(launcher->isReady());
    }
    OBTestProcess::Result run(std::vector<std::string> words) {
        words.insert(words.begin(), {buyer, "--timeout", "20"});
        return OBTestProcess::run(words);
    }
    OBValue storeState() {
        auto r = httplib::Client("127.0.0.1", storePort).Get("/_fixture/state");
        return r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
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

    // A manager's result stays until it finishes it.
    EXPECT_EQ(rows("SELECT state, encoded_error IS NULL FROM purchase WHERE pid = " + purchaseID), (Rows{{"2", "1"}}));
    auto listed = run({"purchases", "--manager", "reader"});
    EXPECT_EQ(listed.output, "purchase " + purchaseID + " salableAdamId=1001\n");
    EXPECT_EQ(run({"finish-purchases", "--manager", "reader", purchaseID}).status, 0);
    EXPECT_TRUE(rows("SELECT pid FROM purchase").empty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM download WHERE pid = " + downloadID)[0][0], "1") << "finishing keeps the download";
}
