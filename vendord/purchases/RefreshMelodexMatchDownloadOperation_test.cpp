// A match item's download bought anew at a loopback store: the one store download of the answer is
// written over the row; what cannot be refreshed changes nothing.
#include "vendord/purchases/RefreshMelodexMatchDownloadOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Passes no error pointer and dereferences the result at once, so it is meant for values known to
// serialize.
std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

// A minimal store item with one asset. The default identifier 7 matches the salableAdamId=7 used
// in the redownload parameters; the case with two items passes 8 for its second.
OBValue song(const std::string& url, int64_t itemID = 7) {
    return OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindMusic)},
                                {std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                {std::string(VSDownloadMetadataKeyTitle), "Matched"},
                                {std::string(VSDownloadMetadataKeyAssets), OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyURL), url}}}}});
}

// One loopback server plays both the bag and the redownload address. Tests set the answer first,
// then store a row, run the operation and look at the row's asset address, which is what tells an
// old download from a refreshed one.
class RefreshMelodexMatchDownloadOperationTest : public ::testing::Test {
protected:
    // The bag cache is emptied first because the server, and with it the bag's address, is new for
    // each test. The bag then points the redownload key back at the same server, and account 42 is
    // made active to match the account stored in the rows.
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"paidRedownloadProduct", server.URLString("/redownload")}}))));
        // The answer is read at request time, so a test can change it between operations without
        // registering the handler again. The lock is needed because the handler and the test may
        // run on different threads.
        server.handle("/redownload", [this](const OBTestHTTPRequest&) {
            std::lock_guard guard(lock);
            return OBTestHTTPResponse::text(plist(OBValue(answer)));
        });
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        accounts = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(accounts.get());
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(42);
        account->setSecureToken("dG9r");
        accounts->setActiveAccount(account);
    }
    // The default store is cleared while the accounts object still exists, and the cached bags are
    // dropped so that the next test does not reach for this server's addresses.
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    // A match item's song download of account 42; its id.
    int64_t storeMatchDownload(const std::string& redownloadParameters) {
        // The row starts with old.m4a as its address, the value that later checks expect either
        // replaced or unchanged.
        Ref<Download> download = Download::initWithStoreDownload(StoreDownload::initWithDictionary(song("http://media.example/old.m4a").dictionary()).get());
        download->setValue_forProperty(OBValue(int64_t(42)), "store_account_id");
        download->setValue_forProperty(OBValue(int64_t(99)), "store_talevo_id");
        // Empty parameters are not stored at all, which gives the row that cannot be bought again.
        if (!redownloadParameters.empty()) download->setValue_forProperty(OBValue(redownloadParameters), "store_redownload_parameters");
        // Stays 0 if nothing was added.
        int64_t id = 0;
        EXPECT_TRUE(DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            auto added = t->addDownloads({download});
            if (added && !added->ids().empty()) id = added->ids()[0];
            return added.has_value();
        }));
        return id;
    }
    // Reads the database file directly instead of going through the download classes under test.
    // Anything but exactly one media asset gives an empty string, so a lost or doubled asset fails
    // the comparison too.
    std::string assetURL(int64_t id) {
        auto rows = OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true)
                        .rows("SELECT url FROM asset WHERE download_id = " + std::to_string(id) + " AND asset_type = '" + std::string(VSDownloadAssetTypeMedia) + "'");
        return rows.size() == 1 ? rows[0][0] : std::string();
    }
    // Takes the same lock as the redownload handler.
    void answerWith(OBDictionary dictionary) {
        std::lock_guard guard(lock);
        answer = std::move(dictionary);
    }

    // Declared first, so it is constructed before the server and accounts and destroyed after
    // them.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<DaemonAccountStore> accounts;
    std::mutex lock;
    OBDictionary answer;
};

}  // namespace

// The straight path: one item in the answer, for the same account 42 as the row.
TEST_F(RefreshMelodexMatchDownloadOperationTest, TheRedownloadsOneItemIsWrittenOverTheRow) {
    answerWith({{"items", OBArray{song("http://media.example/fresh.m4a")}}, {"dsPersonId", int64_t(42)}});
    const int64_t id = storeMatchDownload("salableAdamId=7&pricingParameters=REDOWNLOAD");
    // Confirms the starting address, so the later check proves a change and not just a value.
    ASSERT_EQ(assetURL(id), "http://media.example/old.m4a");
    auto operation = RefreshMelodexMatchDownloadOperation::initWithDownloadIdentifier(id);
    operation->start();
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(assetURL(id), "http://media.example/fresh.m4a");
    auto requests = server.requestsForPath("/redownload");
    ASSERT_EQ(requests.size(), 1u);
    // The stored parameters are a query string, but the request carries them as property list
    // keys, so the test looks for the key element and not for "salableAdamId=7".
    EXPECT_NE(requests[0].body.find("<key>salableAdamId</key>"), std::string::npos) << "the redownload parameters are the buy's: " << requests[0].body;
}

// Covers a stop before the purchase, after it, and within it.
TEST_F(RefreshMelodexMatchDownloadOperationTest, WhatCannotBeRefreshedFailsAndChangesNothing) {
    struct Case {
        const char* name;
        std::string parameters;
        OBDictionary answer;
        size_t requests;
        bool handsBackAnError;
    };
    // Without parameters no request is made. Two items cost one request, but the count of 2 is
    // refused without an error. A store failure also costs one request and does hand back an
    // error. The last two fields of each case hold these expectations.
    const std::vector<Case> cases = {
        {"no redownload parameters", "", {}, 0, false},
        {"two items for one download", "salableAdamId=7",
         {{"items", OBArray{song("http://media.example/a.m4a"), song("http://media.example/b.m4a", 8)}}}, 1, false},
        {"the store refuses", "salableAdamId=7", {{"failureType", "3001"}, {"customerMessage", "Not available."}}, 1, true},
    };
    for (const Case& c : cases) {
        answerWith(c.answer);
        // The server keeps its requests across the cases, so each case is measured by the
        // difference.
        const size_t before = server.requestsForPath("/redownload").size();
        // A new row per case, so one case cannot hide what another did.
        const int64_t id = storeMatchDownload(c.parameters);
        auto operation = RefreshMelodexMatchDownloadOperation::initWithDownloadIdentifier(id);
        operation->start();
        EXPECT_FALSE(operation->success()) << c.name;
        EXPECT_EQ(bool(operation->error()), c.handsBackAnError) << c.name;
        EXPECT_EQ(server.requestsForPath("/redownload").size() - before, c.requests) << c.name;
        EXPECT_EQ(assetURL(id), "http://media.example/old.m4a") << c.name;
    }
}
