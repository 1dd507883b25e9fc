/*
 * Checks the lookup against a real plist written into a temporary device root. The device model is
 * switched to single-user and then to multi-user, the manager is made, the plist is written where
 * the manager says it lies, and a table of entries is looked up.
 */
#include "FLLibrarySharedContainerManager.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Sets the multi-user flag for one scope and restores the whole earlier model at its end. The
// earlier model is read before the constructor body changes anything. Scopes must nest, since each
// one restores what it found.
struct MultiUser {
    PSDeviceModel before = PSDevice::currentDevice()->model();
    explicit MultiUser(bool shared) {
        PSDeviceModel model = before;
        model.multiUser = shared;
        PSDevice::currentDevice()->setModel(model);
    }
    ~MultiUser() { PSDevice::currentDevice()->setModel(before); }
};

}  // namespace

TEST(FLLibrarySharedContainerManager, AnEntryFindsItsFolderInTheSharedContainer) {
    OBTemporaryDeviceRoot root;
    {
        // This scope closes before the multi-user one opens, so the second records the original
        // model and not the single-user one.
        MultiUser single(false);
        EXPECT_FALSE(FLLibrarySharedContainerManager::make());
    }
    MultiUser shared(true);
    Ref<FLLibrarySharedContainerManager> manager = FLLibrarySharedContainerManager::make();
    ASSERT_TRUE(manager);
    const std::string plist = manager->plist()->path();
    // The plist's parent folder is made first, because the write below needs a place to put the
    // file.
    std::filesystem::create_directories(std::filesystem::path(plist).parent_path());
    // Two entries carry "s" 7 and the first has no "Path", so the lookup must go on past a match
    // it cannot use.
    const OBValue books = OBValue::array({
        OBValue::dictionary({{"s", 7}}),                                  // no folder: passed over
        OBValue::dictionary({{"s", 7}, {"Path", "Seven.epub"}}),
        OBValue::dictionary({{"Persistent ID", int64_t(99)}, {"Path", "Nine.epub"}}),
        OBValue::dictionary({{"MelodexU Permlink", "https://store.example/id5"}, {"Path", "Five.epub"}}),
        OBValue::dictionary({{"s", 8}, {"Path", "../outside"}}),          // not a folder of the container
    });
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", books}}), plist, OBPropertyListXMLFormat_v1_0, nullptr));
    const std::string folder = std::filesystem::path(plist).parent_path().string();
    struct Case { OBValue entry; std::string expected; };
    // An empty expected string means that no URL may come back. The "s" 8 entry does match by
    // identifier and is refused for its path alone.
    const Case cases[] = {
        {OBValue::dictionary({{"s", 7}}), folder + "/Seven.epub"},
        {OBValue::dictionary({{"Persistent ID", int64_t(99)}}), folder + "/Nine.epub"},
        {OBValue::dictionary({{"MelodexU Permlink", "https://store.example/id5"}}), folder + "/Five.epub"},
        {OBValue::dictionary({{"s", 8}}), ""},
        {OBValue::dictionary({{"Path", "Anything.epub"}}), ""},  // nothing to look up by
    };
    for (const Case& c : cases) {
        Ref<OBURL> url = manager->sharedURLForEntry(c.entry);
        EXPECT_EQ(url ? url->filePath().value_or("") : std::string(), c.expected) << c.entry.description();
    }
}
