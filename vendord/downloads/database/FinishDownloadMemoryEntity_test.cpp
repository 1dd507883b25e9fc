/*
 * Checks the in-memory copy of a download that the finish operation works from: which asset
 * becomes the main one, what file name an asset gets, and what the metadata dictionary holds.
 * Downloads reach the tests by two routes. One writes rows to the fixture's database and reads
 * them back in a read transaction, which asset selection needs because assets are loaded through a
 * session. The other sets properties and a store record directly, with no row behind them, and
 * serves the metadata checks. The file name test sets up bare asset objects in the same direct
 * way.
 */
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"

#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/queue/StoreDownload.h"

namespace {

class FinishDownloadMemoryEntityTest : public DownloadsTestFixture {
protected:
    // The dictionary is taken by value, so the type can be added to it without changing the
    // caller's copy. The type is set last and therefore decides what "asset_type" holds.
    static Ref<DownloadAsset> asset(std::string_view type, OBDictionary values = {}) {
        Ref<DownloadAsset> a = DownloadAsset::make();
        values.set("asset_type", std::string(type));
        a->setPropertyValues(std::move(values));
        return a;
    }
    // A download written as rows and read back as the finish operation reads it.
    Ref<FinishDownloadMemoryEntity> snapshot(OBDictionary values, std::vector<Ref<DownloadAsset>> assets) {
        Ref<Download> d = download(VSDownloadKindEBook, std::move(values));
        d->setAssets(std::move(assets));
        auto ids = add({d});
        // A fatal ASSERT cannot stand here: it returns without a value, which a function with a
        // result does not allow.
        EXPECT_EQ(ids.size(), 1u);
        Ref<FinishDownloadMemoryEntity> entity;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            auto row = DownloadEntity::initWithPersistentID_inDatabase(ids.at(0), session->database());
            // Loading happens in two steps, first the row's default properties and then the
            // assets, and the second needs the session, so both stay inside the block. The entity
            // is declared outside it and outlives the row object.
            entity = FinishDownloadMemoryEntity::initWithDatabaseEntity_properties(row.get(), FinishDownloadMemoryEntity::defaultProperties());
            entity->loadAssetsUsingSession(session);
        });
        return entity;
    }
    // The ID is more than a label: the ringtone GUID is derived from it. Leaving out the last
    // argument gives the download a store record made from an empty dictionary.
    static Ref<FinishDownloadMemoryEntity> inMemory(int64_t id, std::string_view kind, OBDictionary values, OBDictionary store = {}) {
        Ref<FinishDownloadMemoryEntity> d = FinishDownloadMemoryEntity::make();
        d->setDatabaseID(id);
        values.set("kind", std::string(kind));
        d->setPropertyValues(std::move(values));
        d->setStoreMetadata(StoreDownload::initWithDictionary(std::move(store)));
        return d;
    }
    static OBDictionary additionalInfo(const OBDictionary& metadata) { return metadata[VSDownloadMetadataKeyAdditionalInfo].dictionary(); }
};

}  // namespace

TEST_F(FinishDownloadMemoryEntityTest, TheDeltaPackageIsTheMainAssetLaterDuplicatesAndBlockedAssetsAreLeftOut) {
    // The delta package stands third, behind a media asset, so the check shows that its type
    // outranks list position. Of the five assets one becomes the main asset, one is blocked, two
    // media assets are dropped, and b.jpg alone is left as secondary.
    auto d = snapshot({{"title", "Book"}, {"store_item_id", int64_t(1001)}},
                      {asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/first.epub"}}),
                       asset(VSDownloadAssetTypeArtwork, {{"url", "https://x.test/a.jpg"}, {"blocked_reason", 3}}),
                       asset(VSDownloadAssetTypeDeltaPackage, {{"url", "https://x.test/delta"}}),
                       asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/second.epub"}}),
                       asset(VSDownloadAssetTypeArtwork, {{"url", "https://x.test/b.jpg"}})});
    ASSERT_TRUE(d->mediaAsset());
    EXPECT_EQ(d->mediaAsset()->assetType(), VSDownloadAssetTypeDeltaPackage);
    ASSERT_EQ(d->secondaryAssets().size(), 1u) << "both media assets are in neither list; the blocked artwork is not loaded";
    EXPECT_EQ(d->secondaryAssetForType(VSDownloadAssetTypeArtwork)->sourceURLString(), "https://x.test/b.jpg");
    EXPECT_EQ(d->title(), "Book");
    EXPECT_EQ(d->storeItemIdentifier().longLongValue(), 1001);

    // Without a delta package the first media asset in list order wins. The second is dropped and
    // does not turn into a secondary asset.
    auto two = snapshot({}, {asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/1.epub"}}),
                             asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/2.epub"}})});
    EXPECT_EQ(two->mediaAsset()->sourceURLString(), "https://x.test/1.epub");
    EXPECT_TRUE(two->secondaryAssets().empty());

    // A blocked media asset is not loaded, so a download can end up with no main asset, and code
    // that uses mediaAsset() has to expect null.
    auto none = snapshot({}, {asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/1.epub"}, {"blocked_reason", 1}})});
    EXPECT_FALSE(none->mediaAsset());
    EXPECT_FALSE(none->hasRestoreData()) << "no state row";
    // The property name carries its table, "download_state", because the value belongs to the
    // state row this download lacks. Any code that compares it with 1 would miss the -1 case.
    none->setValue_forProperty(-1, "download_state.has_restore_data");
    EXPECT_TRUE(none->hasRestoreData()) << "the column's undetermined -1 counts";
}

TEST_F(FinishDownloadMemoryEntityTest, DestinationNamesArePlainNamesOnly) {
    // Each row gives properties and the expected name. A file URL's last component is used when it
    // is a plain name; otherwise the name is the asset's ID plus an extension, taken from
    // "path_extension" or from the source URL. So ".." falls back to "42.epub", an extension
    // containing slashes is dropped to leave "42", and an https destination gives neither a name
    // nor an extension.
    struct Case {
        OBDictionary values;
        std::string name;
    } cases[] = {
        {{{"destination_url", "file:///var/mobile/Media/Books/book.epub"}}, "book.epub"},
        {{{"path_extension", "m4a"}}, "42.m4a"},
        {{{"url", "https://x.test/files/book.pdf"}}, "42.pdf"},
        {{}, "42"},
        {{{"destination_url", "file:///var/mobile/Media/Books/.."}, {"path_extension", "epub"}}, "42.epub"},
        {{{"path_extension", "../../etc/passwd"}}, "42"},
        {{{"destination_url", "https://x.test/not-a-file.epub"}}, "42"},
    };
    for (const auto& c : cases) {
        Ref<FinishDownloadAssetMemoryEntity> a = FinishDownloadAssetMemoryEntity::make();
        // This ID is where the 42 in the expected fallback names comes from.
        a->setDatabaseID(42);
        a->setPropertyValues(c.values);
        EXPECT_EQ(a->destinationFileName(), c.name) << c.name;
    }
    // With no "file_protection" value the attributes are empty, not filled with a default; once it
    // is set, it appears under the protection key.
    Ref<FinishDownloadAssetMemoryEntity> protectedAsset = FinishDownloadAssetMemoryEntity::make();
    EXPECT_TRUE(protectedAsset->fileAttributes().empty());
    protectedAsset->setPropertyValues({{"file_protection", "complete"}});
    EXPECT_EQ(protectedAsset->fileAttributes()[kFinishDownloadFileProtectionAttribute].string(), "complete");
}

TEST_F(FinishDownloadMemoryEntityTest, TheMetadataDictionaryExtendsTheStoreRecord) {
    // Both a client ID and a "sourceApp" in the store record are given, to show which one wins.
    // The family ID of 77 is present without a store account ID, to show that it does not bring in
    // account info by itself.
    auto tone = inMemory(255, VSDownloadKindRingtone, {{"client_id", "com.example.client"}, {"is_redownload", 1}, {"ref_app", "app"}},
                         {{"sourceApp", "com.example.store"}, {std::string(VSDownloadMetadataKeyFamilyAccountIdentifier), int64_t(77)}});
    OBDictionary metadata = tone->newMelodexMetadataDictionary();
    OBDictionary info = additionalInfo(metadata);
    // The GUID is the database ID in lowercase hexadecimal: 255 is 15 * 16 + 15, hence "ff".
    EXPECT_EQ(info[VSDownloadMetadataKeyRingtoneGUID].string(), "ff");
    EXPECT_EQ(metadata["sourceApp"].string(), "com.example.store") << "the record's source application is kept";
    EXPECT_TRUE(metadata[VSDownloadMetadataKeyIsPurchaseRedownload].boolValue());
    EXPECT_EQ(info[VSDownloadMetadataKeyReferrerAppName].string(), "app");
    EXPECT_TRUE(info[VSDownloadMetadataKeyAccountInfo].isNull()) << "no account id, no account info";

    // The opposite setup: the store record names no source application, so the client ID fills in,
    // and an account ID is present, so account info is built and takes the family ID from the
    // record.
    auto book = inMemory(9, VSDownloadKindEBook,
                         {{"client_id", "com.example.client"}, {"store_account_id", int64_t(1234)}, {"store_account_name", "reader@example.test"},
                          {"variant_id", "v2"}, {"beta_external_version_identifier", int64_t(5)}},
                         {{std::string(VSDownloadMetadataKeyFamilyAccountIdentifier), int64_t(77)}});
    metadata = book->newMelodexMetadataDictionary();
    OBDictionary account = additionalInfo(metadata)[VSDownloadMetadataKeyAccountInfo].dictionary();
    EXPECT_EQ(account[kVSPairgateKeyAccountDSPersonID].longLongValue(), 1234);
    EXPECT_EQ(account[kVSPairgateKeyAccountID].string(), "reader@example.test");
    EXPECT_EQ(account["FamilyID"].longLongValue(), 77);
    // A value the download does not have is left out of the account info, not written as zero.
    EXPECT_TRUE(account["PurchaserID"].isNull());
    EXPECT_EQ(metadata["sourceApp"].string(), "com.example.client");
    EXPECT_EQ(metadata[kVIMetadataVariantIdentifierKey].string(), "v2");
    EXPECT_EQ(metadata[VSDownloadMetadataKeyBetaExternalVersionIdentifier].longLongValue(), 5);
    // The GUID belongs to ringtones; an e-book gets none although it has a database ID too.
    EXPECT_TRUE(additionalInfo(metadata)[VSDownloadMetadataKeyRingtoneGUID].isNull());

    // With neither a client ID nor a store record value, "sourceApp" is missing altogether, while
    // the additional info dictionary must still be there for readers that index into it.
    auto bare = inMemory(3, VSDownloadKindEBook, {});
    metadata = bare->newMelodexMetadataDictionary();
    EXPECT_TRUE(metadata[VSDownloadMetadataKeyAdditionalInfo].isDictionary()) << "always there, even empty";
    EXPECT_TRUE(metadata["sourceApp"].isNull());
}
