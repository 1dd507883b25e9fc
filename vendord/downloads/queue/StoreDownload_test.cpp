/*
 * Exercises the record of one store item in both directions: built from a database row or a
 * dictionary, and turned into row values, property list bytes, assets and a file. The tests write
 * downloads through the shared fixture and read them back within its transactions, since entities
 * are bound to the database of the running session. The dictionary is the record's state; the
 * encoded forms are derived from it and have to follow each change. The last test goes the whole
 * way round, writing assets made from an item over the assets of a stored download.
 */
#include "vendord/downloads/queue/StoreDownload.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

namespace {

using StoreDownloadTest = DownloadsTestFixture;

TEST_F(StoreDownloadTest, ARecordRebuiltFromARowTakesItsColumns) {
    // The podcast row has a zero artist identifier and an integer explicit flag, to show how
    // column values are converted; the book row sets no extra columns, to show what is filled in
    // by default.
    auto ids = add({download(VSDownloadKindPodcast, {{"title", "Episode"}, {"store_item_id", 42}, {"store_artist_id", 0},
                                                    {"release_date", 1000.0}, {"is_explicit", 1}}),
                    download(VSDownloadKindEBook)});
    database->readUsingTransactionBlock([&](DownloadsSession* s) {
        auto podcast = StoreDownload::initWithDownload(DownloadEntity::initWithPersistentID_inDatabase(ids[0], s->database()).get());
        EXPECT_EQ(podcast->keyStyle(), 1);
        EXPECT_EQ(podcast->title(), "Episode");
        EXPECT_EQ(podcast->itemIdentifier(), 42u);
        EXPECT_TRUE(podcast->valueForMetadataKey(VSDownloadMetadataKeyArtistIdentifier).isNull()) << "a zero identifier is not set";
        EXPECT_EQ(podcast->valueForMetadataKey(VSDownloadMetadataKeyReleaseDate).date().timeIntervalSinceReferenceDate(), 1000.0);
        // The column holds the integer 1, while the record's key holds a boolean.
        EXPECT_EQ(podcast->valueForMetadataKey(VSDownloadMetadataKeyExplicitContent), OBValue(true));
        auto book = StoreDownload::initWithDownload(DownloadEntity::initWithPersistentID_inDatabase(ids[1], s->database()).get());
        EXPECT_EQ(book->keyStyle(), 0);
        EXPECT_EQ(book->valueForMetadataKey(VSDownloadMetadataKeyHighDefinition), OBValue(false)) << "set even when absent";
        // Unlike the high definition flag, a missing software type leaves its key out of the
        // dictionary altogether.
        EXPECT_FALSE(book->dictionary().contains(VSDownloadMetadataKeySoftwareType));
    });
}

// The bytes and row values are kept once made; a change of the dictionary makes them anew.
TEST_F(StoreDownloadTest, ThePropertyListBytesAndRowValuesFollowEveryChangeOfTheDictionary) {
    Ref<StoreDownload> record = StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyTitle), "First"}});
    // Decodes the bytes anew on each call, so comparisons see the encoded content and not the
    // record's dictionary. No bytes gives a null value.
    auto decoded = [&] {
        std::optional<OBData> data = record->copyPropertyListData();
        return data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr) : OBValue();
    };
    EXPECT_EQ(decoded()[VSDownloadMetadataKeyTitle], OBValue("First"));
    // Repeated on purpose: the second read goes through the bytes kept by the first.
    EXPECT_EQ(decoded()[VSDownloadMetadataKeyTitle], OBValue("First"));
    EXPECT_EQ(record->downloadRowValues()["title"], OBValue("First"));
    // By now both the bytes and the row values have been made, so a setter that failed to drop
    // either would still show "First" below.
    record->setTitle("Second");
    EXPECT_EQ(decoded()[VSDownloadMetadataKeyTitle], OBValue("Second"));
    EXPECT_EQ(record->downloadRowValues()["title"], OBValue("Second"));
    EXPECT_TRUE(record->downloadRowValues() == DownloadEntity::copyValueDictionaryWithMetadata(record.get()));
    record->setValue_forMetadataKey(OBValue(true), VSDownloadMetadataKeyCancelIfDuplicate);
    EXPECT_EQ(decoded()[VSDownloadMetadataKeyCancelIfDuplicate], OBValue(true));
    // Setting a null value removes the key. A property list has no null, so the key must be gone
    // from the encoded form too.
    record->setValue_forMetadataKey(OBValue(), VSDownloadMetadataKeyCancelIfDuplicate);
    EXPECT_FALSE(decoded().dictionary().contains(VSDownloadMetadataKeyCancelIfDuplicate));
    EXPECT_TRUE(record->copyPropertyListData() == OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                                                      OBValue(record->dictionary()), OBPropertyListBinaryFormat_v1_0, 0, nullptr));
}

TEST_F(StoreDownloadTest, AssetsComeFromTheItemsFilesWithTheirHashes) {
    // One file with a hash and a size, one cover with a full URL and one feed image without a
    // host: two of the three can become assets.
    OBDictionary item{
        {std::string(VSDownloadMetadataKeyAssets),
         OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyURL), "https://dl.example/book.epub"},
                              {std::string(VSDownloadMetadataKeyMD5), "abc"},
                              {std::string(VSDownloadMetadataKeyAssetFileSize), 1000}}}},
        {std::string(VSDownloadMetadataKeyFullSizeImageURL), "https://dl.example/cover.jpg"},
        {std::string(VSDownloadMetadataKeyPodcastFeedURL), "/relative/feed"},
    };
    auto assets = StoreDownload::initWithDictionary(item)->assets();
    ASSERT_EQ(assets.size(), 2u) << "an artwork URL without a host adds no asset";
    // The file has a single hash, so the number of bytes it covers is the whole file size, 1000.
    EXPECT_EQ(assets[0]->valueForProperty("bytes_to_hash").longLongValue(), 1000);
    EXPECT_EQ(assets[0]->valueForProperty("asset_order").longLongValue(), 0);
    // The column stores the hashes as an encoded property list, which has to be decoded before it
    // can be compared.
    OBValue hashes = OBPropertyListSerialization::propertyListWithData_options_format_error(assets[0]->valueForProperty("hash_array").data(),
                                                                                          0, nullptr, nullptr);
    EXPECT_EQ(hashes, OBValue(OBArray{"abc"}));
    EXPECT_EQ(assets[1]->valueForProperty("asset_type").string(), VSDownloadAssetTypeArtwork);
    // The order numbers the item's files from 0; artwork stands outside that sequence and has
    // none.
    EXPECT_TRUE(assets[1]->valueForProperty("asset_order").isNull());

    // Written beside a download and read back, the record is the same item.
    std::string path = root.path() + "/MelodexMetadata.plist";
    auto record = StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyItemIdentifier), 7},
                                                     {std::string(VSDownloadMetadataKeyTransactionIdentifier), "t1"}});
    ASSERT_TRUE(record->writeToFile_options_error(path, 0, nullptr));
    auto read = StoreDownload::initWithContentsOfFile(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(record.get()));
    // The same item identifier is not enough for equality: "t1" against "t2" makes the records
    // differ.
    EXPECT_FALSE(read->isEqual(StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyItemIdentifier), 7},
                                                                  {std::string(VSDownloadMetadataKeyTransactionIdentifier), "t2"}})
                                    .get()));
}

TEST_F(StoreDownloadTest, AnItemWithoutAnOnDemandSizeClearsTheSizeOfTheAssetItIsWrittenOver) {
    const std::string url = "https://dl.example/app.ipa";
    Ref<Download> stored = download(VSDownloadKindSoftwareApplication);
    auto asset = DownloadAsset::make();
    // The stored asset starts with a size of 500. The item below names the same URL but no size,
    // so a merge that skipped absent values would leave the 500 in place.
    asset->setPropertyValues(OBDictionary{{"asset_type", std::string(VSDownloadAssetTypeMedia)}, {"url", url}, {"initial_odr_size", 500}});
    stored->setAssets({asset});
    int64_t id = add({stored}).at(0);

    auto item = StoreDownload::initWithDictionary({{std::string(VSDownloadMetadataKeyAssets),
                                                    OBArray{OBDictionary{{std::string(VSDownloadMetadataKeyURL), url}}}}});
    // This download serves as a carrier for the new assets; it is not added to the database
    // itself.
    Ref<Download> again = Download::make();
    again->setAssets(item->assets());
    // An array tells the outcomes apart: empty means that no media asset was found or the write
    // failed, one null means that the asset is there and its size was cleared.
    OBArray sizes;
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        auto row = DownloadEntity::initWithPersistentID_inDatabase(id, t->database());
        if (!row->setAssetsUsingDownload(again.get())) return false;
        auto media = row->anyAssetForAssetType(VSDownloadAssetTypeMedia);
        if (media) sizes.push_back(media->valueForProperty("initial_odr_size"));
        return true;
    });
    EXPECT_EQ(sizes, (OBArray{OBValue()})) << "the one asset row, its size cleared";
}

}  // namespace
