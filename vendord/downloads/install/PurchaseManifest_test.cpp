/*
 * Drives the manifest directly in the test's process, on a temporary device root: which kinds
 * share one, and how items are added, removed, rebuilt and dropped from memory. The fixture takes
 * the music manifest and its folder; the tests put files in that folder and compare the manifest's
 * list with the plist on disk. Those are two separate states, and a plist written past the
 * manifest counts only once jetsam or jetsamAll has let the cached list go.
 */
#include "vendord/downloads/install/PurchaseManifest.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/install/PurchaseManifestItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PurchaseManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        manifest = PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindMusic);
        folder = manifest->directoryPath();
    }
    // Empty artwork or metadata leaves the key out altogether. That matters for equality:
    // item("1.m4a") has one key and differs from item("1.m4a", "2.jpg"), which has two.
    static Ref<PurchaseManifestItem> item(const std::string& media, const std::string& artwork = "", const std::string& metadata = "") {
        Ref<PurchaseManifestItem> made = PurchaseManifestItem::make();
        made->setRelativeMediaAssetPath(media);
        if (!artwork.empty()) made->setRelativeArtworkPath(artwork);
        if (!metadata.empty()) made->setRelativeMetadataPath(metadata);
        return made;
    }
    void touch(const std::string& name, const std::string& text = "x") const { std::ofstream(folder + "/" + name) << text; }
    // Looks at the name itself and doesn't follow a link, so a link counts as present even if its
    // target is gone.
    bool exists(const std::string& name) const { return fs::exists(fs::symlink_status(folder + "/" + name)); }
    // Goes through the manifest, so it shows the cached list when there is one; file() shows what
    // is on disk.
    std::vector<std::string> mediaPaths() const {
        std::vector<std::string> paths;
        for (const auto& entry : manifest->purchaseManifestItems()) paths.push_back(entry->relativeMediaAssetPath());
        return paths;
    }
    OBValue file() const { return OBPropertyListSerialization::propertyListWithContentsOfFile(manifest->path(), 0, nullptr, nullptr); }

    // Declared first, so the root is in place before SetUp asks for the folder and is destroyed
    // after the manifest.
    OBTemporaryDeviceRoot root;
    Ref<PurchaseManifest> manifest;
    std::string folder;
};

}  // namespace

TEST_F(PurchaseManifestTest, KindsShareTheManifestOfTheirFolderAndOthersHaveNone) {
    // The pointers are compared, not the paths: two objects for one folder would each keep a
    // cached list and could overwrite the other's entries.
    EXPECT_EQ(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindRingtone).get(), manifest.get()) << "music and tones share one";
    EXPECT_EQ(manifest->path(), PurchasesDirectoryPathForDownloadKind(VSDownloadKindMusic) + "/StorePurchasesInfo.plist");
    EXPECT_NE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindPodcast).get(), manifest.get());
    EXPECT_FALSE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindSoftwareApplication));
    EXPECT_FALSE(PurchaseManifest::sharedManifestForDownloadKind(VSDownloadKindEBook));
    EXPECT_EQ(PurchaseManifest::_sharedManifestWithManifestType(0).get(), manifest.get());
    EXPECT_FALSE(PurchaseManifest::_sharedManifestWithManifestType(2));
}

TEST_F(PurchaseManifestTest, AnEqualItemIsAddedOnceAndKeysItDoesNotKnowSurviveAWrite) {
    EXPECT_TRUE(manifest->purchaseManifestItems().empty()) << "no file: no items";
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(OBDictionary{{"future", "kept"}}), manifest->path(),
                                                                                  OBPropertyListBinaryFormat_v1_0, nullptr));
    // The read above came before the file existed. An empty list kept from it would be the base of
    // the next add, and the write would lose "future".
    manifest->jetsam();
    manifest->addCompletedItem(item("1.m4a", "2.jpg").get());
    manifest->addCompletedItem(item("1.m4a", "2.jpg").get());
    // Three adds leave two entries: the second equals the first in every key, while this one lacks
    // the artwork. Sharing a media path doesn't make items equal.
    manifest->addCompletedItem(item("1.m4a").get());
    EXPECT_EQ(mediaPaths(), (std::vector<std::string>{"1.m4a", "1.m4a"})) << "the duplicate is dropped, a different item kept";
    EXPECT_EQ(file()["future"].string(), "kept");
    EXPECT_EQ(file()[PurchaseManifestAssetOrderingKey].array().size(), 2u);

    // A damaged file reads as empty and the next write replaces it.
    std::ofstream(manifest->path()) << "not a plist";
    manifest->jetsam();
    EXPECT_TRUE(manifest->purchaseManifestItems().empty());
    manifest->addCompletedItem(item("3.m4a").get());
    // One and not three: the two earlier entries went with the damaged file.
    EXPECT_EQ(file()[PurchaseManifestAssetOrderingKey].array().size(), 1u);
}

TEST_F(PurchaseManifestTest, RemovingDeletesSecondaryFilesOnlyWhenEveryPathWasRemoved) {
    for (const char* name : {"a.m4a", "a.jpg", "a.plist", "b.m4a", "b.jpg"}) touch(name);
    manifest->addCompletedItem(item("a.m4a", "a.jpg", "a.plist").get());
    // A second entry for the same media path, so one removal has to take out both. shared.jpg is
    // never created, so that removal also meets a missing secondary file and must still report no
    // error.
    manifest->addCompletedItem(item("a.m4a", "shared.jpg").get());
    manifest->addCompletedItem(item("b.m4a", "b.jpg").get());

    Ref<OBError> error;
    // One path is listed and the other lies outside the folder. With one of two removed, the call
    // reports 601 and leaves b.jpg alone.
    auto removed = manifest->removeItemsWithAssetPaths_error({folder + "/b.m4a", root.path() + "/elsewhere/c.m4a"}, &error);
    EXPECT_EQ(removed, (std::set<std::string>{folder + "/b.m4a"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PurchaseManifestErrorPathNotInFolder);
    EXPECT_EQ(mediaPaths(), (std::vector<std::string>{"a.m4a", "a.m4a"})) << "its entry goes all the same";
    EXPECT_TRUE(exists("b.jpg")) << "but no secondary file is deleted";

    // Cleared because the next call is expected to leave it empty; the old error would otherwise
    // fail that check.
    error = nullptr;
    removed = manifest->removeItemsWithAssetPaths_error({folder + "/a.m4a"}, &error);
    // The result holds paths, not entries, so two entries with the same path count once.
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_FALSE(error);
    EXPECT_TRUE(mediaPaths().empty()) << "both entries of the path go";
    EXPECT_FALSE(exists("a.jpg"));
    EXPECT_FALSE(exists("a.plist"));
    EXPECT_TRUE(exists("a.m4a")) << "the media file itself is never deleted here";

    // This path is inside the folder but no entry has it, so the code is 600 and not 601.
    removed = manifest->removeItemsWithAssetPaths_error({folder + "/gone.m4a"}, &error);
    EXPECT_TRUE(removed.empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PurchaseManifestErrorPathNotInManifest);
}

TEST_F(PurchaseManifestTest, HostileSecondaryNamesDeleteNothingOutsideTheFolderAndNeverFollowALink) {
    std::string outside = root.path() + "/precious";
    std::ofstream(outside) << "keep";
    fs::create_directories(folder + "/sub");
    std::ofstream(folder + "/sub/inner") << "keep";
    // The link has a plain name inside the folder, so a check of the name alone lets it through;
    // what keeps the target is that the link itself is deleted.
    fs::create_symlink(outside, folder + "/link.jpg");
    touch("m.m4a");
    Ref<PurchaseManifestItem> hostile = item("m.m4a", "../../../../precious", "link.jpg");
    hostile->setRelativeFeedAssetPath(outside);
    manifest->addCompletedItem(hostile.get());
    // "sub/inner" is a file below the folder, not directly in it, and "sub" is a plain name but a
    // directory with a file inside. Neither may cost the inner file.
    Ref<PurchaseManifestItem> nested = item("n.m4a", "sub/inner", "sub");
    manifest->addCompletedItem(nested.get());
    // Both paths must be removed, since secondary files are considered only then. With fewer than
    // two, the checks below could pass without any deletion having been tried. A null error
    // pointer is accepted.
    EXPECT_EQ(manifest->removeItemsWithAssetPaths_error({folder + "/m.m4a", folder + "/n.m4a"}, nullptr).size(), 2u);
    EXPECT_TRUE(fs::exists(outside)) << "neither a way out nor an absolute path is deleted";
    EXPECT_FALSE(exists("link.jpg")) << "a link is removed itself";
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(folder + "/sub/inner")) << "only plain names of the folder";
}

TEST_F(PurchaseManifestTest, ARebuildAddsTheFoldersUnlistedMetadataPlists) {
    // Writes a metadata plist with the file names inside the additional info dictionary, which is
    // where the rebuild finds them.
    auto metadata = [&](const std::string& name, OBDictionary info) {
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyAdditionalInfo), OBValue(std::move(info))}}), folder + "/" + name,
            OBPropertyListBinaryFormat_v1_0, nullptr);
    };
    metadata("5.plist", {{std::string(VSDownloadMetadataKeyMediaFileName), "5.m4a"}, {std::string(VSDownloadMetadataKeyArtworkFileName), "6.jpg"}});
    // The plist is readable but its media name is a number, so it still gets an entry, only
    // without a media path.
    metadata("7.plist", {{std::string(VSDownloadMetadataKeyMediaFileName), int64_t(7)}});
    // Not a property list, so it gets no entry: the three expected are the existing one, 5.plist
    // and 7.plist.
    touch("8.plist", "garbage");
    manifest->addCompletedItem(item("1.m4a", "", "1.plist").get());
    // An entry already names this plist. Its different media name would show up in items[0] if the
    // rebuild refreshed existing entries.
    metadata("1.plist", {{std::string(VSDownloadMetadataKeyMediaFileName), "other.m4a"}});
    manifest->rebuildManifest();
    auto items = manifest->purchaseManifestItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->relativeMediaAssetPath(), "1.m4a") << "existing entries stay as they are";
    // The indexes count on new entries following the existing one, with 5.plist ahead of 7.plist.
    EXPECT_EQ(items[1]->relativeMetadataPath(), "5.plist");
    EXPECT_EQ(items[1]->relativeMediaAssetPath(), "5.m4a");
    EXPECT_EQ(items[1]->relativeArtworkPath(), "6.jpg");
    EXPECT_TRUE(items[1]->libraryPersistentIdentifier().isNull());
    EXPECT_EQ(items[2]->relativeMetadataPath(), "7.plist");
    EXPECT_TRUE(items[2]->relativeMediaAssetPath().empty()) << "only strings are taken";
    manifest->rebuildManifest();
    EXPECT_EQ(manifest->purchaseManifestItems().size(), 3u) << "a second rebuild adds nothing";
}

TEST_F(PurchaseManifestTest, JetsamLetsTheCachedListGoSoTheFileIsReadAgain) {
    manifest->addCompletedItem(item("1.m4a").get());
    // Starts from the file the add wrote and empties only the ordering, so the disk has no entries
    // while the manifest still holds one.
    OBDictionary changed = file().dictionary();
    changed.set(std::string(PurchaseManifestAssetOrderingKey), OBValue(OBArray{}));
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(changed), manifest->path(), OBPropertyListBinaryFormat_v1_0, nullptr);
    EXPECT_EQ(mediaPaths().size(), 1u) << "still the cached list";
    // The static call has to reach the fixture's manifest without being given it; the next read
    // then finds the emptied list.
    PurchaseManifest::jetsamAll();
    EXPECT_TRUE(mediaPaths().empty());
}
