/*
 * Tests the importer against a real test library in two ways: by reading the dictionary built for
 * one item, and by running whole imports and looking at the resulting tracks. The fixture supplies
 * the library and finds entries by group and index, as the importer's table names them. Properties
 * are built with no account, so nothing depends on who is signed in.
 */
#include "vendord/medialibrary/AudetLibraryVM3TrackImporter.h"

#include "platform/frameworks/vm3/VM3TestLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "vendord/medialibrary/AudetLibraryItem.h"
#include "vendord/medialibrary/AudetLibraryTestSupport.h"

namespace {

struct AudetLibraryVM3TrackImporterTest : VM3TestLibrary {
    // Makes the key with the same functions as the importer, so the tests need not spell out
    // encoded codes. An entry that was left out reads as null.
    static OBValue at(const OBDictionary& track, int64_t group, int64_t index) {
        return track[VM3ImportTrackKey(VM3ImportPropertyCode(group, index))];
    }
    OBDictionary propertiesOf(AudetLibraryItem* item) {
        return AudetLibraryVM3TrackImporter::make()->_importPropertiesFromLibraryItem_fromAccount_usingLibrary(item, nullptr, library.get());
    }
    static Ref<AudetLibraryItem> itemOf(Ref<StoreDownload> metadata) {
        Ref<AudetLibraryItem> item = AudetLibraryItem::make();
        item->setItemMetadata(metadata.get());
        return item;
    }
};

TEST_F(AudetLibraryVM3TrackImporterTest, WritesTheCodesOfAnItemAndLeavesOutWhatIsMissing) {
    Ref<StoreDownload> metadata = AudetTestSong("Song", 123);
    metadata->setValue_forMetadataKey(true, VSDownloadMetadataKeyExplicitContent);
    // The label is left out on purpose: the rank is still written, but the combined rating text
    // needs a label and must be missing.
    metadata->setValue_forMetadataKey(OBValue::dictionary({{"system", "riaa"}, {"rank", int64_t(500)}}), VSDownloadMetadataKeyContentRating);
    Ref<AudetLibraryItem> item = itemOf(metadata);
    item->setItemDownloadIdentifier("999");  // no track carries it
    // Chapters on an item without a track: the flag at 0x07, 3 becomes true while the data at
    // 0x08, 1 stays out.
    item->setChapters({OBValue::dictionary({{"title", "One"}, {"startTime", 0.0}, {"duration", 1.0}})});

    OBDictionary track = propertiesOf(item.get());
    EXPECT_TRUE(at(track, 0x0A, 14).isNull());
    EXPECT_TRUE(at(track, 0x08, 1).isNull());
    EXPECT_EQ(at(track, 0x01, 1).longLongValue(), 8);
    EXPECT_EQ(at(track, 0x02, 1).string(), "Song");
    // The explicit flag gives 1 here although the rank is 500, which shows up in the next code
    // instead.
    EXPECT_EQ(at(track, 0x02, 13).longLongValue(), 1);
    EXPECT_EQ(at(track, 0x02, 14).longLongValue(), 500);
    EXPECT_TRUE(at(track, 0x07, 7).isNull());  // a rating without a label
    EXPECT_EQ(at(track, 0x05, 3).string(), "999");
    EXPECT_EQ(at(track, 0x06, 1).unsignedLongLongValue(), 123u);
    // The protection type was never set, so it is 0, and anything but 2 writes true.
    EXPECT_TRUE(at(track, 0x06, 14).boolValue());
    EXPECT_TRUE(at(track, 0x07, 3).boolValue());
    EXPECT_TRUE(at(track, 0x0A, 23).isNull());  // no artwork, no token

    metadata->setValue_forMetadataKey(OBValue::dictionary({{"system", "riaa"}, {"label", "Explicit"}, {"rank", int64_t(500)}}),
                                      VSDownloadMetadataKeyContentRating);
    // Set again after the change, so the check does not depend on whether the item kept its own
    // copy.
    item->setItemMetadata(metadata.get());
    EXPECT_EQ(AudetLibraryVM3TrackImporter::_extendedContentRatingStringForLibraryItem(item.get()), "riaa|Explicit|500|");
}

TEST_F(AudetLibraryVM3TrackImporterTest, ArtworkTokensNameTheCollectionTheItemOrAFreshUUID) {
    // Metadata with neither a collection nor an item identifier, which leaves only the UUID.
    Ref<StoreDownload> none = StoreDownload::initWithDictionary({});
    Ref<AudetLibraryItem> item = itemOf(none);
    // The bytes need not be an image, because the token only depends on the item having artwork.
    item->setItemArtworkData(OBData::fromString("png"));
    const std::string first = AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(item.get(), none.get());
    const std::string second = AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(item.get(), none.get());
    // A UUID's text is 32 hexadecimal digits and 4 hyphens; the second call must give a different
    // one.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, second);
    Ref<StoreDownload> song = AudetTestSong("Song", 44);
    EXPECT_EQ(AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(item.get(), song.get()), "store_item_id=44");
    // The song still has item identifier 44, so this shows that the collection wins when both are
    // present.
    song->setValue_forMetadataKey(int64_t(55), VSDownloadMetadataKeyCollectionIdentifier);
    EXPECT_EQ(AudetLibraryVM3TrackImporter::_storeArtworkTokenFromLibraryItem_metadata(item.get(), song.get()), "store_collection_id=55");
}

TEST_F(AudetLibraryVM3TrackImporterTest, ImportsAllItemsInOneImportAndFindsAPlaceholderByItsDownload) {
    Ref<AudetLibraryItem> placeholder = itemOf(AudetTestSong("Downloading", 1));
    placeholder->setItemDownloadIdentifier("41");
    std::vector<int64_t> first;
    ASSERT_TRUE(AudetLibraryVM3TrackImporter::make()->importLibraryItems_intoLibrary_persistentIDs({placeholder}, library.get(), first));
    ASSERT_EQ(first.size(), 1u);
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(first[0], library);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyDownloadIdentifier).string(), "41");
    EXPECT_TRUE(track->valueForProperty(VM3TrackPropertyIsOTAPurchased).boolValue());

    // Taken after the placeholder's import, so that the difference later counts the second import
    // alone.
    const int64_t revision = library->store()->revision();
    Ref<AudetLibraryItem> again = itemOf(AudetTestSong("Downloaded", 1));
    // The download identifier is the only link to the earlier track, as no persistent identifier
    // is set on this item.
    again->setItemDownloadIdentifier("41");
    std::vector<int64_t> pids;
    ASSERT_TRUE(AudetLibraryVM3TrackImporter::make()->importLibraryItems_intoLibrary_persistentIDs(
        {again, itemOf(AudetTestSong("Two", 2)), itemOf(AudetTestSong("Three", 3))}, library.get(), pids));
    ASSERT_EQ(pids.size(), 3u);
    // The first item comes back with the placeholder's identifier, so the track was updated and
    // not added a second time.
    EXPECT_EQ(pids[0], first[0]);
    // Three items raise the revision by one, which shows they went in together; an import per item
    // would have raised it by more.
    EXPECT_EQ(library->store()->revision(), revision + 1);
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyTitle).string(), "Downloaded");

    // An empty batch succeeds and must leave the caller's list untouched.
    std::vector<int64_t> none;
    EXPECT_TRUE(AudetLibraryVM3TrackImporter::make()->importLibraryItems_intoLibrary_persistentIDs({}, library.get(), none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
