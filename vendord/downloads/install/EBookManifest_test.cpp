/*
 * Runs a purchased-book manifest against real files in a temporary device root and compares its
 * answers with the list on disk. Changes are made through the manifest, written by
 * synchronizeData, and read back by helpers that do not go through its cache. A second
 * VXLibraryPlist on the same path plays the book app, with and without its notification. The
 * remaining tests cover a held lock, a path that is no file, the older list key and paths that
 * lead out of the folder.
 */
#include "vendord/downloads/install/EBookManifest.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The temporary root is a member, so it exists before SetUp asks for the manifest, whose path is
// worked out at that moment.
class EBookManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hub is switched before the manifest is made, because the constructor already
        // registers for the notification.
        PSNotifyCenter::setUsesInProcessHub(true);
        manifest = EBookManifest::purchasedBookManifest();
        ASSERT_TRUE(manifest);
    }
    // The id and the version are stored as numbers; bookPathForDavuID_withPublicationVersion would
    // refuse a version held as text.
    static OBDictionary book(int64_t storeID, const std::string& path, int64_t version = 1) {
        return {{"s", storeID}, {"Path", path}, {"Publication Version", version}, {"Name", "Book " + std::to_string(storeID)}};
    }
    // The file's root as it is on disk.
    OBDictionary onDisk() const {
        std::optional<OBData> data = OBData::dataWithContentsOfFile(manifest->manifestPath());
        // A missing file reads as an empty root.
        if (!data) return {};
        OBValue root = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
        return root.isDictionary() ? root.dictionary() : OBDictionary();
    }
    // Paths come back in file order, so the comparisons below check the position of the entries as
    // well as their presence.
    std::vector<std::string> pathsOnDisk(std::string_view key = "Books") const {
        std::vector<std::string> paths;
        OBDictionary disk = onDisk();
        OBValue list = disk[key];
        for (const OBValue& e : list.array()) paths.push_back(e.dictionary()["Path"].string());
        return paths;
    }
    // Writes behind the manifest's back and posts nothing, so a test that uses it has to drop the
    // cache itself.
    void writeRoot(const OBDictionary& root) const {
        Ref<OBError> error;
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(root), manifest->manifestPath(),
                                                                                      OBPropertyListBinaryFormat_v1_0, &error));
    }
    // The book app's change: its own read-modify-write under the lock, then its notification.
    void bookAppAdds(const OBDictionary& entry) const {
        // A separate object on the same path: the manifest shares no state with it except the file
        // and the lock.
        Ref<VXLibraryPlist> app = VXLibraryPlist::makeWithPath(manifest->manifestPath());
        ASSERT_TRUE(app->updateContentsWithBlock_error(
            [&](OBDictionary& root) {
                OBArray list = root["Books"].isArray() ? root["Books"].array() : OBArray();
                list.push_back(OBValue(entry));
                root.set("Books", OBValue(std::move(list)));
                return true;
            },
            nullptr));
        // Posted after the write. The other way round, the manifest could drop its cache and read
        // the old file again.
        PSNotifyCenter::shared()->post(kEBookManifestChangedNotification, true);
    }
    OBTemporaryDeviceRoot root;
    Ref<EBookManifest> manifest;
};

}  // namespace

TEST_F(EBookManifestTest, TheFirstAdditionMakesAFileOfBooksOnlyAndLookUpsFindTheFirstMatch) {
    EXPECT_EQ(manifest->manifestPath(), VXLibraryPlist::purchasesRepositoryPath() + "/Purchases.plist");
    EXPECT_EQ(EBookManifest::purchasedBookManifest().get(), manifest.get()) << "one object per file";
    // Two entries share the id 1001 with versions 3 and 4, so the checks below can tell the first
    // match from a later one.
    manifest->addManifestEntry(book(1001, "first.epub", 3));
    manifest->addManifestEntries({OBValue(book(1001, "second.epub", 4)), OBValue(book(1002, "other.epub"))});
    EXPECT_FALSE(fs::exists(manifest->manifestPath())) << "nothing is written before the synchronisation";
    ASSERT_TRUE(manifest->synchronizeData());
    EXPECT_EQ(onDisk().keys(), std::vector<std::string>{"Books"});
    EXPECT_EQ(pathsOnDisk(), (std::vector<std::string>{"first.epub", "second.epub", "other.epub"}));

    // Version 3 belongs to the first entry of the id and is found. Version 4 is on the second,
    // which the look-up does not reach.
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(1001), int64_t(3)), "first.epub");
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(1001), int64_t(4)), std::nullopt) << "the look-up stops at the first";
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(OBValue(), int64_t(3)), std::nullopt);
    EXPECT_EQ(manifest->manifestEntriesWithProperty_equalToValue_limitCount("s", int64_t(1001), 0).size(), 1u) << "a limit of 0 acts as 1";
    // A double finds both entries that hold the integer 1001; the limit of 5 leaves room for them.
    EXPECT_EQ(manifest->manifestEntriesWithProperty_equalToValue_limitCount("s", 1001.0, 5).size(), 2u) << "numbers by value";

    manifest->removeManifestEntryWithStoreItemID(int64_t(1001));
    ASSERT_TRUE(manifest->synchronizeData());
    EXPECT_EQ(pathsOnDisk(), (std::vector<std::string>{"second.epub", "other.epub"})) << "only the first match goes";
}

TEST_F(EBookManifestTest, AnOlderFileKeepsItsListKeyAndItsOtherKeys) {
    writeRoot({{"Purchases", OBArray{OBValue(book(7, "old.epub"))}}, {"Version", "2"}});
    // The file was just put there directly, so a cache made before it must go.
    manifest->_invalidateAfterExternalChange();
    manifest->addManifestEntry({{"s", int64_t(8)}, {"Path", "new.epub"}, {"MelodexU Permlink", "https://x.test/p"}});
    // Asked before the write, so the answer comes from the cache, where the addition already
    // stands.
    EXPECT_EQ(manifest->bookPathPermalink("https://x.test/p"), "new.epub");
    ASSERT_TRUE(manifest->synchronizeData());
    OBDictionary disk = onDisk();
    // The new entry joined the existing "Purchases" list; a second list under "Books" would split
    // the file in two.
    EXPECT_FALSE(disk.contains("Books"));
    EXPECT_EQ(disk["Version"].string(), "2");
    EXPECT_EQ(pathsOnDisk("Purchases"), (std::vector<std::string>{"old.epub", "new.epub"}));
    manifest->removeManifestEntryWithDownloadPermalink("https://x.test/p");
    ASSERT_TRUE(manifest->synchronizeData());
    EXPECT_EQ(pathsOnDisk("Purchases"), std::vector<std::string>{"old.epub"}) << "removals find entries under either key";
}

TEST_F(EBookManifestTest, ASecondWriterLosesNothingAndTheNotificationShowsItsEntries) {
    manifest->addManifestEntry(book(1, "ours-1.epub"));
    ASSERT_TRUE(manifest->synchronizeData());
    // From here the entry is in the cache and in the pending list but not in the file, which is
    // the state the notification must not destroy.
    manifest->addManifestEntry(book(2, "ours-2.epub"));  // cached, not yet written
    bookAppAdds(book(50, "theirs.epub"));
    // The handler runs later on the manifest's queue, so the test polls for the other writer's
    // entry, up to 200 times with 5 ms between, about 1 second.
    for (int i = 0; i < 200 && manifest->manifestEntriesWithProperty_equalToValue_limitCount("s", int64_t(50), 1).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(50), int64_t(1)), "theirs.epub") << "the cache was dropped";
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(2), int64_t(1)), "ours-2.epub") << "an unwritten addition is applied again";
    ASSERT_TRUE(manifest->synchronizeData());
    // ours-2 comes after theirs although it was added earlier: it was replayed over a file that
    // already had the other entry.
    EXPECT_EQ(pathsOnDisk(), (std::vector<std::string>{"ours-1.epub", "theirs.epub", "ours-2.epub"}));

    // Without the notification too: the write reads the file again under the lock.
    manifest->addManifestEntry(book(3, "ours-3.epub"));
    // This time nothing is posted, so the manifest still holds a cache without theirs-2. Writing
    // that cache out would lose the entry; the expected order shows that ours-3 was added to the
    // file as it was read again.
    Ref<VXLibraryPlist> app = VXLibraryPlist::makeWithPath(manifest->manifestPath());
    ASSERT_TRUE(app->updateContentsWithBlock_error(
        [](OBDictionary& root) {
            OBArray list = root["Books"].array();
            list.push_back(OBValue(book(51, "theirs-2.epub")));
            root.set("Books", OBValue(std::move(list)));
            return true;
        },
        nullptr));
    ASSERT_TRUE(manifest->synchronizeData());
    EXPECT_EQ(pathsOnDisk(), (std::vector<std::string>{"ours-1.epub", "theirs.epub", "ours-2.epub", "theirs-2.epub", "ours-3.epub"}));
}

TEST_F(EBookManifestTest, AHeldLockOrAnUnreadableFileWritesNothingAndKeepsTheChanges) {
    Ref<VXLockFile> sync = VXLockFile::MelodexSyncLockFile();
    // While this lock is held, the manifest's write finds it busy at each attempt, so the call
    // below takes about a second before it gives up.
    ASSERT_TRUE(sync->tryLock(true));
    manifest->addManifestEntry(book(1, "a.epub"));
    EXPECT_FALSE(manifest->synchronizeData());
    EXPECT_FALSE(fs::exists(manifest->manifestPath()));
    EXPECT_EQ(manifest->pendingChangeCount(), 1u);
    sync->unlock();
    ASSERT_TRUE(manifest->synchronizeData());
    EXPECT_EQ(manifest->pendingChangeCount(), 0u);

    // A manifest path that cannot be read as a file is never replaced from an empty cache.
    fs::remove(manifest->manifestPath());
    // A folder at the manifest's path exists but is no regular file, so the write is refused. The
    // file inside it shows afterwards whether anything was replaced.
    fs::create_directory(manifest->manifestPath());
    std::ofstream(manifest->manifestPath() + "/keep") << "x";
    // Without its cache the manifest has to build a root from the unreadable path. It comes out
    // empty, and the write must not put that in place of what is there.
    manifest->_invalidateAfterExternalChange();
    manifest->addManifestEntry(book(2, "b.epub"));
    EXPECT_FALSE(manifest->synchronizeData());
    EXPECT_TRUE(fs::exists(manifest->manifestPath() + "/keep"));
    EXPECT_EQ(manifest->pendingChangeCount(), 1u);
    fs::remove_all(manifest->manifestPath());
    ASSERT_TRUE(manifest->synchronizeData());
    // a.epub is absent because its change was written and cleared before the file was removed;
    // b.epub was still pending, and is all that the new file gets.
    EXPECT_EQ(pathsOnDisk(), std::vector<std::string>{"b.epub"}) << "the kept change reaches the next file";
}

TEST_F(EBookManifestTest, APathThatLeavesTheFolderIsNeverAnswered) {
    // Three ways out of the folder: climbing straight up, an absolute path elsewhere, and climbing
    // out through a subfolder. Both books have version 1, the one asked for below, so it is the
    // check of the path that refuses them and not the look-up.
    manifest->addManifestEntries({OBValue(book(1, "../../outside.epub")), OBValue(book(2, "/etc/passwd")),
                                  OBValue(OBDictionary{{"MelodexU Permlink", "p"}, {"Path", "a/../../x"}})});
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(1), int64_t(1)), std::nullopt);
    EXPECT_EQ(manifest->bookPathForDavuID_withPublicationVersion(int64_t(2), int64_t(1)), std::nullopt);
    EXPECT_EQ(manifest->bookPathPermalink("p"), std::nullopt);
}
