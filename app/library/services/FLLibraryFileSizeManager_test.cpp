/*
 * Checks the file size manager on real files in a temporary device root. The first test takes one
 * cache file through measuring, flushing, reading back with a second manager, changed and removed
 * files, and a purge without a library. The second test uses a library fixture to show which
 * entries a purge keeps. File dates are set by hand where the outcome depends on whether a stored
 * date still matches.
 */
#include "app/library/services/FLLibraryFileSizeManager.h"

#include "app/library/services/FLLibraryServicesTesting.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void writeBytes(const std::string& path, size_t count) {
    fs::create_directories(fs::path(path).parent_path());
    // Opening the stream truncates an existing file, so writing again with a smaller count shrinks
    // it.
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

class FLLibraryFileSizeManagerTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) { return root.path() + "/" + name; }
    Ref<FLLibraryFileSizeManagerCacheItemRequest> request(const std::string& id, const std::string& path) {
        // The URL is a temporary that lives until the end of this statement; the request takes its
        // own reference to it.
        return FLLibraryFileSizeManagerCacheItemRequest::initWithCacheItemRequestWithAssetID_assetURL(
            id, OBURL::fileURLWithPath(path).get());
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(FLLibraryFileSizeManagerTest, FilesAndPackagesAreMeasuredAndKept) {
    writeBytes(at("Books/a.epub"), 1234);
    writeBytes(at("Books/b.epub/mimetype"), 20);
    writeBytes(at("Books/b.epub/OEBPS/text.xhtml"), 3000);
    // The link points at a file of 1234 bytes. Were it followed, the package would come to 4254
    // instead of 20 + 3000 = 3020.
    fs::create_symlink(at("Books/a.epub"), at("Books/b.epub/link"));  // links are not counted
    Ref<FLLibraryFileSizeManager> sizes = FLLibraryFileSizeManager::makeWithCacheFile(at("cache/sizes.plist"));

    struct Case {
        const char* name;
        std::string id, path;
        std::optional<int64_t> size;
    } cases[] = {
        {"a file", "A", at("Books/a.epub"), 1234},
        {"a package", "B", at("Books/b.epub"), 3020},
        {"nothing there", "C", at("Books/none.epub"), std::nullopt},
        {"no asset ID", "", at("Books/a.epub"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sizes->synchronousFileSizeForCacheItemRequest(request(c.id, c.path).get()), c.size) << c.name;
    EXPECT_EQ(sizes->synchronousFileSizeForCacheItemRequest(nullptr), std::nullopt);
    // Asset "A" already has an entry, yet a URL that is not a file's is refused before the map is
    // looked at, and the entry stays.
    EXPECT_EQ(sizes->synchronousFileSizeForCacheItemRequest(
                  FLLibraryFileSizeManagerCacheItemRequest::initWithCacheItemRequestWithAssetID_assetURL(
                      "A", OBURL::URLWithString("https://example.invalid/a.epub").get()).get()),
              std::nullopt);
    // Only A and B were stored; the requests without a result leave no entry behind.
    EXPECT_EQ(sizes->cachedEntryCount(), 2u);

    // Kept between launches: a new manager reads the sizes back without walking the package again
    // (a file added inside the package with the folder's date put back is not seen).
    sizes->flush();
    // Adding a file changes the folder's date, so the date is noted first and restored afterwards.
    // The answer is then still 3020, not 3520, which shows that it came from the cache file.
    struct stat before;
    ASSERT_EQ(::stat(at("Books/b.epub").c_str(), &before), 0);
    writeBytes(at("Books/b.epub/extra"), 500);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("Books/b.epub").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    Ref<FLLibraryFileSizeManager> again = FLLibraryFileSizeManager::makeWithCacheFile(at("cache/sizes.plist"));
    EXPECT_EQ(again->synchronousFileSizeForCacheItemRequest(request("B", at("Books/b.epub")).get()), 3020);
    // A changed file is measured again; one that went is forgotten.
    writeBytes(at("Books/a.epub"), 10);
    // The modification time is set five seconds past the package's, so it differs from the stored
    // one even where file dates are coarse.
    struct timespec later[2] = {{0, UTIME_NOW}, {before.st_mtim.tv_sec + 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("Books/a.epub").c_str(), later, 0), 0);
    EXPECT_EQ(again->synchronousFileSizeForCacheItemRequest(request("A", at("Books/a.epub")).get()), 10);
    fs::remove(at("Books/a.epub"));
    EXPECT_EQ(again->synchronousFileSizeForCacheItemRequest(request("A", at("Books/a.epub")).get()), std::nullopt);
    // The request for the removed file erased A, which leaves B.
    EXPECT_EQ(again->cachedEntryCount(), 1u);
    // Without a library nothing is dropped.
    again->setLibrary(nullptr);
    again->purgeUnusedCacheEntries();
    EXPECT_EQ(again->cachedEntryCount(), 1u);
}

TEST(FLLibraryFileSizeManager, PurgingDropsTheSizesOfBooksTheLibraryNoLongerHas) {
    servicestest::LibraryFixture books;
    books.add({{"kept", OBDictionary{{"title", OBValue("Kept")}}}, {"gone", OBDictionary{{"title", OBValue("Gone")}}}});
    const std::string folder = books.root.path() + "/Books";
    writeBytes(folder + "/kept.epub", 10);
    writeBytes(folder + "/gone.epub", 20);
    // This file gets a size although no book "stray" was ever added to the library.
    writeBytes(folder + "/stray.epub", 30);
    Ref<FLLibraryFileSizeManager> sizes = FLLibraryFileSizeManager::makeWithCacheFile(books.root.path() + "/sizes.plist");
    sizes->setLibrary(books.library.get());
    for (const char* id : {"kept", "gone", "stray"})
        ASSERT_TRUE(sizes->synchronousFileSizeForCacheItemRequest(
            FLLibraryFileSizeManagerCacheItemRequest::initWithCacheItemRequestWithAssetID_assetURL(
                id, OBURL::fileURLWithPath(folder + "/" + id + ".epub").get()).get()));
    books.remove("gone");
    sizes->purgeUnusedCacheEntries();
    // Three sizes were stored; "gone" was removed and "stray" is unknown, so one remains.
    EXPECT_EQ(sizes->cachedEntryCount(), 1u);
    sizes->flush();
    EXPECT_EQ(FLLibraryFileSizeManager::makeWithCacheFile(books.root.path() + "/sizes.plist")->synchronousFileSizeForCacheItemRequest(
                  FLLibraryFileSizeManagerCacheItemRequest::initWithCacheItemRequestWithAssetID_assetURL(
                      "kept", OBURL::fileURLWithPath(folder + "/kept.epub").get()).get()),
              10);
}
