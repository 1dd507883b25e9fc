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
#include "platform/core/OBLog.h"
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
#include "platform/testing/OBTestSQLiteFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <sys/time.h>
#include <utility>
#include <unistd.h>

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
        char pattern[] = "/tmp/vyn-backup-drive-XXXXXX";
        drive = ::mkdtemp(pattern);
    }
    void TearDown() override {
        host.reset();
        OBFileManager::defaultManager()->removeItemAtPath(drive);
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
    // Two books, and a media domain older than any backup; each domain's scan is noted with the number of
    // upload passes begun before it, and `atUpload` runs as each pass starts sending (`pass` counts them).
    void twoDomainsNotingScans(std::function<void()> atUpload) {
        writeBooks(2);
        write("/var/mobile/Media/elsewhere", "media file");
        setTimes("/var/mobile/Media", kOldTime);
        debug->setHook_forName([this](const OBValue&) { scanned.emplace_back(pass, debug->valueForName("DomainName").string()); },
                               "Scanning");
        debug->setHook_forName([this, atUpload = std::move(atUpload)](const OBValue&) { atUpload(), ++pass; }, "StartingUpload");
    }
    // After the first pass only the books domain was scanned again.
    void expectOnlyBooksScannedAgain() {
        for (const auto& [when, domain] : scanned)
            if (when > 0) {
                EXPECT_EQ(domain, "BooksDomain") << when;
            }
    }
    int pass = 0;
    std::vector<std::pair<int, std::string>> scanned;
    // Every host of a test serves the same drive folder.
    void startHost(std::vector<std::string> arguments = {}) {
        host.reset();
        arguments.insert(arguments.begin(), {"--drive", drive});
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
    std::string backupDir() const { return drive + "/" + RKDeviceUDID_Legacy(); }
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
    std::string drive;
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

TEST_F(RKDriveBackupEngineTest, BatchesCarryAtMostBatchSizeItems) {
    writeBooks(257);
    ASSERT_FALSE(run());
    std::string out = finishHost();
    EXPECT_EQ(count(out, "UploadFiles \\(128 items\\)"), 2) << out;
    EXPECT_EQ(count(out, "MoveItems \\(128 items\\)"), 2);
    EXPECT_EQ(backedUp("BooksDomain", "f256"), "book 256");
}

TEST_F(RKDriveBackupEngineTest, ABatchSizeOfOneSendsEveryItemAlone) {
    writeBooks(3);
    debug->setInteger_forName(1, "BatchSize");
    ASSERT_FALSE(run());
    std::string out = finishHost();
    EXPECT_EQ(count(out, "\\(([2-9]|[1-9][0-9]+) items\\)"), 0) << out;
    // Three files and the two manifest files move one by one.
    EXPECT_EQ(count(out, "MoveItems \\(1 items\\)"), 5) << out;
}

// A fresh 300-file backup performs exactly the requests it planned, and the host hears 100 last.
TEST_F(RKDriveBackupEngineTest, TheProgressPlanIsPerformedExactly) {
    writeBooks(300);
    ASSERT_FALSE(run());
    EXPECT_TRUE(engine->progress()->isFinished());
    std::string out = finishHost();
    EXPECT_EQ(count(out, "drive: CreateDirectory"), 514);
    EXPECT_EQ(count(out, "UploadFiles \\((128|44) items\\)"), 3);
    EXPECT_EQ(count(out, "MoveItems \\((128|44) items\\)"), 3);
    std::smatch last;
    std::string tail = out.substr(out.rfind("progress: "));
    EXPECT_EQ(tail.substr(0, 15), "progress: 100.0") << tail;
}

TEST_F(RKDriveBackupEngineTest, FreeSpaceMustCoverTheUploadAndTheMargin) {
    writeBooks(3);  // "book 0" … "book 2": 18 bytes
    const uint64_t needed = 18 + RKDriveBackupEngine::kFreeSpaceMargin;
    struct Case {
        uint64_t free;
        int64_t code;
    } cases[] = {{needed - 1, RKErrorCodeNoSpace}, {needed, 0}};  // the refused run leaves the drive as it was
    for (const Case& c : cases) {
        startHost({"--free-space", std::to_string(c.free)});
        Ref<OBError> error = run();
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.free;
    }
}

TEST_F(RKDriveBackupEngineTest, RefusalsComeBeforeAnyDriveRequest) {
    writeBooks(1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int64_t code;
    } cases[] = {
        {"encryption required",
         [] { PSPairingValueStore::setValue_forDomain_key(OBValue(true), "com.orivane.mobile.backup", "RequiresEncryption"); },
         207},
        {"setup", [] { PSDeviceSetupState::setFlag(PSSetupAssistantNeedsToRunKey, true); }, 212},
        {"multi-user", [] { PSDeviceSetupState::setFlag(PSEphemeralMultiUserKey, true); }, 22},
    };
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot caseRoot;
        c.arrange();
        startHost();
        Ref<OBError> error = run();
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.what;
        EXPECT_EQ(finishHost().find("drive:"), std::string::npos) << c.what;
    }
}

TEST_F(RKDriveBackupEngineTest, AnotherDevicesTargetFailsBeforeAnyDriveRequest) {
    writeBooks(1);
    OBAssertionCapture capture;
    Ref<OBError> error = run([](RKDriveSettingsContext* c) { c->setTargetIdentifier("0123456789abcdef0123456789abcdef01234567"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeInvalidArgument);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(finishHost().find("drive:"), std::string::npos);
}

TEST_F(RKDriveBackupEngineTest, LaterRunsSendOnlyWhatChanged) {
    writeBooks(3);
    ASSERT_FALSE(run());
    write(std::string(kBooks) + "/f0", "book 0, second edition", kOldTime + 100);
    write(std::string(kBooks) + "/f9", "book 9");
    ASSERT_EQ(::unlink(RKFileSystemRepresentation(std::string(kBooks) + "/f2").c_str()), 0);
    setTimes(kBooks, kOldTime + 100);
    startHost();
    ASSERT_FALSE(run());
    std::string out = finishHost();
    EXPECT_EQ(count(out, "UploadFiles \\(2 items\\)"), 1) << out;
    // The removed file, the snapshot folder and the old index.
    EXPECT_EQ(count(out, "drive: RemoveItems"), 3) << out;
    EXPECT_EQ(backedUp("BooksDomain", "f0"), "book 0, second edition");
    EXPECT_EQ(backedUp("BooksDomain", "f9"), "book 9");
    EXPECT_EQ(backedUp("BooksDomain", "f2"), "(missing)");
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
    startHost();
    ASSERT_FALSE(run());
    EXPECT_EQ(count(finishHost(), "UploadFiles \\([0-9]+ items\\)"), 6);  // four statuses and the manifest's two files
}

// On the real clock: a file last changed at its scan's very start, then changed again within that
// second after the upload (so the record's whole second still matches), is sent by the next run.
TEST_F(RKDriveBackupEngineTest, AFileChangedWithinItsScansSecondAfterTheScanIsSentByTheNextRun) {
    debug->setValue_forName(OBValue(), "SimulatedSystemDate");
    OBDate::setNowForTesting(std::nullopt);
    writeBooks(2);
    const std::string f0 = std::string(kBooks) + "/f0";
    auto setTimesTo = [&](const struct timespec& moment) {
        struct timespec times[2] = {moment, moment};
        ASSERT_EQ(::utimensat(AT_FDCWD, RKFileSystemRepresentation(f0).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    struct timespec start{};
    bool placed = false, changed = false;
    debug->setHook_forName([&](const OBValue&) {
        if (std::exchange(placed, true)) return;
        start = engine->scanStart();
        setTimesTo(start);  // at the start itself: not a change the scan must wait for
    }, "Scanning");
    debug->setHook_forName([&](const OBValue& name) {
        if (name.string() != "moving" || std::exchange(changed, true)) return;
        ASSERT_TRUE(OBData::fromString("changed within the second").writeToFile_atomically(RKFileSystemRepresentation(f0), false));
        setTimesTo({start.tv_sec, start.tv_nsec + 1});
    }, "WroteStatus");
    ASSERT_FALSE(run());
    ASSERT_TRUE(placed && changed);
    ASSERT_LT(start.tv_nsec, 999999999);  // the change stays within the start's second
    EXPECT_EQ(backedUp("BooksDomain", "f0"), "book 0");
    EXPECT_EQ(engine->retryCount(), 0u);  // nothing changed while the run could see it

    startHost();
    ASSERT_FALSE(run());
    // f0 alone, beside four statuses and the manifest's two files.
    EXPECT_EQ(count(finishHost(), "UploadFiles \\([0-9]+ items\\)"), 7);
    EXPECT_EQ(backedUp("BooksDomain", "f0"), "changed within the second");
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
}

namespace {

std::vector<std::string>& pluginCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// Fails the hook it is told to fail; notes the end it hears.
class RKFailingTestPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKFailingTestPlugin> make(std::string hook) {
        auto p = adopt(new RKFailingTestPlugin);
        p->_hook = std::move(hook);
        return p;
    }
    Ref<OBError> startingBackupWithEngine(RKEngine*) override { return failure("starting"); }
    Ref<OBError> endedBackupWithEngine_error(RKEngine*, OBError* error) override {
        pluginCalls().push_back(std::string("ended ") + (error ? std::to_string(error->code()) : "clean"));
        return failure("ended");
    }
    static void obRegister(OBRegistry& r) {
        r.def<RKFailingTestPlugin, OBObject>("RKFailingTestPlugin")
            .factory(nullptr)
            .adopts("RKPlugin")
            .exposed("startingBackupWithEngine:", &RKFailingTestPlugin::startingBackupWithEngine)
            .exposed("endedBackupWithEngine:error:", &RKFailingTestPlugin::endedBackupWithEngine_error);
    }

private:
    Ref<OBError> failure(const std::string& hook) {
        return hook == _hook ? RKError::errorWithCode(211, "plug-in refused at " + hook) : nullptr;
    }
    std::string _hook;
};

}  // namespace

TEST_F(RKDriveBackupEngineTest, PlugInErrorsEndTheRunOrReplaceItsSuccess) {
    static bool registered = (RKFailingTestPlugin::obRegister(OBRegistry::shared()), true);
    (void)registered;
    writeBooks(2);
    struct Case {
        const char* hook;
        std::string ended;
        bool touchedDrive;
    } cases[] = {{"starting", "ended 211", false}, {"ended", "ended clean", true}};
    for (const Case& c : cases) {
        pluginCalls().clear();
        startHost();
        Ref<OBError> error = run([&](RKDriveSettingsContext* context) {
            context->setPlugins(OBArray{OBValue(RKFailingTestPlugin::make(c.hook))});
        });
        ASSERT_TRUE(error) << c.hook;
        EXPECT_EQ(error->localizedDescription(), std::string("plug-in refused at ") + c.hook);
        EXPECT_EQ(pluginCalls(), std::vector<std::string>{c.ended});
        EXPECT_EQ(finishHost().find("drive: CreateDirectory") != std::string::npos, c.touchedDrive) << c.hook;
    }
}

TEST_F(RKDriveBackupEngineTest, AnOldFormatBackupIsSetAsideThenRemoved) {
    writeBooks(2);
    root.makeFolder("/var/tmp");
    OBDictionary old{{"Version", OBValue("2.4")}, {"UUID", OBValue("OLD")},
                     {"Date", OBValue(OBDate::withTimeIntervalSince1970(1.5e9))}, {"BackupState", OBValue("new")},
                     {"SnapshotState", OBValue("finished")}, {"IsFullBackup", OBValue(false)}};
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(backupDir(), true));
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(old), backupDir() + "/Status.plist", OBPropertyListBinaryFormat_v1_0, nullptr));
    ASSERT_TRUE(OBData::fromString("old").writeToFile_atomically(backupDir() + "/oldfile", false));
    ASSERT_FALSE(run());
    std::string out = finishHost();
    // Set aside, one batch and the manifest's two files; the snapshot, the old index and the set-aside backup.
    EXPECT_EQ(count(out, "drive: MoveItems"), 4) << out;
    EXPECT_EQ(count(out, "drive: RemoveItems"), 3) << out;
    EXPECT_EQ(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(drive).size(), 1u);  // the new backup only: the set-aside one is gone
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/oldfile"));
    EXPECT_TRUE(driveStatus()->isFinished());
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
}

TEST_F(RKDriveBackupEngineTest, AFailedCheckOfTheLastBackupForcesAFullBackup) {
    writeBooks(3);
    ASSERT_FALSE(run());
    Ref<RKFileID> lost = RKFileID::fileIDWithDomainName_relativePath("BooksDomain", "f1");
    ASSERT_EQ(::unlink((backupDir() + "/" + lost->filenameWithPrefix()).c_str()), 0);
    startHost();
    OBLogCapture log;
    ASSERT_FALSE(run());
    EXPECT_TRUE(log.contains("Existing backup is corrupt, forcing a full backup"));
    EXPECT_EQ(count(finishHost(), "UploadFiles \\(3 items\\)"), 1);
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
}

TEST_F(RKDriveBackupEngineTest, AFileChangedDuringTheUploadIsRetriedInItsDomainOnly) {
    // Changed again while each pass sends it, later than every scan's start.
    twoDomainsNotingScans([this] { write(std::string(kBooks) + "/f0", "edition " + std::to_string(pass), kNow - 1); });
    ASSERT_FALSE(run());
    EXPECT_EQ(engine->retryCount(), 3u);
    EXPECT_TRUE(engine->isFinalRetry());
    EXPECT_EQ(debug->integerForName("RetryCount"), 3);
    EXPECT_EQ(pass, 4);
    expectOnlyBooksScannedAgain();
    EXPECT_EQ(backedUp("BooksDomain", "f0"), "edition 3");
    EXPECT_EQ(backedUp("MediaDomain", "elsewhere"), "media file");
    EXPECT_TRUE(engine->progress()->isFinished());
}

TEST_F(RKDriveBackupEngineTest, AHostileDriveEndsTheRunWithAnErrorNeverACrash) {
    writeBooks(2);
    // A damaged status: 205, and the file stays as it was.
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(backupDir(), true));
    ASSERT_TRUE(OBData::fromString("<plist><dict><key>Version").writeToFile_atomically(backupDir() + "/Status.plist", false));
    Ref<OBError> error = run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeCorrupt);
    EXPECT_EQ(OBData::dataWithContentsOfFile(backupDir() + "/Status.plist")->toString(), "<plist><dict><key>Version");
    ASSERT_TRUE(OBFileManager::defaultManager()->removeItemAtPath(backupDir()));
    // The host's failure statuses become the run's error.
    startHost({"--fault", "MoveItems=-11"});
    error = run();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeDriveWrite);
}

TEST_F(RKDriveBackupEngineTest, ADamagedManifestForcesAFullBackup) {
    writeBooks(3);
    ASSERT_FALSE(run());
    ASSERT_TRUE(OBData::fromString(std::string(4096, 'x')).writeToFile_atomically(backupDir() + "/Manifest.db", false));
    startHost();
    ASSERT_FALSE(run());
    EXPECT_EQ(count(finishHost(), "UploadFiles \\(3 items\\)"), 1);
    EXPECT_TRUE(driveStatus()->isFinished());
    EXPECT_EQ(backedUp("BooksDomain", "f2"), "book 2");
}

TEST_F(RKDriveBackupEngineTest, ANewPasswordGivesAFullEncryptedBackup) {
    writeBooks(2);
    auto setPassword = [](const std::string& password) {
        OBDictionary query{{std::string(kVaultryClass), OBValue(std::string(kVaultryClassGenericPassword))},
                           {std::string(kVaultryAttrService), OBValue("Arkivo")},
                           {std::string(kVaultryAttrAccount), OBValue("BackupPassword")}};
        VaultryDelete(query);
        query.set(std::string(kVaultryValueData), OBValue(OBData::fromString(password)));
        ASSERT_EQ(VaultryAdd(query, nullptr), 0);
    };
    setPassword("first");
    ASSERT_FALSE(run());
    EXPECT_TRUE(engine->isEncrypted());
    EXPECT_NE(backedUp("BooksDomain", "f1"), "book 1");  // ciphertext on the drive
    setPassword("second");
    startHost();
    OBLogCapture log;
    ASSERT_FALSE(run());
    EXPECT_EQ(count(finishHost(), "UploadFiles \\(2 items\\)"), 1);
    EXPECT_EQ(debug->valueForName("DidFullBackup"), OBValue(true));
    EXPECT_FALSE(log.contains("second"));
    EXPECT_FALSE(log.contains("first"));
}

// A cut link ends the run; the next run resumes from the stage the drive's status names and ends
// with the drive an uninterrupted run leaves.
TEST_F(RKDriveBackupEngineTest, ARunCutOffResumesFromItsStage) {
    struct Case {
        const char* cut;
        const char* stage;
        int uploadsAfter;  // files the resumed run sends again
    } cases[] = {{"UploadFiles=3", "uploading", 1}, {"MoveItems=2", "moving", 0}, {"RemoveItems=2", "removing", 0}};
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot caseRoot;
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        OBFileManager::defaultManager()->createDirectoryAtPath(drive, true);
        writeBooks(4);
        debug->setInteger_forName(1, "BatchSize");
        startHost();
        ASSERT_FALSE(run());  // a first backup, so the cut run has removals to make
        write(std::string(kBooks) + "/f0", "f0 again", kOldTime + 50);
        write(std::string(kBooks) + "/f1", "f1 again", kOldTime + 50);
        ASSERT_EQ(::unlink(RKFileSystemRepresentation(std::string(kBooks) + "/f3").c_str()), 0);
        setTimes(kBooks, kOldTime + 50);
        startHost({"--cut", c.cut});
        EXPECT_TRUE(run()) << c.cut;
        ASSERT_TRUE(driveStatus()) << c.cut;
        EXPECT_EQ(driveStatus()->snapshotStateName(), c.stage) << c.cut;
        startHost();
        statuses.clear();
        ASSERT_FALSE(run()) << c.cut;
        std::string out = finishHost();
        // Besides the files: every status written and the manifest's two files.
        EXPECT_EQ(count(out, "UploadFiles \\(1 items\\)") - int(statuses.size()) - 2, c.uploadsAfter) << c.cut;
        EXPECT_TRUE(driveStatus()->isFinished()) << c.cut;
        EXPECT_EQ(backedUp("BooksDomain", "f0"), "f0 again") << c.cut;
        EXPECT_EQ(backedUp("BooksDomain", "f1"), "f1 again") << c.cut;
        EXPECT_EQ(backedUp("BooksDomain", "f2"), "book 2") << c.cut;
        EXPECT_EQ(backedUp("BooksDomain", "f3"), "(missing)") << c.cut;
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(backupDir() + "/Snapshot")) << c.cut;
    }
}

// A full backup has no manifest open when it resumes: the search for what to remove reads the one
// about to be in place, so nothing it references is removed.
TEST_F(RKDriveBackupEngineTest, AFullBackupResumedWhileMovingRemovesNothingItsManifestKeeps) {
    writeBooks(4);
    debug->setInteger_forName(1, "BatchSize");
    startHost({"--cut", "MoveItems=3"});
    EXPECT_TRUE(run());
    ASSERT_TRUE(driveStatus()->isMoving());
    EXPECT_TRUE(driveStatus()->isFullBackup());
    startHost();
    ASSERT_FALSE(run());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(backedUp("BooksDomain", "f" + std::to_string(i)), "book " + std::to_string(i));
    EXPECT_TRUE(driveStatus()->isFinished());
}

// On the final pass a file vanishes while it is sent: it stays in the snapshot, so fewer moves are
// made than planned; the plan counts them as done, the host hears 100 last and nothing is reported.
TEST_F(RKDriveBackupEngineTest, FewerMovesThanPlannedStillFinishTheProgress) {
    writeBooks(3);
    debug->setInteger_forName(1, "BatchSize");
    int pass = 0;
    debug->setHook_forName(
        [&](const OBValue&) {
            std::string f0 = std::string(kBooks) + "/f0";
            if (pass++ < 3) write(f0, "edition " + std::to_string(pass), kNow - 1);
            else ::unlink(RKFileSystemRepresentation(f0).c_str());
        },
        "StartingUpload");
    OBLogCapture log;
    ASSERT_FALSE(run());
    EXPECT_TRUE(log.contains("File removed before being uploaded: /var/mobile/Media/Books/f0"));
    EXPECT_TRUE(engine->isFinalRetry());
    EXPECT_TRUE(engine->progress()->isFinished());
    EXPECT_NEAR(engine->progress()->percentage(), 100, 1e-9);
    std::string out = finishHost();
    EXPECT_EQ(out.substr(out.rfind("progress: "), 15), "progress: 100.0");
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "book 1");
    EXPECT_TRUE(driveStatus()->isFinished());
}

// The host reads device files only through the engine, and only those of the batch it is sending.
TEST_F(RKDriveBackupEngineTest, TheHostOpensOnlyTheFilesOfTheRunningBatch) {
    writeBooks(1);
    write("/var/root/secret", "not for the host");
    startHost({"--probe-open", "/var/root/secret"});
    ASSERT_FALSE(run([](RKDriveSettingsContext* c) {
        // Only the books: the secret is not part of the backup.
        OBDictionary domains;
        domains.set("BooksDomain", c->domainsByName()["BooksDomain"]);
        c->setDomainsByName(domains);
    }));
    std::string out = finishHost();
    EXPECT_NE(out.find("probe: open /var/root/secret for reading: refused"), std::string::npos) << out;
    EXPECT_EQ(out.find("for reading: allowed"), std::string::npos);
}

// However deep a drive nests folders in a backup, its walks stop a few levels below the backup's
// own layout: the run costs bounded requests and stack.
TEST_F(RKDriveBackupEngineTest, DeepNestingOnTheDriveIsNotWalked) {
    writeBooks(2);
    ASSERT_FALSE(run());
    std::string deep = backupDir() + "/stranger";
    for (int i = 0; i < 40; ++i) deep += "/d";
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(deep, true));
    startHost();
    ASSERT_FALSE(run());
    std::string out = finishHost();
    // Two walks (the checks before the scan and at the end), each stopping at the depth bound.
    int listings = count(out, "ContentsOfDirectory [^\\n]*stranger");
    EXPECT_GT(listings, 0);
    EXPECT_LT(listings, 2 * RKDriveBackupEngine::kMaximumWalkDepth) << out;
    EXPECT_TRUE(driveStatus()->isFinished());
}

TEST_F(RKDriveBackupEngineTest, TheDebugContextsFaultsEndTheRunWhereTheySay) {
    writeBooks(1);
    struct Case {
        std::function<void(RKDebugContext*)> arrange;
        int64_t code;
        const char* text;
        std::vector<std::string> statuses;
    } cases[] = {
        {[](RKDebugContext* d) { d->setInteger_forName(42, "SimulateErrorCode"); }, 42, "Simulated error code", {}},
        {[](RKDebugContext* d) { d->setFlag("SimulateErrorAfterUploading"); }, 1, "Simulated error after uploading",
         {"uploading"}},
        {[](RKDebugContext* d) { d->setFlag("SimulateErrorBeforeMoving"); }, 1, "Simulated error before moving",
         {"uploading", "moving"}},
    };
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot caseRoot;
        writeBooks(1);
        debug = RKDebugContext::make();
        debug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(kScanTime)), "SimulatedSystemDate");
        debug->setHook_forName([this](const OBValue& name) { statuses.push_back(name.string()); }, "WroteStatus");
        c.arrange(debug.get());
        statuses.clear();
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        OBFileManager::defaultManager()->createDirectoryAtPath(drive, true);
        startHost();
        Ref<OBError> error = run();
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->localizedDescription(), c.text);
        EXPECT_EQ(statuses, c.statuses) << c.text;
    }
    debug->setFlag("SimulateException");
    startHost();
    EXPECT_THROW(run(), OBException);
}

// What the host answers for single files of an upload: lack of space and other failures end the run,
// the first in the results' order deciding its code. The scan meets f1 before f0 (names in descending
// order), and the batch and the host's results keep that order.
TEST_F(RKDriveBackupEngineTest, AnUploadsFailedItemsDecideTheRunsError) {
    struct Case {
        const char* what;
        int f0, f1;  // the host's status for each file, 0 for none
        int64_t code;
    };
    const Case cases[] = {
        {"no space, then another failure", -1, -15, RKErrorCodeNoSpace},
        {"another failure, then no space", -15, -1, RKErrorCodeDriveWrite},
        {"two other failures", -1, -11, RKErrorCodeDriveWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBTemporaryDeviceRoot caseRoot;
        writeBooks(2);
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        OBFileManager::defaultManager()->createDirectoryAtPath(drive, true);
        std::vector<std::string> faults;
        for (auto [file, status] : {std::pair{"f0", c.f0}, {"f1", c.f1}})
            if (status) faults.insert(faults.end(), {"--fault-path", std::string(kBooks) + "/" + file + "=" + std::to_string(status)});
        startHost(faults);
        Ref<OBError> error = run();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code) << error->description();
        EXPECT_FALSE(driveStatus() && driveStatus()->isFinished());
    }
}

TEST_F(RKDriveBackupEngineTest, AFileDeletedAfterTheScanIsNoErrorAndItsDomainIsScannedAgain) {
    twoDomainsNotingScans([this] {
        if (pass == 0) {
            ASSERT_EQ(::unlink(RKFileSystemRepresentation(std::string(kBooks) + "/f1").c_str()), 0);
        }
    });
    EXPECT_FALSE(run());
    EXPECT_TRUE(debug->isFlagSet("FileDeletedWhileScanning"));
    EXPECT_EQ(engine->retryCount(), 1u) << "one more pass, over the file's domain";
    expectOnlyBooksScannedAgain();
    EXPECT_EQ(backedUp("BooksDomain", "f0"), "book 0");
    EXPECT_EQ(backedUp("BooksDomain", "f1"), "(missing)");
    EXPECT_EQ(backedUp("MediaDomain", "elsewhere"), "media file");
    EXPECT_TRUE(driveStatus()->isFinished());
}

// Until the final retry a live database goes as a consistent copy; the final retry sends it as it is.
TEST_F(RKDriveBackupEngineTest, TheFinalRetrySendsLiveDatabasesWithoutCopyingThem) {
    writeBooks(1);
    const std::string library = std::string(kBooks) + "/library.db";
    {
        OBTestSQLiteFile db(RKFileSystemRepresentation(library));
        ASSERT_TRUE(db.exec("CREATE TABLE shelf (title TEXT); INSERT INTO shelf VALUES ('Emma');"));
    }
    setTimes(library, kOldTime);
    setTimes(kBooks, kOldTime);
    int pass = 0;
    std::vector<bool> copied;  // by the pass before each upload
    bool touched = false;
    debug->setHook_forName(
        [&](const OBValue&) {
            // The final pass finds the database changed, so it is sent again there.
            if (pass == 3 && !touched) {
                touched = true;
                OBTestSQLiteFile(RKFileSystemRepresentation(library)).exec("INSERT INTO shelf VALUES ('Persuasion');");
                setTimes(library, kNow - 1);
            }
        },
        "Scanning");
    debug->setHook_forName(
        [&](const OBValue&) {
            copied.push_back(debug->isFlagSet("CopiedSQLiteFile"));
            debug->clearFlag("CopiedSQLiteFile");
            write(std::string(kBooks) + "/f0", "edition " + std::to_string(pass), kNow - 1);
            ++pass;
        },
        "StartingUpload");
    ASSERT_FALSE(run());
    ASSERT_TRUE(engine->isFinalRetry());
    EXPECT_EQ(copied, (std::vector<bool>{false, true, false, false})) << "the first pass copied the database";
    EXPECT_FALSE(debug->isFlagSet("CopiedSQLiteFile")) << "the final pass sent it as it is";
    std::string sent = backedUp("BooksDomain", "library.db");
    EXPECT_EQ(sent, OBData::dataWithContentsOfFile(RKFileSystemRepresentation(library))->toString());
    EXPECT_NE(sent.find("Persuasion"), std::string::npos);
}

// Successive first backups fail the drive at positions across their script (a fresh backup plans some 500
// calls, most of them the data folders: every 23rd position, and every sub-step of the positions that have
// several); after each, a run without injection leaves the whole backup on the drive.
TEST_F(RKDriveBackupEngineTest, AnInjectedDriveErrorAcrossTheScriptLeavesABackupTheNextRunCompletes) {
    writeBooks(2);
    write(std::string(kBooks) + "/deep/nested", "nested");
    auto fresh = [this] {
        debug = RKDebugContext::make();
        debug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(kScanTime)), "SimulatedSystemDate");
    };
    int64_t index = 0, subindex = 0;
    int runs = 0, failed = 0;
    for (bool done = false; !done && runs < 80; ++runs) {
        // Every injected run is a first backup, so its script is the same each time.
        OBFileManager::defaultManager()->removeItemAtPath(backupDir());
        fresh();
        debug->setValue_forName(OBValue(index), "InjectedDriveErrorIndex");
        debug->setValue_forName(OBValue(subindex), "InjectedDriveErrorSubindex");
        failed += bool(run());
        done = debug->isFlagSet("DoneInjectingDriveErrors");
        int64_t nextIndex = debug->valueForName("NextInjectedDriveErrorIndex").longLongValue();
        subindex = debug->valueForName("NextInjectedDriveErrorSubindex").longLongValue();
        index = subindex > 0 ? nextIndex : index + 23;

        fresh();
        Ref<OBError> clean = run();
        ASSERT_FALSE(clean) << runs << ": " << RKError::descriptionForError(clean.get());
        ASSERT_EQ(backedUp("BooksDomain", "f1"), "book 1") << runs;
        ASSERT_EQ(backedUp("BooksDomain", "deep/nested"), "nested") << runs;
        ASSERT_TRUE(driveStatus() && driveStatus()->isFinished()) << runs;
    }
    EXPECT_LT(runs, 80) << "the positions end";
    EXPECT_GT(runs, 10);
    EXPECT_GE(failed, runs - 2) << "an injected call fails its run (an empty removal aside)";
}
