#include "arkivo/engine/RKDriveBackupEngine.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSDeviceSetupState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPairingValueStore.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/time.h>

namespace {

constexpr double kOldTime = 1600000000;    // every file of the tree was last changed then
constexpr double kScanTime = 1700000000;   // the simulated moment each scan starts at
constexpr double kNow = 1700001000;        // the pinned clock: later than the scans, earlier than the real folders
constexpr const char* kBooks = "/var/mobile/Media/Books";

void setTimes(const std::string& devicePath, double seconds) {
    struct timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::lutimes(RKFileSystemRepresentation(devicePath).c_str(), times), 0) << devicePath;
}

[[maybe_unused]] int count(const std::string& text, const std::string& pattern) {
    std::regex re(pattern);
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// One engine run over a real host, with a device tree in a temporary root.
class RKDriveBackupEngineTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(kNow));
        debug = RKDebugContext::make();
        debug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(kScanTime)), "SimulatedSystemDate");
        debug->setHook_forName([this](const OBValue& name) { statuses.push_back(name.string()); }, "WroteStatus");
    }
    void TearDown() override {
        OBDate::setNowForTesting(std::nullopt);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    void write(const std::string& devicePath, const std::string& contents, double time = kOldTime) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(contents).writeToFile_atomically(RKFileSystemRepresentation(devicePath), false));
        setTimes(devicePath, time);
    }
    void writeBooks(int n, const std::string& folder = kBooks) {
        for (int i = 0; i < n; ++i) write(folder + "/f" + std::to_string(i), "book " + std::to_string(i));
        setTimes(folder, kOldTime);
    }
    void startHost(const std::vector<std::string>& arguments = {}) {
        host = std::make_unique<RKDriveTestHost>(arguments);
    }
    Ref<RKDriveSettingsContext> context() {
        Ref<RKDriveSettingsContext> c = RKDriveSettingsContext::defaultSettingsContext();
        c->setProtocolVersion(2.1);
        c->setTargetIdentifier(RKDeviceUDID_Legacy());
        c->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host->connection));
        return c;
    }
    // Runs one backup and its end; the run's error.
    Ref<OBError> run(std::function<void(RKDriveSettingsContext*)> adjust = {}) {
        if (!host) startHost();
        Ref<RKDriveSettingsContext> c = context();
        if (adjust) adjust(c.get());
        engine = RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(c.get(), debug.get());
        engine->progress()->setDelegate(static_cast<RKDeviceLinkDrive*>(c->drive().get()));
        Ref<OBError> error = engine->backup();
        return engine->endWithError(error.get());
    }
    std::string finishHost() {
        host->finish();
        std::string out = host->output();
        return out;
    }
    std::string backupDir() const { return host->drivePath(RKDeviceUDID_Legacy()); }
    Ref<RKStatus> driveStatus() {
        OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(backupDir() + "/Status.plist", 0,
                                                                                    nullptr, nullptr);
        return plist.isNull() ? nullptr : RKStatus::statusWithPropertyList(plist);
    }
    std::string backedUp(const std::string& domain, const std::string& relative) {
        Ref<RKFileID> id = RKFileID::fileIDWithDomainName_relativePath(domain, relative);
        std::optional<OBData> data = OBData::dataWithContentsOfFile(backupDir() + "/" + id->filenameWithPrefix());
        return data ? data->toString() : std::string("(missing)");
    }

    OBTemporaryDeviceRoot root;
    Ref<RKDebugContext> debug;
    std::unique_ptr<RKDriveTestHost> host;
    Ref<RKDriveBackupEngine> engine;
    std::vector<std::string> statuses;
};

}  // namespace

TEST_F(RKDriveBackupEngineTest, AFreshBackupUploadsMovesAndFinishesInOrder) {
    writeBooks(3);
    write(std::string(kBooks) + "/deep/er/nested", "nested");
    write(std::string(kBooks) + "/empty", "");
    ASSERT_FALSE(run());
    EXPECT_EQ(statuses, (std::vector<std::string>{"uploading", "moving", "removing", "finished"}));
    Ref<RKStatus> status = driveStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isFinished());
    EXPECT_TRUE(status->isBackupNew());
    EXPECT_FALSE(status->isFullBackup());
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
    EXPECT_EQ(backedUp("BooksDomain", "deep/er/nested"), "nested");
    EXPECT_EQ(backedUp("BooksDomain", "empty"), "");
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Manifest.db"));
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Manifest.plist"));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Snapshot"));
    EXPECT_TRUE(engine->progress()->isFinished());
    std::string out = finishHost();
    EXPECT_NE(out.find("progress: 100"), std::string::npos) << out;
}
