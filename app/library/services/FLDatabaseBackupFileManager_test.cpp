#include "FLDatabaseBackupFileManager.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

// The main bundle as an app of the identifier.
struct AsApp {
    Ref<OBBundle> previous = OBBundle::mainBundle();
    AsApp(const std::string& folder, const std::string& identifier) {
        OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"OBBundleIdentifier", identifier}}), folder + "/Info.plist", OBPropertyListXMLFormat_v1_0,
            nullptr);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    ~AsApp() { OBBundle::setMainBundle(previous); }
};

}  // namespace

TEST(FLDatabaseBackupFileManager, EachAppMergesTheOthersSidecarAndWritesItsOwn) {
    OBTemporaryDeviceRoot root;
    struct Case { const char* identifier; const char* merges; const char* writes; };
    const Case cases[] = {
        {"com.orivane.Folians", "com.orivane.melodexu-sync.plist", "com.orivane.folians-sync.plist"},
        {"com.orivane.MelodexU", "com.orivane.folians-sync.plist", "com.orivane.melodexu-sync.plist"},
        {"com.example.other", "", "com.example.other-sync.plist"},
    };
    int n = 0;
    for (const Case& c : cases) {
        AsApp app(root.path() + "/App" + std::to_string(n++) + ".bundle", c.identifier);
        EXPECT_EQ(FLDatabaseBackupFileManager::mergeSyncSidecarFileName(), c.merges);
        EXPECT_EQ(FLDatabaseBackupFileManager::rewriteSyncSidecarFileName(), c.writes);
        EXPECT_EQ(FLDatabaseBackupFileManager::mergeSyncSidecarPath(),
                  std::string(c.merges).empty() ? "" : std::string("/var/mobile/Media/Books/") + c.merges);
    }
}

TEST(FLDatabaseBackupFileManager, TheMergeRunsOnTheAnnotationQueueAndTheRewriteWritesTheOwnSidecar) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/Media/Books");
    AsApp app(root.path() + "/Folians.bundle", "com.orivane.Folians");
    Ref<OBError> error;
    Ref<FLDatabaseBackupFileManager> manager = FLDatabaseBackupFileManager::make();
    manager->setAnnotationProvider(DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", &error));
    bool rewritten = false;
    manager->rewriteSyncSidecarWithCompletionBlock([&] { rewritten = true; });
    EXPECT_TRUE(rewritten);
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(
        OBDeviceRoot::hostPath("/var/mobile/Media/Books/com.orivane.folians-sync.plist")));
    std::atomic<bool> merged{false};
    manager->mergeSyncSidecarWithCompletionBlock([&] { merged = true; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return merged.load(); }));
}
