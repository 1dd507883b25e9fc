/*
 * Checks the metadata cache against a temporary book database, a registry with a test plug-in and
 * real image files, then follows store ids and covers through the library's data sources. Each
 * test builds its own database or device root and passes its own source or registry where it needs
 * one. The last two tests go beyond the cache itself: one opens a book through a library made from
 * a property list, the other lets a data source use the cache in all three of its roles.
 */
#include "FLAssetMetadataCache.h"

#include "FLLibraryDataSourcePlist.h"
#include "FLLibraryDataSourcePlistTesting.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/DXRegistryTesting.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/shelvery/SYEduCloudBookItem.h"
#include "platform/frameworks/shelvery/SYEduCloudContainer.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

using namespace bookdbtest;

namespace {

// A record of the book database under the store id the library entry gives.
std::string openWithStoreID(BookDatabase& db, const std::string& storeID) {
    // The entry has to be in place before the book is opened, since the opened book's key is taken
    // from its "s" value.
    db.library->entries[fixture("F1-reflowable")] = OBDictionary{{"s", storeID}};
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    EXPECT_TRUE(book);
    // EXPECT_TRUE doesn't stop the function, so a failed open is answered with an empty key, which
    // the caller's ASSERT_EQ then catches.
    return book ? book->databaseKey() : std::string();
}

}  // namespace

TEST(FLAssetMetadataCache, SavingOnlyATitleLeavesTheOtherFieldsAlone) {
    BookDatabase db;
    const std::string key = openWithStoreID(db, "4242");
    ASSERT_EQ(key, "4242");
    auto cache = FLAssetMetadataCache::makeWithInfoSource_registry(db.source, DXPluginRegistry::make());
    std::string author, genre, language, direction;
    // Takes the fixture's own values before the save, so the later comparisons show that nothing
    // changed without spelling out what the book contains.
    db.source->readableBookInfoForDatabaseKey_sync_block(key, [&](DXBookInfo* book) {
        author = book->bookAuthor();
        genre = book->genre();
        language = book->bookLanguage();
        direction = book->pageProgressionDirection();
    });
    cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID("A New Title", "", "", "", "", key);
    db.source->readableBookInfoForDatabaseKey_sync_block(key, [&](DXBookInfo* book) {
        ASSERT_TRUE(book);
        EXPECT_EQ(book->bookTitle(), "A New Title");
        // The save named only a title, yet the sort title is expected to follow it.
        EXPECT_EQ(book->sortTitle(), "A New Title");
        EXPECT_EQ(book->bookAuthor(), author);
        EXPECT_EQ(book->genre(), genre);
        EXPECT_EQ(book->bookLanguage(), language);
        EXPECT_EQ(book->pageProgressionDirection(), direction);
    });
    // The reverse case: the title is empty and two other fields are set. Reading the language back
    // through the cache covers its read path as well.
    cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID("", "", "", "fr", "rtl", key);
    EXPECT_EQ(OBValue(cache->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(key))["language"].string(), "fr");
    // An unknown book gives an empty dictionary, not one with blank fields.
    EXPECT_TRUE(cache->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID("no-such-book").empty());
    // The answers that never come from the book database.
    EXPECT_FALSE(cache->isThinnedFromAssetID(key));
    EXPECT_TRUE(cache->storeIDsForThinnedBooks().empty());
    EXPECT_TRUE(cache->plistEntryAsDictionaryFromAssetID_path(key, fixture("F1-reflowable")).isNull());
}

TEST(FLAssetMetadataCache, CoversComeFromTheBooksPluginElseFromTheFileAsAnImage) {
    OBTemporaryDeviceRoot root;
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<registrytest::TPlugin> epub = registrytest::TPlugin::make("epub", "application/ePub", {"epub"});
    // A bare object is enough as a cover, because the test compares identity and never draws it.
    epub->cover = ::make<OBObject>();
    registry->registerAssetEnginePlugin(epub.get());
    auto cache = FLAssetMetadataCache::makeWithInfoSource_registry(nullptr, registry);

    const std::string png = root.path() + "/cover.png";
    GFImage::makeByDrawing({4, 6}, 1, true, [](GFContext&) {})->pngData().writeToFile_atomically(png, false);
    const std::string text = root.path() + "/notes.txt";
    OBData::fromString("not an image").writeToFile_atomically(text, false);

    // No file exists at this path, so the cover can only come from the plug-in. The upper-case
    // extension also shows that "EPUB" matches the registered "epub".
    EXPECT_EQ(cache->rawCoverImageFromPath(root.path() + "/Book.EPUB").get(), epub->cover.get());
    Ref<OBObject> image = cache->rawCoverImageFromPath(png);
    ASSERT_TRUE(dynamic_cast<UXImage*>(image.get()));
    // The width of 4 ties the result to the 4 by 6 picture written above; no plug-in in this
    // registry handles a PNG.
    EXPECT_EQ(dynamic_cast<UXImage*>(image.get())->size().width, 4);
    // Text that exists but is no image, a missing file and an empty path must all end in null.
    EXPECT_FALSE(cache->rawCoverImageFromPath(text));
    EXPECT_FALSE(cache->rawCoverImageFromPath(root.path() + "/missing.jpg"));
    EXPECT_FALSE(cache->rawCoverImageFromPath(""));
}

TEST(FLAssetMetadataCache, ABookOpenedThroughTheLibraryIsKeyedByItsEntrysStoreID) {
    BookDatabase db;
    const std::string folder = VXLibraryPlist::purchasesRepositoryPath() + "/Lantern.epub";
    // The folder must exist before the book is copied into it.
    OBFileManager::defaultManager()->createDirectoryAtPath(VXLibraryPlist::purchasesRepositoryPath(), true);
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(fixture("F1-reflowable"), folder));
    // The entry's "Path" is relative to the Purchases folder and matches the copied book's name.
    // The id is larger than a 32-bit integer can hold, hence int64_t, and it must come back as the
    // text "5566778899".
    fltest::writePlain(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist"),
                       OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary(
                                                          {{"s", int64_t(5566778899)}, {"Path", "Lantern.epub"}})})}}));
    Ref<OBError> error;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(db.root.path() + "/db/library.sqlite", &error);
    ASSERT_TRUE(library);
    library->sortAndInitializeDataSources(
        {FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr)});
    // Set before the open below, which relies on this library to find the entry and its store id.
    DXAssetEngine::setLibraryMgr(library);
    Ref<DXBookInfo> book = db.open(folder);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->databaseKey(), "5566778899");
    EXPECT_EQ(book->storeId(), "5566778899");
}

TEST(FLAssetMetadataCache, ACourseBooksCoverReachesTheCourseContainerOncePerAsset) {
    OBTemporaryDeviceRoot root;
    const std::string png = root.path() + "/cover.png";
    GFImage::makeByDrawing({4, 6}, 1, true, [](GFContext&) {})->pngData().writeToFile_atomically(png, false);
    Ref<SYEduCloudContainer> container = SYEduCloudContainer::sharedEduCloudContainer();
    // The container needs an item with this permlink beforehand, for the cover to be stored on.
    ASSERT_TRUE(container->updateBookItem_error(container->addBookItemWithPermlink("https://courses.example/7").get(), nullptr));
    auto cache = FLAssetMetadataCache::makeWithInfoSource_registry(nullptr, DXPluginRegistry::make());
    Ref<FLLibraryDataSourcePlist> source =
        FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            cache.get(), cache.get(), cache.get());
    // Reads the container's file anew on each call, so the checks see what was written to disk and
    // not the shared container's objects in memory.
    auto stored = [] {
        return SYEduCloudContainer::makeWithPath(OBDeviceRoot::hostPath(kSYEduCloudContainerItemsPath))
            ->bookItemForPermlink("https://courses.example/7");
    };
    struct Case { const char* assetID; bool rewritten; };
    // Both rows use asset "A9". The first must store a cover on the item; the second finds the
    // item already carrying that asset's id and must leave its cover alone.
    for (const Case& c : {Case{"A9", true}, Case{"A9", false}}) {
        if (!c.rewritten) {
            // A marker the second call must leave alone.
            Ref<SYEduCloudBookItem> item = container->bookItemForPermlink("https://courses.example/7");
            item->setCloudCoverImageData(OBData::fromString("kept"));
            ASSERT_TRUE(container->updateBookItem_error(item.get(), nullptr));
        }
        bool covered = false;
        source->bookCoverForLibraryAssetProperties_size_completion(
            OBDictionary{{"path", png}, {"permlink", "https://courses.example/7"}, {"assetID", c.assetID}}, 10, 10,
            [&](Ref<OBObject> image, Ref<OBObject>, Ref<OBError>) { covered = bool(image); });
        // Checked with no waiting, so the completion must have run before the call returned.
        EXPECT_TRUE(covered);
        // The stored item is polled for, because the write to the container may come after the
        // cover has been handed over.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return stored() && stored()->melodexuAssetID() == c.assetID; }));
        const OBData cover = stored()->cloudCoverImageData();
        if (c.rewritten) {
            ASSERT_GE(cover.length(), 2u);
            // The source file is a PNG, so a cover starting with the JPEG marker FF D8 shows that
            // the image was encoded again and not copied as bytes. The length check keeps both
            // reads within the data.
            EXPECT_EQ(cover.bytes()[0], 0xFF) << "a JPEG";
            EXPECT_EQ(cover.bytes()[1], 0xD8);
        } else {
            EXPECT_EQ(cover, OBData::fromString("kept"));
        }
    }
}
