/*
 * Checks the cache through real files: a sample book is archived, its file is altered or the
 * folder filled, and the book is loaded again. Each test first makes an OBTemporaryDeviceRoot,
 * under which the caches folder is looked up. The load helper waits for the background trim, so
 * checks of the folder's contents after it do not race with deletions. Sizes and modification
 * times are set by hand so that the order of eviction is fixed.
 */
#include "HXReflowablePaginationCache.h"

#include "app/textbook/layout/HXPaginationTestRecords.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace hxpaginationtest;

namespace {

// A fixed moment in whole seconds; the mismatch case below uses the next second, 1700000001.
const OBDate kBookDate = OBDate::withTimeIntervalSince1970(1700000000);

OBFileManager* fm() { return OBFileManager::defaultManager(); }

// The cache folder, made as the cache makes it.
std::string folder() {
    // "any" is just a plain name: asking for its path makes the folder without making a file. If
    // no path is given, the result is an empty string.
    const std::string file = HXReflowablePaginationCache::archiveStorageURLForAssetID("any").value_or("");
    return file.substr(0, file.rfind('/'));
}

Ref<HXPaginationResultsKey> key(const std::string& guid, GFSize size, uint64_t font) {
    return HXPaginationResultsKey::makeWithContentNodeGUID_presentationType(guid, paginated(size, font).get());
}

// A book's cache of two chapters at 600 x 800, font 16.
Ref<HXReflowablePaginationCache> bookCache(const std::string& assetID) {
    // Version "1.2" and kBookDate are also the defaults of load(), so a plain load("1234") matches
    // what this stored.
    auto cache = HXReflowablePaginationCache::makeWithAssetID_bookVersionString_modificationDate(assetID, "1.2", kBookDate);
    auto type = paginated({600, 800}, 16);
    // Three hint lengths make three pages covering 100 + 80 + 50 = 230 units of storage. Chapter
    // one also gets a storage mapping and a first page index, while chapter two gets neither, so
    // both the set and the unset state go through the archive.
    auto one = results("chapter-1", type.get(), {100, 80, 50});
    one->assignRelativePageIndex_toStorageUID(2, "table-cell");
    one->setFirstPageIndex(0);
    cache->cacheResult_forKey(one, key("chapter-1", {600, 800}, 16));
    cache->cacheResult_forKey(results("chapter-2", type.get(), {70}), key("chapter-2", {600, 800}, 16));
    return cache;
}

Ref<HXReflowablePaginationCache> load(const std::string& assetID, std::optional<std::string> version = "1.2",
                                      std::optional<OBDate> date = kBookDate) {
    // The wait comes after the load because the load is what queues the trim.
    auto cache = HXReflowablePaginationCache::loadFromArchiveWithAssetID_bookVersionString_modificationDate(assetID, version, date);
    HXReflowablePaginationCache::waitForPendingEvictions();
    return cache;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line of a test runs. Existing content is replaced.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file and an empty one both give an empty string.
std::string readBytes(const std::string& path) {
    auto data = fm()->contentsAtPath(path);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The archive with every object of one class recorded under another class's name.
std::string withClassRenamed(const std::string& archive, const std::string& from, const std::string& to) {
    // A keyed archive is a property list whose "$objects" array holds the class records, and a
    // record's "$classname" says what to decode. Changing the name there keeps the archive well
    // formed while its objects claim another type.
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(
        OBData::fromString(archive), 0, nullptr, nullptr);
    OBValue* objects = plist.mutableDictionary().findMutable("$objects");
    for (OBValue& object : objects->mutableArray())
        if (object.isDictionary() && object.dictionary()["$classname"].isString() &&
            object.dictionary()["$classname"].string() == from)
            object.mutableDictionary().set("$classname", OBValue(to));
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0,
                                                                                     0, nullptr);
    return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

// Sets access and modification time alike. The assertion ends this helper and not the calling
// test, although the test is still marked as failed.
void setModificationTime(const std::string& path, time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The time is set after the bytes are written, since writing would reset it to now.
void writeSized(const std::string& path, uint64_t size, time_t seconds) {
    writeBytes(path, std::string(size, 'x'));
    setModificationTime(path, seconds);
}

}  // namespace

// Covers the round trip first, then the reasons for a miss: the results keys differ in page height
// or font size, while the loads differ in version, date or asset ID.
TEST(HXReflowablePaginationCache, AReopenedBookFindsItsResultsOnlyForTheSameBookAndGeometry) {
    OBTemporaryDeviceRoot root;
    bookCache("1234")->archive();
    auto loaded = load("1234");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->assetID(), "1234");
    EXPECT_EQ(loaded->keyEnumerator().size(), 2u);
    auto one = loaded->cachedResultsForKey(key("chapter-1", {600, 800}, 16).get());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pageCount(), 3u);
    EXPECT_EQ(one->firstPageIndex(), 0u);
    ASSERT_EQ(one->pageHints().size(), 3u);
    // The second page begins where the first ends, at 100, and is 80 long.
    EXPECT_EQ(one->hintRangeForRelativePageIndex(1), (OBRange{100, 80}));
    EXPECT_EQ(one->storageUIDToPageIndex().at("table-cell"), 2u);
    EXPECT_EQ(one->bodyStorageUID(), "body");
    EXPECT_TRUE(one->hintsLieWithinStorageLength(230));
    // Chapter two was stored without a first page index and must come back as OBNotFound, not 0.
    EXPECT_EQ(loaded->cachedResultsForKey(key("chapter-2", {600, 800}, 16).get())->firstPageIndex(), OBNotFound);

    EXPECT_FALSE(loaded->cachedResultsForKey(key("chapter-1", {600, 900}, 16).get())) << "another page size";
    EXPECT_FALSE(loaded->cachedResultsForKey(key("chapter-1", {600, 800}, 18).get())) << "another font size";
    EXPECT_FALSE(load("1234", "1.3")) << "another book version";
    EXPECT_FALSE(load("1234", "1.2", OBDate::withTimeIntervalSince1970(1700000001))) << "another modification date";
    EXPECT_TRUE(load("1234", std::nullopt, std::nullopt)) << "nothing to compare";
    EXPECT_FALSE(load("5678")) << "no file";
}

TEST(HXReflowablePaginationCache, TheDefaultsSwitchStopsReadingAndTrimming) {
    OBTemporaryDeviceRoot root;
    bookCache("1234")->archive();
    // At 5,000,001 bytes this file is over the limit by itself, and its date of 1000 seconds after
    // 1970 makes it older than the archive just written.
    writeSized(folder() + "/old", 5000001, 1000);
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    defaults->setBool(true, HXPaginationCacheDisableLoadingDefaultsKey);
    EXPECT_FALSE(load("1234"));
    EXPECT_TRUE(fm()->fileExistsAtPath(folder() + "/old")) << "no trim ran";
    defaults->setBool(false, HXPaginationCacheDisableLoadingDefaultsKey);
    // The folder totals 5,000,001 bytes plus the archive. Removing "old" leaves just the archive,
    // well below the limit, so "1234" survives.
    EXPECT_TRUE(load("1234"));
    EXPECT_FALSE(fm()->fileExistsAtPath(folder() + "/old")) << "the load trimmed the folder";
    EXPECT_TRUE(fm()->fileExistsAtPath(folder() + "/1234"));
}

TEST(HXReflowablePaginationCache, OnlyAPlainAssetIDNamesAFile) {
    OBTemporaryDeviceRoot root;
    const std::string caches = fm()->pathForDirectory(OBCachesDirectory);
    EXPECT_EQ(HXReflowablePaginationCache::archiveStorageURLForAssetID("1234"), caches + "/PaginationCache/1234");
    EXPECT_TRUE(HXReflowablePaginationCache::archiveStorageURLForAssetID(std::string(255, 'a')));
    // The name with a NUL is built with an explicit length of 3; without it the string would end
    // after "a". The 256-byte name is one past the 255 accepted above.
    for (const std::string& bad : {std::string("../x"), std::string("a/b"), std::string(""), std::string("."),
                                  std::string(".."), std::string("a..b"), std::string("a\0b", 3), std::string(256, 'a')}) {
        EXPECT_FALSE(HXReflowablePaginationCache::archiveStorageURLForAssetID(bad)) << bad;
        // Saving under a refused name has to do nothing, without an error to the caller.
        bookCache(bad)->archive();
        EXPECT_FALSE(load(bad)) << bad;
    }
    // "../x" joined to the folder path would have landed here.
    EXPECT_FALSE(fm()->fileExistsAtPath(caches + "/x")) << "nothing written beside the folder";
    EXPECT_EQ(fm()->contentsOfDirectoryAtPath(folder()).size(), 0u);
}

TEST(HXReflowablePaginationCache, HostileFilesGiveNoCacheOrLoseOnlyTheirBadRecords) {
    OBTemporaryDeviceRoot root;
    auto cache = bookCache("1234");
    auto bad = results("chapter-3", paginated({600, 800}, 16).get(), {10});
    // Nothing checks records while saving, so this one does reach the file and must be dropped on
    // reading.
    bad->setPageCount(uint64_t(1) << 40);
    cache->cacheResult_forKey(bad, key("chapter-3", {600, 800}, 16));
    cache->archive();
    const std::string path = folder() + "/1234";
    // The untouched bytes are kept as the starting point for the damaged variants that follow.
    const std::string good = readBytes(path);
    ASSERT_FALSE(good.empty());

    auto loaded = load("1234");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->cachedResultsForKey(key("chapter-3", {600, 800}, 16).get())) << "a 2^40 page count is dropped";
    EXPECT_TRUE(loaded->cachedResultsForKey(key("chapter-1", {600, 800}, 16).get())) << "the other records stay";

    // The keys still decode, but their results now claim to be presentation types, so both sides
    // of a pair are no longer usable and the pair is skipped.
    writeBytes(path, withClassRenamed(good, "HXModelContentNodeReflowablePaginationResults", "HXPresentationType"));
    loaded = load("1234");
    ASSERT_TRUE(loaded) << "the cache itself reads";
    EXPECT_TRUE(loaded->keyEnumerator().empty()) << "records of the wrong class are dropped";

    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut at its last byte", good.substr(0, good.size() - 1)},
        {"empty", ""},
        {"not an archive", "bplist00 but no more"},
        {"a root of the wrong class", withClassRenamed(good, "HXReflowablePaginationCache", "HXPaginationResultsKey")},
        {"a root of an unknown class", withClassRenamed(good, "HXReflowablePaginationCache", "NoSuchClass")},
    };
    for (const auto& f : files) {
        // Each variant replaces the whole file, so no case depends on the one before it.
        writeBytes(path, f.bytes);
        EXPECT_FALSE(load("1234")) << f.what;
    }

    // A link to a good cache elsewhere, a folder and a file past 64 MiB are not read.
    const std::string elsewhere = root.makeFolder("/elsewhere") + "/1234";
    writeBytes(elsewhere, good);
    ::unlink(path.c_str());
    // The old file was unlinked first, because a link cannot be made over an existing name.
    ASSERT_TRUE(fm()->createSymbolicLinkAtPath(path, elsewhere));
    EXPECT_FALSE(load("1234")) << "a link";
    EXPECT_EQ(readBytes(elsewhere), good) << "the link's target is left alone";
    ::unlink(path.c_str());
    ASSERT_TRUE(fm()->createDirectoryAtPath(path, false));
    EXPECT_FALSE(load("1234")) << "a folder";
    ::rmdir(path.c_str());
    writeBytes(path, good);
    // truncate lengthens the file with zero bytes to 67,108,865, one more than 64 MiB, with no
    // need to write them.
    ASSERT_EQ(::truncate(path.c_str(), off_t(HXReflowablePaginationCache::kMaximumFileSize + 1)), 0);
    // The trim queued by this load removes the file as well, since it alone is above the folder
    // limit; the unlink that follows may find nothing.
    EXPECT_FALSE(load("1234")) << "past 64 MiB";
    ::unlink(path.c_str());
}

TEST(HXReflowablePaginationCache, EvictionTrimsTheOldestRegularFilesAboveFiveMillionBytes) {
    OBTemporaryDeviceRoot root;
    const std::string dir = folder();
    writeSized(dir + "/a", 2000000, 1000);
    writeSized(dir + "/b", 2000000, 2000);
    writeSized(dir + "/c", 1000000, 3000);
    // 2,000,000 + 2,000,000 + 1,000,000 equals the limit, and trimming starts only above it.
    HXReflowablePaginationCache::evictOlderCacheFiles(dir);
    EXPECT_EQ(fm()->contentsOfDirectoryAtPath(dir).size(), 3u) << "5,000,000 bytes exactly stay";

    writeSized(dir + "/c", 1000001, 3000);
    // Neither a link (to a big file elsewhere) nor a subfolder's files count or go.
    const std::string outside = root.makeFolder("/outside") + "/big";
    // Dated 10, this would be the first to go if the link were followed; the file in the
    // subfolder, dated 20, would be next.
    writeSized(outside, 6000000, 10);
    ASSERT_TRUE(fm()->createSymbolicLinkAtPath(dir + "/link", outside));
    ASSERT_TRUE(fm()->createDirectoryAtPath(dir + "/sub", false));
    writeSized(dir + "/sub/deep", 6000000, 20);
    HXReflowablePaginationCache::evictOlderCacheFiles(dir);
    // Deleting "a" brings 5,000,001 down to 3,000,001, so "b" and "c" stay.
    EXPECT_EQ(fm()->contentsOfDirectoryAtPath(dir), (std::vector<std::string>{"b", "c", "link", "sub"}))
        << "at 5,000,001 bytes the oldest goes";
    EXPECT_TRUE(fm()->fileExistsAtPath(outside));
    EXPECT_TRUE(fm()->fileExistsAtPath(dir + "/sub/deep"));

    // The total becomes 2,000,000 + 1,000,001 + 4,000,000 = 7,000,001. Without "b" it is
    // 5,000,001, still one byte over, so "c" goes too and 4,000,000 remain.
    writeSized(dir + "/d", 4000000, 4000);
    HXReflowablePaginationCache::evictOlderCacheFiles(dir);
    EXPECT_EQ(fm()->contentsOfDirectoryAtPath(dir), (std::vector<std::string>{"d", "link", "sub"}))
        << "oldest first until at most 5,000,000 remain";
}

TEST(HXReflowablePaginationCache, AFolderThatIsALinkHoldsNoCache) {
    OBTemporaryDeviceRoot root;
    const std::string elsewhere = root.makeFolder("/elsewhere");
    // The link has to be made before anything asks for a path, because that would create a real
    // folder under this name.
    ASSERT_TRUE(fm()->createSymbolicLinkAtPath(fm()->pathForDirectory(OBCachesDirectory) + "/PaginationCache", elsewhere));
    EXPECT_FALSE(HXReflowablePaginationCache::archiveStorageURLForAssetID("1234"));
    bookCache("1234")->archive();
    EXPECT_FALSE(load("1234"));
    EXPECT_TRUE(fm()->contentsOfDirectoryAtPath(elsewhere).empty()) << "nothing written through the link";
}
