/*
 * Drives the media library source end to end against a temporary device root: albums go into a
 * real media library store, the source reads them, and the assertions look at the records it
 * returns or at the titles the book library ends up holding. Work is finished on dispatch queues,
 * so the helpers pump until a completion has run and, where the library is involved, until it has
 * stopped processing. Tests that look at the library's titles call settle() first to load the
 * starting state, then changeAndSettle() or a delete to move it on.
 */
#include "FLLibraryDataSourceMediaLibrary.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLMediaLibraryAsset.h"
#include "OBMediaItem+FLAdditions.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order, so the source, the library and the store are gone before
// the temporary root that holds their files. Keep root declared first.
struct MediaLibrarySourceTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourceMediaLibrary> source;

    // The store is opened before the source is made, and the source gets its rank before the
    // library takes it in. ASSERT_TRUE leaves SetUp at once when the store cannot be opened, so
    // the later lines can count on it.
    void SetUp() override {
        store = OBMediaLibraryStore::openDefault(nullptr);
        ASSERT_TRUE(store);
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
        source->setRank(kFLLibraryDataSourceMediaLibraryRank);
        library->sortAndInitializeDataSources({source});
    }
    // One album of one part, on the device unless told otherwise.
    std::vector<int64_t> addAlbum(const std::string& title, int64_t mediaType = OBImportedMediaTypeAudiobook,
                                  OBDictionary details = {}, bool onDevice = true) {
        // The base folder is a device path; hostPath maps it to the real place under the temporary
        // root. A part on the device gets a small file there, while the other kind gets a location
        // that climbs out of the base and no file. The returned persistent IDs are what
        // removeItems takes later.
        const std::string base = "/var/mobile/Media/Purchases";
        fs::create_directories(OBDeviceRoot::hostPath(base));
        OBMediaLibraryStore::Item item;
        item.mediaType = mediaType;
        item.title = title + " part";
        item.artist = "Reader";
        item.baseLocation = base;
        // A part whose file has no place under the Media folder is not on the device.
        item.location = onDevice ? title + ".m4b" : "../" + title + ".m4b";
        item.details = std::move(details);
        if (onDevice) std::ofstream(OBDeviceRoot::hostPath(base + "/" + item.location)) << "audio";
        auto pids = store->addItemsToAlbum(title, "Album Artist", {item}, nullptr);
        EXPECT_TRUE(pids);
        return pids.value_or(std::vector<int64_t>{});
    }
    // The optional tells "not answered yet" from "answered with no records", so an empty fetch
    // still ends the wait. On a timeout the expectation fails and an empty array comes back
    // instead of a read of an unset optional.
    FLAssetArray fetch() {
        std::optional<FLAssetArray> records;
        source->fetchAssetsWithCompletion([&](const FLAssetArray& r, Ref<OBError>) { records = r; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return records.has_value(); }));
        return records.value_or(FLAssetArray{});
    }
    std::set<std::string> libraryTitles() {
        std::set<std::string> titles;
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            titles.insert(a->title());
        return titles;
    }
    // The reload's completion alone is not enough to wait for: the library may still be processing
    // what the fetch brought, so both conditions must hold before titles are compared.
    void settle() {
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    }
    // The marker block is queued on the source's own queue after the change notice, so once it has
    // run, work queued there before it has had its turn. The library must then also be idle, since
    // it takes in the reported changes on its own.
    void changeAndSettle() {
        source->mediaLibraryDidChange();
        bool walked = false;
        obDispatchAsync(source->dispatchQueue(), [&] { walked = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return walked && !library->isProcessing(); }));
    }
};

TEST_F(MediaLibrarySourceTest, AnItemIsNamedByItsStorePlaylistElseItsAlbumTitleElseItsOwnID) {
    addAlbum("Store Book", OBImportedMediaTypeAudiobook, {{"storePlaylistID", OBValue(int64_t(123456))}});
    addAlbum("abc");
    std::map<std::string, std::string> ids;
    for (const auto& item : OBMediaQuery::audiobooksQuery()->items()) ids[item->albumTitle()] = fl_assetID(item.get());
    // The three forms fall back in order: the store playlist number as plain text, then "sha1-"
    // with the SHA-1 of the album title (the value here is the well-known digest of "abc"), then
    // "pid-" with the persistent ID. An item with none of these gets an empty ID.
    EXPECT_EQ(ids["Store Book"], "123456");
    EXPECT_EQ(ids["abc"], "sha1-a9993e364706816aba3e25717850c26c9cd0d89d");
    OBMediaLibraryStore::Item untitled;
    untitled.persistentID = 77;
    EXPECT_EQ(fl_assetID(OBMediaItem::make(untitled).get()), "pid-77");
    EXPECT_EQ(fl_assetID(OBMediaItem::make(OBMediaLibraryStore::Item{}).get()), "");

    // A title's "&" and "=" must be escaped, or they would split the query into further
    // parameters; "/" and "?" may stand in a query and stay as they are. "Ç" becomes the two bytes
    // of its UTF-8 form, %C3%87.
    struct Case { std::string title, url; } cases[] = {
        {"Tom & Jerry = Fun", "audiobook://medialibrary?albumTitle=Tom%20%26%20Jerry%20%3D%20Fun"},
        {"Ça/va?", "audiobook://medialibrary?albumTitle=%C3%87a/va?"}};
    for (const auto& c : cases) EXPECT_EQ(fl_audioBookAssetUrlStringWithAlbumTitle(c.title), c.url) << c.title;
}

TEST_F(MediaLibrarySourceTest, TheFetchShowsAudiobookAlbumsWhosePartsAreOnTheDevice) {
    addAlbum("The Long Book", OBImportedMediaTypeAudiobook, {{"genre", OBValue("Fiction")}, {"storeAccountID", OBValue(int64_t(9))}});
    addAlbum("A Song", OBImportedMediaTypeMusic);
    addAlbum("Not Here Yet", OBImportedMediaTypeAudiobook, {}, false);
    // Three albums are in the store, yet one record is expected: the song has the wrong media type
    // and the third album's part is not on the device.
    FLAssetArray records = fetch();
    ASSERT_EQ(records.size(), 1u);
    auto* record = dynamic_cast<FLMediaLibraryAsset*>(records[0].get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title(), "The Long Book");
    EXPECT_EQ(record->author(), "Album Artist");
    EXPECT_EQ(record->genre(), "Fiction");
    EXPECT_EQ(record->accountID(), "9");
    EXPECT_EQ(record->storeID(), "");
    EXPECT_EQ(record->contentType(), FLAssetContentTypeAudiobook);
    EXPECT_EQ(record->state(), FLAssetStateLocal);
    EXPECT_EQ(record->dataSourceIdentifier(), kFLLibraryDataSourceMediaLibraryIdentifier);
    EXPECT_EQ(record->url()->absoluteString(), "audiobook://medialibrary?albumTitle=The%20Long%20Book");

    // The outer optional records that the completion ran and the inner reference holds the error,
    // so a completion without an error is told apart from no completion at all.
    std::optional<Ref<OBError>> missing;
    source->bookCoverForLibraryAssetProperties_size_completion({{"assetID", "unknown"}}, 10, 10,
                                                               [&](Ref<OBObject>, Ref<OBObject>, Ref<OBError> e) { missing = e; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return missing.has_value(); }));
    ASSERT_TRUE(*missing);
    EXPECT_EQ((*missing)->code(), kFLLibraryDataSourceErrorAssetIDNotInCacheError);
}

TEST_F(MediaLibrarySourceTest, ChangesAddAndRemoveAlbumsFromTheStoredAnchor) {
    addAlbum("First");
    settle();
    EXPECT_EQ(libraryTitles(), (std::set<std::string>{"First"}));
    std::vector<int64_t> second = addAlbum("Second");
    changeAndSettle();
    EXPECT_EQ(libraryTitles(), (std::set<std::string>{"First", "Second"}));
    // After a walk the stored anchor must equal the media library's current one; otherwise the
    // next walk would go over changes it has already handled.
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->stringForKey(kFLMediaLibrarySyncAnchorKey),
              OBMediaLibrary::defaultMediaLibrary()->currentAnchor());
    ASSERT_TRUE(store->removeItems(second, nullptr));
    changeAndSettle();
    EXPECT_EQ(libraryTitles(), (std::set<std::string>{"First"}));

    // Another library's validity: the walk starts over at "0" and takes the validity in.
    OBUserDefaults::standardUserDefaults()->setObject(OBValue("another library"), kFLMediaLibrarySyncValidityKey);
    // This anchor lies far from the real one and belongs to the foreign validity set above.
    // Finding "Third" shows that it was not used, and "First" appearing once more as the same
    // title shows that starting over leaves known books in place.
    OBUserDefaults::standardUserDefaults()->setObject(OBValue("999999"), kFLMediaLibrarySyncAnchorKey);
    addAlbum("Third");
    changeAndSettle();
    EXPECT_EQ(libraryTitles(), (std::set<std::string>{"First", "Third"}));
    EXPECT_EQ(OBUserDefaults::standardUserDefaults()->stringForKey(kFLMediaLibrarySyncValidityKey),
              OBMediaLibrary::defaultMediaLibrary()->syncValidity());
}

TEST_F(MediaLibrarySourceTest, DeletingRemovesTheAlbumsPartsOnlyForCachedBooks) {
    addAlbum("Kept");
    addAlbum("Gone");
    settle();
    auto remove = [&](const std::vector<std::string>& titles) {
        FLLibraryAssetArray assets;
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            for (const auto& t : titles)
                if (a->title() == t) assets.push_back(a);
        std::optional<bool> outcome;
        source->deleteAssets_exhaustive_completion(assets, false, [&](bool ok, Ref<OBError>) { outcome = ok; });
        // The outcome can arrive before the library has dropped the record, so the wait also
        // covers the library's processing.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value() && !library->isProcessing(); }));
        return outcome.value_or(false);
    };
    // A delete that names no cached book reports false; the next call, with one cached book,
    // reports true.
    EXPECT_FALSE(remove({}));
    EXPECT_TRUE(remove({"Gone"}));
    std::set<std::string> albums;
    // The store itself is read here, with no filter, to prove that the parts left the media
    // library and not just the book library's list.
    for (const auto& item : store->items({}, 0)) albums.insert(item.albumTitle);
    EXPECT_EQ(albums, (std::set<std::string>{"Kept"}));
    EXPECT_EQ(libraryTitles(), (std::set<std::string>{"Kept"}));
}

}  // namespace
