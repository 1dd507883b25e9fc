// Hosted-content records become pipeline downloads that the downloads database and the
// pipeline's hash check read as they read a store download's.
#include "vendord/inapp/Download+MicroPayment.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/inapp/InAppStoreTestFixture.h"
#include "vendord/inapp/MicroPaymentDownload.h"

using DownloadMicroPaymentTest = InAppStoreTest;

TEST_F(DownloadMicroPaymentTest, AHostedContentRecordBecomesOneMediaAssetOfTheApplication) {
    struct Case {
        const char* name;
        OBDictionary asset;
        std::vector<std::string> hashes;
        OBValue bytesTotal, bytesToHash;
    };
    const Case cases[] = {
        {"three chunks",
         {{"URL", "http://store.example/levels.pkg"}, {"file-size", int64_t(30)}, {"downloadKey", "K1"},
          {"chunks", OBDictionary{{"chunkSize", int64_t(10485760)}, {"hashes", OBArray{"a", "b", "c"}}}}},
         {"a", "b", "c"}, OBValue(int64_t(30)), OBValue(int64_t(10485760))},
        {"one digest, no size", {{"URL", "http://store.example/one.pkg"}, {"md5", "d41d"}}, {"d41d"}, OBValue(), OBValue()},
        {"a size of zero", {{"URL", "http://store.example/z.pkg"}, {"file-size", int64_t(0)}}, {}, OBValue(), OBValue()},
    };
    for (const auto& c : cases) {
        auto record = MicroPaymentDownload::insertIntoContext(context);
        record->setValuesWithAssetDictionary(OBValue(c.asset));
        Ref<Download> download = DownloadInitWithMicroPaymentDownload_clientID(record.get(), "com.example.game");

        EXPECT_EQ(download->databaseID(), record->downloadID()) << c.name;
        EXPECT_EQ(download->valueForProperty(VSSQLEntityPropertyPersistentID).longLongValue(), record->downloadID()) << c.name;
        EXPECT_EQ(download->valueForProperty("client_id").string(), "com.example.game") << c.name;
        EXPECT_EQ(download->valueForProperty("kind").string(), VSDownloadKindInAppContent) << c.name;
        EXPECT_TRUE(download->valueForProperty("suppress_error_dialogs").boolValue()) << c.name;
        EXPECT_TRUE(download->valueForProperty("is_from_store").boolValue()) << c.name;
        EXPECT_EQ(download->valueForProperty("store_download_key"), c.asset["downloadKey"]) << c.name;
        ASSERT_TRUE(download->downloadPolicy()) << c.name;
        EXPECT_EQ(download->downloadPolicy()->downloadKind(), VSDownloadKindSoftwareApplication) << c.name;
        EXPECT_EQ(download->downloadPolicy()->URLBagType(), 0) << c.name;

        ASSERT_EQ(download->assets().size(), 1u) << c.name;
        auto asset = download->anyAssetForAssetType(VSDownloadAssetTypeMedia);
        ASSERT_TRUE(asset) << c.name;
        EXPECT_EQ(asset->valueForProperty("url").string(), c.asset["URL"].string()) << c.name;
        EXPECT_EQ(asset->valueForProperty("bytes_total"), c.bytesTotal) << c.name;
        EXPECT_EQ(asset->valueForProperty("bytes_to_hash"), c.bytesToHash) << c.name;
        // The hash column is the binary property list the pipeline decodes before it checks each chunk.
        OBValue data = asset->valueForProperty("hash_array");
        std::vector<std::string> hashes;
        if (data.isData()) {
            OBValue list = OBPropertyListSerialization::propertyListWithData_options_format_error(data.data(), 0, nullptr, nullptr);
            for (const auto& hash : list.array()) hashes.push_back(hash.string());
        }
        EXPECT_EQ(hashes, c.hashes) << c.name;
    }
}

TEST_F(DownloadMicroPaymentTest, TwoRecordsMakeDownloadsOfTheirOwn) {
    auto first = MicroPaymentDownload::insertIntoContext(context);
    auto second = MicroPaymentDownload::insertIntoContext(context);
    auto a = DownloadInitWithMicroPaymentDownload_clientID(first.get(), "com.example.game");
    auto b = DownloadInitWithMicroPaymentDownload_clientID(second.get(), "com.example.game");
    EXPECT_NE(a->databaseID(), b->databaseID());
    EXPECT_FALSE(a->anyAssetForAssetType(VSDownloadAssetTypeMedia)->valueForProperty("hash_array").isData())
        << "a record without hashes gives no hash list";
}

// The downloads database stores the asset's URL, size, hash list and chunk size for the pipeline's check.
TEST_F(DownloadMicroPaymentTest, TheDownloadsDatabaseStoresTheAssetForThePipeline) {
    auto record = MicroPaymentDownload::insertIntoContext(context);
    record->setValuesWithAssetDictionary(OBValue(OBDictionary{
        {"URL", "http://store.example/levels.pkg"}, {"file-size", int64_t(30)},
        {"chunks", OBDictionary{{"chunkSize", int64_t(10)}, {"hashes", OBArray{"a", "b", "c"}}}}}));
    Ref<Download> download = DownloadInitWithMicroPaymentDownload_clientID(record.get(), "com.example.game");
    std::vector<int64_t> ids;
    ASSERT_TRUE(DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto added = transaction->addDownloads({download});
        if (added) ids = added->ids();
        return added.has_value();
    }));
    ASSERT_EQ(ids.size(), 1u);
    auto stored = OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true)
                      .rows("SELECT d.kind, d.client_id, a.asset_type, a.url, a.bytes_total, a.bytes_to_hash, length(a.hash_array) > 0 "
                            "FROM download d JOIN asset a ON a.download_id = d.pid WHERE d.pid = " + std::to_string(ids[0]));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (std::vector<std::string>{std::string(VSDownloadKindInAppContent), "com.example.game",
                                                   std::string(VSDownloadAssetTypeMedia), "http://store.example/levels.pkg", "30",
                                                   "10", "1"}));
}
