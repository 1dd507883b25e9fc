/*
 * Checks how a manifest and its files pass between dictionary and object form, how the root of a
 * path is renamed, what makes a contents hash change and which paths count as inside a folder. The
 * tests that touch files build them under a temporary device root of their own and share no state.
 */
#include "PRManifestContainer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(PRManifestContainer, DictionaryFormsAndPaths) {
    // An empty dictionary gives version 0, not the 1 that a container from make() starts with, and
    // a manifest that is present but empty.
    Ref<PRManifestContainer> empty = PRManifestContainer::initWithDictionary({});
    EXPECT_EQ(empty->containerVersion(), 0u);
    EXPECT_EQ(empty->syncType(), 0);
    EXPECT_FALSE(empty->metadata());
    ASSERT_TRUE(empty->manifest());
    EXPECT_TRUE(empty->manifest()->empty());

    Ref<PRAsset> asset = PRAsset::assetForPath_modifyType_contentsHash("/Book.epub/a.xhtml", 0, std::nullopt);
    OBDictionary d = asset->dictionaryRepresentation();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    // Comparing vectors fixes the order as well as the names. No contents hash was given, so its
    // key is absent.
    EXPECT_EQ(keys, (std::vector<std::string>{"assetID", "path", "modifyType"}));
    EXPECT_EQ(d["assetID"].string(), PRAsset::simpleHash("/Book.epub/a.xhtml"));
    EXPECT_EQ(PRAsset::simpleHash(""), "14695981039346656037") << "64-bit FNV-1a, fixed";
    EXPECT_EQ(PRAsset::simpleHash("a"), "12638187200555641996");

    // A leading slash survives the renaming, and a path that is nothing but its root becomes the
    // new name.
    struct Case { std::string path, root, renamed; } cases[] = {
        {"/Book.epub/OEBPS/a.xhtml", "Book.epub", "/Other/OEBPS/a.xhtml"},
        {"Book.epub/a", "Book.epub", "Other/a"},
        {"Book.epub", "Book.epub", "Other"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PRAsset::pathRootName(c.path), c.root) << c.path;
        EXPECT_EQ(PRAsset::path_renamingRootTo(c.path, "Other"), c.renamed) << c.path;
    }

    Ref<PRManifestContainer> back = PRManifestContainer::initWithDictionary(
        {{"ContainerVersion", OBValue(uint64_t(1))},
         {"SyncType", OBValue(int64_t(3))},
         {"Metadata", OBValue(OBDictionary{{"BundleName", "Book.epub"}})},
         {"Manifest", OBValue(OBArray{OBValue(OBDictionary{{"path", "/Book.epub/a"}, {"modifyType", OBValue(int64_t(4))},
                                                           {"contentsHash", "1"}, {"assetID", "X"}})})}});
    ASSERT_EQ(back->manifest()->size(), 1u);
    // "X" is not the hash of the path, so an identifier that is stored wins over a computed one.
    EXPECT_EQ(back->manifest()->front()->assetID(), "X");
    EXPECT_EQ(back->manifest()->front()->modifyType(), 4);
    OBDictionary again = back->dictionaryRepRenamingRootTo("Copy.epub");
    EXPECT_EQ(again["SyncType"].longLongValue(), 3);
    EXPECT_EQ(again["Manifest"].array()[0].dictionary()["path"].string(), "/Copy.epub/a");
    EXPECT_EQ(*pr_md5Digest("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Empty input gives no digest, so a caller must test the result before using it.
    EXPECT_FALSE(pr_md5Digest(""));
}

TEST(PRManifestContainer, TheContentsHashFollowsTimeAndSizeOnly) {
    OBTemporaryDeviceRoot root;
    const std::string file = root.path() + "/a.txt";
    OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString("one"));
    std::optional<std::string> first = PRAsset::simpleContentsHashForFileAtPath(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(PRAsset::simpleContentsHashForFileAtPath(file), first);
    // Three bytes become five, so the hash changes even if both writes carry the same time.
    OBFileManager::defaultManager()->createFileAtPath(file, OBData::fromString("three"));
    EXPECT_NE(PRAsset::simpleContentsHashForFileAtPath(file), first);
    EXPECT_FALSE(PRAsset::simpleContentsHashForFileAtPath(root.path() + "/missing"));
}

TEST(PRManifestContainer, OnlyPlainPathsInsideTheFolderWithoutLinksAreTaken) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/Proofing";
    std::filesystem::create_directories(folder + "/Book.epub");
    // The link leads to the folder's own parent, so any path through it leaves the folder.
    std::filesystem::create_symlink(root.path(), folder + "/Linked.epub");
    // OEBPS is never created, so a taken path need not exist yet.
    struct Case { std::string path; bool taken; } cases[] = {
        {"/Book.epub/OEBPS/a.xhtml", true}, {"Book.epub/a", true}, {"/../x", false}, {"/Book.epub/../../x", false},
        {"/Book.epub//a", false}, {"/Book.epub/./a", false}, {"/Linked.epub/a", false}, {"", false}, {"/", false}};
    for (const auto& c : cases) {
        Ref<PRManifestContainer> m = PRManifestContainer::make();
        m->setManifest({PRAsset::assetForPath_modifyType_contentsHash(c.path, 0, std::nullopt)});
        EXPECT_EQ(m->assetsStayInsideFolder(folder), c.taken) << c.path;
    }
}

}  // namespace
