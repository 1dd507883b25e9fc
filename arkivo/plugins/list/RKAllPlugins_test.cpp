#include "arkivo/plugins/list/RKAllPlugins.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <memory>

TEST(RKAllPlugins, TheEightPluginsStandAtTheirPositions) {
    std::vector<std::string> names;
    for (const OBValue& plugin : RKAllPlugins()) names.push_back(obClassNameOf(plugin.object().get()));
    EXPECT_EQ(names, (std::vector<std::string>{"RKTallyfoldPlugin", "RKServivaPlugin", "RKOrivanePushServicePlugin",
                                               "RKDataMigratorPlugin", "RKDaemonPlugin", "RKMelodexStorePlugin", "RKKeychainPlugin", "RKPairgatePlugin"}));
}

// Successive first backups with every plug-in fail the drive at positions across their script (every
// 71st, and every sub-step of those that have several); after each, a clean backup restores, plug-ins
// and all, to the device's own tree.
TEST(RKAllPlugins, AfterEachInjectedDriveErrorACleanBackupRestoresTheSameTree) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<PSHomeScreenRestoreResponder> homeScreen = PSHomeScreenRestoreResponder::startOnQueue(obDispatchGetMainQueue());
    const std::string drive = root.path() + "/drive";
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(drive, true));
    const std::map<std::string, std::string> tree = {{"/var/mobile/Media/Books/b1", "book 1"},
                                                     {"/var/mobile/Media/Books/deep/nested", "nested"},
                                                     {"/var/mobile/Documents/notes.txt", "a note"}};
    for (const auto& [path, contents] : tree) {
        root.makeFolder(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(RKFileSystemRepresentation(path), false));
    }
    std::unique_ptr<RKDriveTestHost> host;
    auto context = [&] {
        host = std::make_unique<RKDriveTestHost>(std::vector<std::string>{"--drive", drive});
        Ref<RKDriveSettingsContext> c = RKDriveSettingsContext::defaultSettingsContext();
        c->setProtocolVersion(2.1);
        c->setTargetIdentifier(RKDeviceUDID_Legacy());
        c->setSourceIdentifier(RKDeviceUDID_Legacy());
        c->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host->connection));
        c->setPlugins(RKAllPlugins());
        return c;
    };
    auto backup = [&](RKDebugContext* debug) {
        Ref<RKDriveBackupEngine> engine = RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(context().get(), debug);
        Ref<OBError> error = engine->endWithError(engine->backup().get());
        host->finish();
        return error;
    };
    int64_t index = 0, subindex = 0;
    int runs = 0, failed = 0;
    for (bool done = false; !done && runs < 60; ++runs) {
        OBFileManager::defaultManager()->removeItemAtPath(drive + "/" + RKDeviceUDID_Legacy());
        Ref<RKDebugContext> debug = RKDebugContext::make();
        debug->setValue_forName(OBValue(index), "InjectedDriveErrorIndex");
        debug->setValue_forName(OBValue(subindex), "InjectedDriveErrorSubindex");
        failed += bool(backup(debug.get()));
        done = debug->isFlagSet("DoneInjectingDriveErrors");
        int64_t nextIndex = debug->valueForName("NextInjectedDriveErrorIndex").longLongValue();
        subindex = debug->valueForName("NextInjectedDriveErrorSubindex").longLongValue();
        index = subindex > 0 ? nextIndex : index + 71;

        Ref<OBError> clean = backup(RKDebugContext::make().get());
        ASSERT_FALSE(clean) << runs << ": " << RKError::descriptionForError(clean.get());
        Ref<RKDriveSettingsContext> c = context();
        c->mutableOptions().set("RestoreDontCopyBackup", OBValue(true));
        Ref<RKDriveRestoreEngine> restore = RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(c.get(), RKDebugContext::make().get());
        Ref<OBError> restored = restore->endWithError(restore->restore().get());
        host->finish();
        ASSERT_FALSE(restored) << runs << ": " << RKError::descriptionForError(restored.get());
        for (const auto& [path, contents] : tree) {
            std::optional<OBData> copy = OBData::dataWithContentsOfFile(RKFileSystemRepresentation(RKGetRestoreDir() + path));
            ASSERT_EQ(copy ? copy->toString() : "(missing)", contents) << runs << " " << path;
        }
        ASSERT_EQ(RKRemoveTreeWithoutLinks(RKGetRestoreDir()), 0);
    }
    EXPECT_LT(runs, 60) << "the positions end";
    EXPECT_GT(runs, 5);
    EXPECT_GE(failed, runs - 2) << "an injected call fails its run (an empty removal aside)";
    homeScreen->stop();
    host.reset();
    PSNotifyCenter::setUsesInProcessHub(false);
}
