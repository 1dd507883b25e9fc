// An in-app content download refreshed from the loopback store's pending transactions: the payment
// merges the answer and the download's row takes the content's fresh address.
#include "vendord/inapp/RefreshMicroPaymentDownloadOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/inapp/Download+MicroPayment.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/purchases/SideStoreTestFixture.h"

#include <gtest/gtest.h>

namespace {
constexpr const char* kBundle = "com.example.game";
constexpr const char* kTransaction = "900001";

std::string queueScenario(int paymentsInRange) {
    std::string payments;
    for (int n = 0; n < paymentsInRange; ++n)
        payments += std::string(n ? "," : "") + R"({"offer-name": "levels", "quantity": 1, "transaction-id": ")" + kTransaction +
                    R"(", "assetList": [{"URL": "http://content.example/levels-fresh.pkg", "downloadKey": "fresh-key", "file-size": 30}]})";
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
      "services": {"inApp": {"queues": {"com.example.game": {"1234567890": {"payments": [)" + payments + "]}}}}}}";
}
}  // namespace

class RefreshMicroPaymentDownloadOperationTest : public SideStoreTest {
protected:
    void SetUp() override {
        SideStoreTest::SetUp();
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
        context = OBThread_beginManagedContextSession();
        ASSERT_TRUE(context && MicroPaymentDownload::downloadEntityFromContext(context));
    }
    void TearDown() override {
        OBThread_endManagedContextSession();
        OBBundle::setMainBundle(previous);
        SideStoreTest::TearDown();
    }
    // A bought payment of the application with one package, and its download's row; the download's id.
    int64_t storeHostedContent(bool describesItself, std::optional<std::string> transaction) {
        auto client = MicroPaymentClient::clientForIdentifier_sandboxed_inContext(kBundle, false, context, true);
        client->setValue_forKey(OBValue(describesItself), "usesIdentityAttributes");
        client->setValue_forKey(OBValue(int64_t(4001)), "storeIdentifier");
        client->setValue_forKey(OBValue(int64_t(9)), "storeVersion");
        auto payment = MicroPayment::insertIntoContext(context);
        payment->setValue_forKey(OBValue(Ref<OBManagedObject>(client)), "client");
        payment->setValue_forKey(OBValue("levels"), "productIdentifier");
        payment->setValue_forKey(OBValue(int64_t(kSideStoreTestDSID)), "userDSID");
        payment->setState(MicroPaymentStatePurchased);
        if (transaction) payment->setTransactionIdentifier(transaction);
        auto record = MicroPaymentDownload::insertIntoContext(context);
        record->setValuesWithAssetDictionary(OBValue(OBDictionary{{"URL", "http://content.example/levels-old.pkg"}, {"downloadKey", "old-key"}}));
        record->setValue_forKey(OBValue(Ref<OBManagedObject>(payment)), "payment");
        EXPECT_TRUE(SaveManagedObjectContext(context));
        Ref<Download> download = DownloadInitWithMicroPaymentDownload_clientID(record.get(), kBundle);
        EXPECT_TRUE(DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock(
            [&](DownloadsTransaction* t) { return t->addDownloadsWithTheirIdentifiers({download}).has_value(); }));
        return download->databaseID();
    }
    std::string assetURL(int64_t downloadID) {
        auto rows = OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true)
                        .rows("SELECT url FROM asset WHERE download_id = " + std::to_string(downloadID));
        return rows.size() == 1 ? rows[0][0] : std::string();
    }
    size_t pendingRequests() {
        size_t count = 0;
        const OBValue state = store->state();
        for (const auto& request : state["inApp"]["queueRequests"].array())
            if (request["key"].stringValue() == LoadMicroPaymentQueuePaymentsBagKey) ++count;
        return count;
    }
    Ref<RefreshMicroPaymentDownloadOperation> refresh(int64_t downloadID) {
        auto operation = RefreshMicroPaymentDownloadOperation::initWithDownloadIdentifier(downloadID);
        operation->start();
        return operation;
    }

    Ref<OBBundle> previous = OBBundle::mainBundle();
    OBManagedObjectContext* context = nullptr;
};

TEST_F(RefreshMicroPaymentDownloadOperationTest, ThePaymentsPendingTransactionGivesTheDownloadItsFreshAddress) {
    start(queueScenario(1));
    signIn();
    const int64_t id = storeHostedContent(true, kTransaction);
    ASSERT_EQ(assetURL(id), "http://content.example/levels-old.pkg");
    auto operation = refresh(id);
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(assetURL(id), "http://content.example/levels-fresh.pkg");
    auto request = store->state()["inApp"]["queueRequests"][0];
    EXPECT_EQ(request["key"].stringValue(), LoadMicroPaymentQueuePaymentsBagKey);
    EXPECT_EQ(request["startId"].stringValue(), kTransaction);
    EXPECT_EQ(request["endId"].stringValue(), kTransaction);
    EXPECT_EQ(request["bid"].stringValue(), kBundle);
    // The record took the fresh package and was saved.
    context->reset();
    auto record = MicroPaymentDownload::downloadWithID_inContext(id, context);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->remoteURL().value_or(""), "http://content.example/levels-fresh.pkg");
    EXPECT_EQ(record->valueForKey("downloadKey").stringValue(), "fresh-key");
}

TEST_F(RefreshMicroPaymentDownloadOperationTest, WhatCannotBeRefreshedFailsAndChangesNothing) {
    struct Case {
        const char* name;
        int paymentsInRange;
        bool describesItself;
        std::optional<std::string> transaction;
        bool unknownDownload;
        size_t requests;
    };
    const Case cases[] = {
        {"no record of the download", 1, true, kTransaction, true, 0},
        {"a payment without a transaction", 1, true, std::nullopt, false, 0},
        {"an application not installed that does not describe itself", 1, false, kTransaction, false, 0},
        {"two payments for one transaction", 2, true, kTransaction, false, 1},
        {"no payment for the transaction", 0, true, kTransaction, false, 1},
    };
    for (const Case& c : cases) {
        start(queueScenario(c.paymentsInRange));
        signIn();
        const int64_t id = storeHostedContent(c.describesItself, c.transaction);
        auto operation = refresh(c.unknownDownload ? id + 1 : id);
        EXPECT_FALSE(operation->success()) << c.name;
        EXPECT_FALSE(operation->error()) << c.name << ": only a failing load hands back an error";
        EXPECT_EQ(pendingRequests(), c.requests) << c.name;
        EXPECT_EQ(assetURL(id), "http://content.example/levels-old.pkg") << c.name;
    }
}
