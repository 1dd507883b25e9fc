/*
 * Runs real round trips against a host process and checks what lands under the restore folder,
 * which error ends a run, and what the host printed. Typically a test lays out device files, calls
 * backup(), perhaps damages the drive, and calls restore(), optionally with changed settings or
 * host faults. The drive folder outlives both runs and is their link; the device root, the debug
 * context and the last engine are shared fixture state. restore() leaves its host running, so
 * output is taken through finishHost() before the host is reset or replaced. The device clock,
 * free space and notification hub are process-wide overrides that TearDown has to undo.
 */
#include "arkivo/engine/RKDriveRestoreEngine.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKProgress.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKFileID.h"
#include "arkivo/files/RKManifestDB.h"
#include "arkivo/files/RKManifestLike.h"
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"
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
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSSetterling.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The times are ordered: books are written at kOldTime, the backup runs with a simulated date of
// kScanTime, and the device clock stands at kNow, 1000 seconds after that. A restored file showing
// kOldTime therefore got its time from the backup and not from the moment it was written.
constexpr double kOldTime = 1600000000;
constexpr double kScanTime = 1700000000;
constexpr double kNow = 1700001000;
// The root of BooksDomain: the file at kBooks + "/f0" is relative path "f0" of that domain, which
// is how the file IDs below are built.
constexpr const char* kBooks = "/var/mobile/Media/Books";
// A restored item lies at this folder followed by its full device path, so book f0 is expected at
// kRestored + kBooks + "/f0".
constexpr const char* kRestored = "/var/mobile/Library/Rekeep/Restore";

// Counts matches that do not overlap, and gives 0 when there is none. The pattern is a regular
// expression, so the literal parentheses of the host's lines must be escaped by the caller.
int count(const std::string& text, const std::string& pattern) {
    std::regex re(pattern);
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The tests name files by device path; POSIX calls and file streams need this translated path
// instead.
std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }

// An unreadable file gives "(missing)" and an empty one gives "", so a comparison tells a file
// that did not come back from one that came back empty.
std::string contents(const std::string& hostPath) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(hostPath);
    return data ? data->toString() : std::string("(missing)");
}

// A plug-in that fails the hook it is told to.
class RKFailingRestorePlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKFailingRestorePlugin> make() { return adopt(new RKFailingRestorePlugin); }
    Ref<OBError> startingRestoreWithEngine(RKEngine*) override { return fail("start"); }
    Ref<OBError> endingRestoreWithEngine(RKEngine*) override { return fail("ending"); }
    // Answers error 77 when the hook's name equals `failing`, otherwise none. The test looks for
    // 77 to know that the plug-in's own error was reported and not replaced by another.
    Ref<OBError> fail(const char* hook) {
        return failing == hook ? RKError::errorWithCode(77, std::string("plug-in failed at ") + hook) : nullptr;
    }
    std::string failing;
    // The test hands the plug-in over as a plain object inside an OBArray, so its protocol and
    // both hooks are declared to the runtime by name here. This has to run before a restore uses
    // the plug-in.
    static void obRegister(OBRegistry& r) {
        r.def<RKFailingRestorePlugin, OBObject>("RKFailingRestorePlugin")
            .factory(nullptr)
            .adopts("RKPlugin")
            .exposed("startingRestoreWithEngine:", &RKFailingRestorePlugin::startingRestoreWithEngine)
            .exposed("endingRestoreWithEngine:", &RKFailingRestorePlugin::endingRestoreWithEngine);
    }
};

// A backup made by the backup engine over a real host, then restored from the same drive.
class RKDriveRestoreEngineTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(kNow));
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array rather than a literal; `drive` then keeps its own copy.
        char pattern[] = "/tmp/vyn-restore-drive-XXXXXX";
        drive = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // The host goes before the drive folder it serves is deleted. The overrides reset below
        // are process-wide and would otherwise carry over into the next test.
        hostProcess.reset();
        RKSetFreeDiskSpaceForTesting(std::nullopt);
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        OBDate::setNowForTesting(std::nullopt);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    // Makes the parent folder first, then sets the modification time last, because writing the
    // content would change it again. The time is cut to whole seconds. A failed ASSERT returns
    // from this helper, not from the test that called it.
    void write(const std::string& devicePath, const std::string& text, double time = kOldTime) {
        root.makeFolder(devicePath.substr(0, devicePath.find_last_of('/')));
        ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(host(devicePath), false));
        struct timeval times[2] = {{time_t(time), 0}, {time_t(time), 0}};
        ASSERT_EQ(::lutimes(host(devicePath).c_str(), times), 0);
    }
    // Without a size, book i holds the text "book i": writeBooks(3) makes three files of 6 bytes,
    // 18 in total, which the free space test relies on. With a size, the file is that many copies
    // of one letter, which repeats after 26 files.
    void writeBooks(int n, size_t size = 0) {
        for (int i = 0; i < n; ++i)
            write(std::string(kBooks) + "/f" + std::to_string(i), size ? std::string(size, 'a' + i % 26) : "book " + std::to_string(i));
    }
    void startHost(std::vector<std::string> arguments = {}) {
        // Ends the previous host before the next is built; assigning the new one alone would
        // construct it while the old one still served the same drive.
        hostProcess.reset();
        // The drive option goes in front of the caller's arguments, so {"--fault-path", "p=-1"}
        // becomes {"--drive", drive, "--fault-path", "p=-1"}.
        arguments.insert(arguments.begin(), {"--drive", drive});
        hostProcess = std::make_unique<RKDriveTestHost>(arguments);
    }
    // The settings that backup and restore share, with the current device as target. It
    // dereferences the host's connection, so startHost() must have run before, and a context
    // belongs to the host that was running when it was made.
    Ref<RKDriveSettingsContext> context() {
        Ref<RKDriveSettingsContext> c = RKDriveSettingsContext::defaultSettingsContext();
        c->setProtocolVersion(2.1);
        c->setTargetIdentifier(RKDeviceUDID_Legacy());
        c->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(hostProcess->connection));
        return c;
    }
    // Makes the backup with a debug context of its own, so the flags that a test reads from
    // `debug` afterwards come from the restore. The host is finished and dropped here; the restore
    // starts a new one on the same drive folder.
    void backup() {
        startHost();
        Ref<RKDebugContext> debug = RKDebugContext::make();
        debug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(kScanTime)), "SimulatedSystemDate");
        Ref<RKDriveSettingsContext> c = context();
        Ref<RKDriveBackupEngine> backupEngine = RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(c.get(), debug.get());
        Ref<OBError> error = backupEngine->backup();
        // endWithError takes the result of the run and gives the final error, so a failure that
        // appears only while the run is being ended is caught too.
        ASSERT_FALSE(backupEngine->endWithError(error.get())) << RKError::descriptionForError(error.get());
        hostProcess->finish();
        hostProcess.reset();
    }
    // Runs one restore and gives the error endWithError settles on, which can be a plug-in's even
    // when restore() itself gave none. The engine and the host stay alive afterwards for the test
    // to look at.
    Ref<OBError> restore(std::function<void(RKDriveSettingsContext*)> adjust = {}, std::vector<std::string> hostArguments = {}) {
        startHost(std::move(hostArguments));
        Ref<RKDriveSettingsContext> c = context();
        // The source is the current device, the same as the target from context(), so a restore is
        // not a migrate unless `adjust` names another source.
        c->setSourceIdentifier(RKDeviceUDID_Legacy());
        // Comes after the defaults, so a test can override the identifiers as well as options,
        // domains and plug-ins, and before the engine is made from the context.
        if (adjust) adjust(c.get());
        engine = RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(c.get(), debug.get());
        // Makes the drive the receiver of progress, which is how progress lines get into the
        // host's output. The cast relies on context() having set an RKDeviceLinkDrive.
        engine->progress()->setDelegate(static_cast<RKDeviceLinkDrive*>(c->drive().get()));
        Ref<OBError> error = engine->restore();
        return engine->endWithError(error.get());
    }
    // Finishes the host before reading, so the output holds its last lines. The host object stays
    // until the next startHost() or reset.
    std::string finishHost() {
        hostProcess->finish();
        return hostProcess->output();
    }
    std::string restored(const std::string& devicePath) const { return host(std::string(kRestored) + devicePath); }
    std::string backupDir() const { return drive + "/" + RKDeviceUDID_Legacy(); }
    // Content on the drive is named after the file ID, which is computed from domain name and
    // relative path. A test can thus reach one record's bytes without opening the manifest.
    std::string driveFile(const std::string& domain, const std::string& relative) const {
        return backupDir() + "/" + RKFileID::fileIDWithDomainName_relativePath(domain, relative)->filenameWithPrefix();
    }
    // Uses lstat, so a symbolic link counts as existing even if its target does not.
    bool exists(const std::string& devicePath) const {
        struct stat st;
        return ::lstat(host(devicePath).c_str(), &st) == 0;
    }
    // Holds for a run that failed at whatever stage: no restore folder and a free lock. The
    // incomplete folder is not checked, since batches moved before the failure may remain there.
    // The lock taken for the check is given back so that a following restore can get it.
    void expectNothingRestored() {
        EXPECT_FALSE(exists(kRestored)) << "nothing is moved into place";
        EXPECT_TRUE(RKAcquireRestoreLock(false)) << "the lock is free";
        RKReleaseRestoreLock();
    }

    // Members are destroyed in reverse order, so with the root declared first the engine is gone
    // before the device root it worked on.
    OBTemporaryDeviceRoot root;
    std::string drive;
    // Passed to each restore of the test. Flags stay set from one run to the next, so a loop that
    // checks flags per case has to replace it.
    Ref<RKDebugContext> debug = RKDebugContext::make();
    std::unique_ptr<RKDriveTestHost> hostProcess;
    Ref<RKDriveRestoreEngine> engine;
};

}  // namespace

TEST_F(RKDriveRestoreEngineTest, ABackupComesBackWithItsMetadataLinksAndHardLinks) {
    writeBooks(3);
    write(std::string(kBooks) + "/deep/er/nested", "nested");
    write(std::string(kBooks) + "/empty", "");
    // A mode chosen to differ from what a newly written file would normally get, so finding 0640
    // later shows that it was restored.
    ASSERT_EQ(::chmod(host(std::string(kBooks) + "/f1").c_str(), 0640), 0);
    // Two names for one inode. Equal inode numbers after the restore show that the second was
    // linked and not downloaded as a copy.
    ASSERT_EQ(::link(host(std::string(kBooks) + "/f0").c_str(), host(std::string(kBooks) + "/hard").c_str()), 0);
    ASSERT_EQ(::symlink("../Books/f2", host(std::string(kBooks) + "/link").c_str()), 0);
    backup();
    ASSERT_FALSE(restore());
    std::string books = std::string(kBooks);
    EXPECT_EQ(contents(restored(books + "/f1")), "book 1");
    EXPECT_EQ(contents(restored(books + "/deep/er/nested")), "nested");
    EXPECT_EQ(contents(restored(books + "/empty")), "");
    struct stat f0, hard, f1, link;
    ASSERT_EQ(::lstat(restored(books + "/f0").c_str(), &f0), 0);
    ASSERT_EQ(::lstat(restored(books + "/hard").c_str(), &hard), 0);
    EXPECT_EQ(f0.st_ino, hard.st_ino) << "the hard link is linked again";
    ASSERT_EQ(::lstat(restored(books + "/f1").c_str(), &f1), 0);
    EXPECT_EQ(f1.st_mode & 0777, 0640u);
    EXPECT_EQ(f1.st_mtime, time_t(kOldTime));
    ASSERT_EQ(::lstat(restored(books + "/link").c_str(), &link), 0);
    ASSERT_TRUE(S_ISLNK(link.st_mode));
    char target[64] = {};
    // readlink adds no terminator. Reading at most 63 bytes into the zeroed buffer of 64 leaves a
    // zero at the end for the string comparison.
    ASSERT_GT(::readlink(restored(books + "/link").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../Books/f2");
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir())) << "the incomplete folder became the restore folder";
    EXPECT_TRUE(engine->progress()->isFinished());
    EXPECT_TRUE(RKAcquireRestoreLock(false));
    RKReleaseRestoreLock();
    std::string out = finishHost();
    // Takes the last progress line; "progress: 100.0" is exactly 15 characters. Without a progress
    // line rfind finds nothing and substr throws, which fails the test as well.
    EXPECT_EQ(out.substr(out.rfind("progress: "), 15), "progress: 100.0") << out;
}

TEST_F(RKDriveRestoreEngineTest, RegularFilesComeInBatchesOfAtMost31) {
    // One more than kMaximumBatchCount, so the books split into a download of 31 and a download of
    // 1.
    writeBooks(32);
    backup();
    ASSERT_FALSE(restore());
    std::string out = finishHost();
    EXPECT_EQ(count(out, "DownloadFiles \\(31 items\\): ok"), 1) << out;
    // The 32nd book's own request (another one-item request asks for an optional file the backup lacks).
    EXPECT_EQ(count(out, "DownloadFiles \\(1 items\\): ok(?!, 1 of 1 not there)"), 1) << out;
    EXPECT_EQ(contents(restored(std::string(kBooks) + "/f31")), "book 31");
}

TEST_F(RKDriveRestoreEngineTest, TheStatusDecidesWhetherARestoreStarts) {
    writeBooks(1);
    backup();
    std::string status = backupDir() + "/Status.plist";
    // Read before the first case unlinks the file, because the second case builds its status from
    // this copy and changes nothing but the version.
    OBValue good = OBPropertyListSerialization::propertyListWithContentsOfFile(status, 0, nullptr, nullptr);
    struct Case {
        const char* name;
        std::function<void()> damage;
        int64_t code;
        const char* flag;
    } cases[] = {
        {"missing", [&] { ::unlink(status.c_str()); }, RKErrorCodeBackupMissing, "StatusNotFound"},
        {"old version",
         [&] {
             OBDictionary old = good.dictionary();
             old.set("Version", OBValue("2.3"));
             OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(old), status, OBPropertyListBinaryFormat_v1_0, nullptr);
         },
         0, nullptr},  // the status reader turns it down itself
        {"damaged", [&] { std::ofstream(status) << "bplist00 not a list"; }, 0, nullptr},
    };
    for (const Case& c : cases) {
        c.damage();
        // A flag set by an earlier case must not satisfy a later one.
        debug = RKDebugContext::make();
        Ref<OBError> error = restore();
        ASSERT_TRUE(error) << c.name;
        // A code of 0 in the table means that some error is required but its code is left open.
        if (c.code) {
            EXPECT_EQ(error->code(), c.code) << c.name;
        }
        if (c.flag) {
            EXPECT_TRUE(debug->isFlagSet(c.flag)) << c.name;
        }
        expectNothingRestored();
        hostProcess.reset();
    }
}

TEST_F(RKDriveRestoreEngineTest, FreeSpaceMustHoldEveryDownload) {
    writeBooks(3);  // 18 bytes
    backup();
    struct Case {
        uint64_t free;
        int64_t code;
    } cases[] = {{17, RKErrorCodeNoSpace}, {18, 0}};
    // The books need 18 bytes: 17 free is one too few and must fail, while exactly 18 must be
    // enough, which pins the comparison at its boundary.
    for (const Case& c : cases) {
        RKSetFreeDiskSpaceForTesting(c.free);
        Ref<OBError> error = restore();
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.free;
        hostProcess.reset();
    }
}

TEST_F(RKDriveRestoreEngineTest, ADigestFailureInTheThirdBatchMovesNothingIntoPlace) {
    // 70 books make batches of 31, 31 and 8. Records come by relative path, where f10 sorts before
    // f2, so f65 is the 63rd book and the first of the third batch.
    writeBooks(70);
    backup();
    // Same size, other bytes: only the digest tells.
    std::ofstream(driveFile("BooksDomain", "f65"), std::ios::trunc) << "BOOK 65";
    Ref<OBError> error = restore();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeCorrupt);
    EXPECT_EQ(error->localizedDescription(), "Digest didn't match for some files");
    EXPECT_TRUE(debug->isFlagSet("RestoredFileDigestDoesNotMatch"));
    EXPECT_TRUE(exists(RKGetIncompleteRestoreDir() + kBooks + "/f0")) << "the first batches stay in the incomplete folder";
    expectNothingRestored();
}

TEST_F(RKDriveRestoreEngineTest, WithoutDigestVerificationAChangedFileIsRestored) {
    writeBooks(1);
    backup();
    std::ofstream(driveFile("BooksDomain", "f0"), std::ios::trunc) << "BOOK 0";
    // Set on the fixture's context, which restore() passes to the engine. "BOOK 0" has the 6 bytes
    // that the record states, so the digest is the one check that could notice the change.
    debug->setBool_forName(false, "VerifyDigests");
    ASSERT_FALSE(restore());
    EXPECT_EQ(contents(restored(std::string(kBooks) + "/f0")), "BOOK 0");
}

TEST_F(RKDriveRestoreEngineTest, ADriveFileLongerThanItsRecordFailsTheRestore) {
    writeBooks(1);
    backup();
    // The record says 6 bytes and the drive now sends 100006, far beyond the 32 bytes that
    // kEncryptionOverhead allows for.
    std::ofstream(driveFile("BooksDomain", "f0"), std::ios::app) << std::string(100000, 'x');
    Ref<OBError> error = restore();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeCorrupt) << RKError::descriptionForError(error.get());
    expectNothingRestored();
}

TEST_F(RKDriveRestoreEngineTest, PlugInErrorsEndTheRunAndFreeTheLock) {
    // A function-local static is initialised once per process, so repeating the test does not
    // register the class again.
    static bool registered = (RKFailingRestorePlugin::obRegister(OBRegistry::shared()), true);
    (void)registered;
    writeBooks(1);
    backup();
    // The "ending" hook fails when the content has already been fetched, yet the tree must stay
    // out of the restore folder just as when the start is refused.
    for (const char* hook : {"start", "ending"}) {
        Ref<RKFailingRestorePlugin> plugin = RKFailingRestorePlugin::make();
        plugin->failing = hook;
        Ref<OBError> error = restore([&](RKDriveSettingsContext* c) { c->setPlugins(OBArray{OBValue(Ref<OBObject>(plugin))}); });
        ASSERT_TRUE(error) << hook;
        EXPECT_EQ(error->code(), 77) << hook;
        expectNothingRestored();
        hostProcess.reset();
    }
}

TEST_F(RKDriveRestoreEngineTest, ARequestForAnotherDeviceTakesNoLockAndMakesNothing) {
    writeBooks(1);
    backup();
    // Replaces the current device that context() had set as target. The missing incomplete folder
    // below shows that the refusal comes before anything is made.
    Ref<OBError> error = restore([](RKDriveSettingsContext* c) { c->setTargetIdentifier("someone-else"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeInvalidArgument);
    EXPECT_FALSE(exists(RKGetIncompleteRestoreDir()));
    expectNothingRestored();
}

TEST_F(RKDriveRestoreEngineTest, ASecondRestoreWhileOneHoldsTheLockIsRefused) {
    writeBooks(1);
    backup();
    // Another process's lock: a child holds it until told to go.
    int ready[2], done[2];
    // `ready` carries the child's answer to the parent, and `done` tells the child that it may go.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    // The child is a copy of the running test process, so it must not return into the test. _exit
    // ends it without running destructors or exit handlers, which could otherwise delete the drive
    // and device folders the parent still uses.
    if (child == 0) {
        bool held = RKAcquireRestoreLock(false);
        char byte = held ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has tried for the lock, so the restore below cannot win a race
    // against it.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    Ref<OBError> error = restore();
    (void)!::write(done[1], &byte, 1);
    ::waitpid(child, nullptr, 0);
    // The error is examined after the child was released and reaped, so a failing assertion here
    // leaves no process behind holding the lock.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeGeneral);
    EXPECT_EQ(error->localizedDescription(), "Acquiring restore lock failed");
}

TEST_F(RKDriveRestoreEngineTest, TheFinalMoveReplacesAnUnappliedEarlierRestore) {
    writeBooks(1);
    backup();
    // A file the backup does not contain: if the final move merged into the old folder instead of
    // replacing it, this one would survive.
    write(std::string(kRestored) + "/stale", "left by an earlier restore");
    ASSERT_FALSE(restore());
    EXPECT_FALSE(exists(std::string(kRestored) + "/stale"));
    EXPECT_EQ(contents(restored(std::string(kBooks) + "/f0")), "book 0");
}

// A damaged or foreign manifest on the drive is an error of the run, never the end of the process.
TEST_F(RKDriveRestoreEngineTest, ADamagedManifestFailsTheRunWithNothingRestored) {
    writeBooks(2);
    backup();
    std::string manifestPath = backupDir() + "/Manifest.db";
    // Kept in memory because each case ruins the whole file; the end of the loop writes it back,
    // so a case meets its own damage and not the previous one's.
    std::optional<OBData> good = OBData::dataWithContentsOfFile(manifestPath);
    ASSERT_TRUE(good);
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"cut", [&] { ASSERT_EQ(::truncate(manifestPath.c_str(), off_t(good->length() / 2)), 0); }},
        {"flipped",
         [&] {
             std::string bytes = good->toString();
             // Leaves bytes 0 to 99 alone and then changes bytes 100, 197, 294 and so on. XOR with
             // a value other than zero changes whatever byte it meets, so the damage does not
             // depend on the content.
             for (size_t i = 100; i < bytes.size(); i += 97) bytes[i] = char(bytes[i] ^ 0x5a);
             ASSERT_TRUE(OBData::fromString(bytes).writeToFile_atomically(manifestPath, false));
         }},
        {"foreign", [&] { std::ofstream(manifestPath, std::ios::trunc) << "not a database at all"; }},
    };
    for (const Case& c : cases) {
        c.damage();
        Ref<OBError> error = restore();
        ASSERT_TRUE(error) << c.name;
        expectNothingRestored();
        hostProcess.reset();
        ASSERT_TRUE(good->writeToFile_atomically(manifestPath, false));
    }
}

namespace {
// Registers a user app whose data container is the given device path. What is registered at backup
// time and at restore time may differ, and the app test uses that.
void install(const std::string& identifier, const std::string& container) {
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue(identifier)},
                                                     {"ApplicationType", OBValue("User")},
                                                     {"Container", OBValue(container)}}));
}
}  // namespace

// An installed app's data goes into its container, an app no longer installed into a new safe
// harbour, an app left out of the restore nowhere; without system files only app domains come back.
TEST_F(RKDriveRestoreEngineTest, AppDomainsFollowWhatIsInstalledAndWhatTheRestoreNames) {
    const std::string kept = "/var/mobile/Containers/Data/Application/KEPT";
    const std::string gone = "/var/mobile/Containers/Data/Application/GONE";
    const std::string left = "/var/mobile/Containers/Data/Application/LEFT";
    install("com.kept", kept);
    install("com.gone", gone);
    install("com.left", left);
    for (const std::string& container : {kept, gone, left}) write(container + "/Documents/data", "data of " + container);
    writeBooks(1);
    backup();
    // Done between backup and restore: the backup has the app's data, but the device no longer
    // knows the app when it comes back.
    PSApplicationRecord::unregisterRecord("com.gone");
    Ref<OBError> error = restore([](RKDriveSettingsContext* c) {
        // com.left is still installed and in the backup; what keeps it out is that this set does
        // not name it.
        c->setApplicationIDs(std::set<std::string>{"com.kept", "com.gone"});
        c->mutableOptions().set("RestoreSystemFiles", OBValue(false));
    });
    ASSERT_FALSE(error) << RKError::descriptionForError(error.get());
    EXPECT_EQ(contents(restored(kept + "/Documents/data")), "data of " + kept);
    OBArray harbors = PSSetterling::SetterlingCopySafeHarbors({});
    // The harbour's path is chosen during the restore, so the test has to ask for it. Exactly one
    // is expected, for com.gone, since com.kept goes back to its container.
    ASSERT_EQ(harbors.size(), 1u);
    std::string harbor = harbors[0]["Path"].stringValue();
    EXPECT_EQ(contents(restored(harbor + "/Documents/data")), "data of " + gone) << harbor;
    EXPECT_FALSE(exists(std::string(kRestored) + left)) << "an app the restore leaves out";
    EXPECT_FALSE(exists(std::string(kRestored) + kBooks)) << "no system files";
}

TEST_F(RKDriveRestoreEngineTest, ASystemContainerComesBackUnderTheBackupsSystemContainersFolder) {
    // The manager chooses where the container lies, so the path is asked for and not written out.
    // On restore the data goes to a folder named by the identifier instead of this path.
    std::string container = PSContainerManager::defaultManager()->containerPathForIdentifier_class("com.orivane.sys", PSContainerClassSystem, nullptr);
    ASSERT_FALSE(container.empty());
    write(container + "/state", "system state");
    writeBooks(1);
    backup();
    ASSERT_FALSE(restore());
    EXPECT_EQ(contents(restored("/var/mobile/Library/Backup/SystemContainers/Data/com.orivane.sys/state")), "system state");
}

namespace {
// Edits the drive's manifest database through a copy on the device.
void editDriveManifest(const std::string& drivePath, const std::function<void(RKManifestDB*, RKDomain*)>& edit) {
    const std::string copy = "/var/tmp/edit/Manifest.db";
    OBFileManager::defaultManager()->createDirectoryAtPath(RKFileSystemRepresentation("/var/tmp/edit"), true);
    ::unlink(RKFileSystemRepresentation(copy).c_str());
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(drivePath, RKFileSystemRepresentation(copy)));
    // The manager knows the system domains and no apps, which is enough for edits to BooksDomain
    // records.
    std::vector<Ref<RKDomain>> domains = RKDomain::systemDomains();
    Ref<RKDomainManager> manager = RKDomainManager::make(domains);
    Ref<RKManifestDB> db = RKManifestDB::make(copy, manager.get());
    ASSERT_TRUE(db->openWithError(nullptr));
    edit(db.get(), manager->domainForName("BooksDomain").get());
    // Closed before the copy goes back, so the file that is copied to the drive holds the finished
    // edits.
    ASSERT_TRUE(db->closeWithError(nullptr));
    ::unlink(drivePath.c_str());
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(RKFileSystemRepresentation(copy), drivePath));
}
}  // namespace

// A hostile backup: a link to a folder outside, then a file under the link's path; a record of absurd size.
TEST_F(RKDriveRestoreEngineTest, HostileRecordsFailTheRunWithNothingWrittenOutside) {
    writeBooks(1);
    backup();
    char pattern[] = "/tmp/vyn-outside-XXXXXX";
    std::string outside = ::mkdtemp(pattern);
    editDriveManifest(backupDir() + "/Manifest.db", [&](RKManifestDB* db, RKDomain* books) {
        Ref<RKFile> f0 = db->fetchFileWithID_error(RKFileID::fileIDWithDomainName_relativePath("BooksDomain", "f0").get(), nullptr);
        ASSERT_TRUE(f0);
        Ref<RKFile> link = RKFile::fileWithDomain_relativePath(books, "d");
        link->setMode(uint16_t(S_IFLNK | 0755));
        link->setTarget(outside);
        // This number and the one of d/x are unlike each other, so the two hostile records are not
        // taken for names of one inode.
        link->setInodeNumber(900001);
        ASSERT_FALSE(db->addFile_flags(link.get(), RKFileFlagSymbolicLink));
        Ref<RKFile> under = RKFile::fileWithDomain_relativePath(books, "d/x");
        under->setMode(f0->mode());
        under->setSize(f0->size());
        // Size and digest match f0, whose content is copied to this record's drive name below. The
        // download itself would therefore pass its checks, and what is wrong with the record is
        // its path through the link.
        under->setDigest(f0->digest());
        under->setLastModified(f0->lastModified());
        under->setInodeNumber(900002);
        ASSERT_FALSE(db->addFile_flags(under.get(), RKFileFlagRegularFile));
    });
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(driveFile("BooksDomain", "f0"), driveFile("BooksDomain", "d/x")));
    Ref<OBError> error = restore();
    ASSERT_TRUE(error);
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(outside).empty()) << "nothing written outside";
    expectNothingRestored();
    hostProcess.reset();
    OBFileManager::defaultManager()->removeItemAtPath(outside);

    // The hostile link and the file under it are taken out again, so the second run can fail for
    // nothing but the size.
    editDriveManifest(backupDir() + "/Manifest.db", [&](RKManifestDB* db, RKDomain*) {
        for (const char* path : {"d", "d/x"})
            EXPECT_FALSE(db->removeFileWithID(RKFileID::fileIDWithDomainName_relativePath("BooksDomain", path).get()));
        Ref<RKFile> f0 = db->fetchFileWithID_error(RKFileID::fileIDWithDomainName_relativePath("BooksDomain", "f0").get(), nullptr);
        // The largest signed 64-bit size must end as a lack of space. A sum that wrapped around
        // could look small and let the restore go on.
        f0->setSize(INT64_MAX);
        ASSERT_FALSE(db->addFile_flags(f0.get(), RKFileFlagRegularFile));
    });
    error = restore();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeNoSpace) << RKError::descriptionForError(error.get());
    expectNothingRestored();
}

// Two records of one inode are one file only while their modification times agree: a record whose
// time differs is downloaded as a file of its own, not linked to the earlier one.
TEST_F(RKDriveRestoreEngineTest, TheSameInodeWithAnotherModificationTimeIsAFileOfItsOwn) {
    writeBooks(1);
    backup();
    editDriveManifest(backupDir() + "/Manifest.db", [&](RKManifestDB* db, RKDomain* books) {
        Ref<RKFile> f0 = db->fetchFileWithID_error(RKFileID::fileIDWithDomainName_relativePath("BooksDomain", "f0").get(), nullptr);
        ASSERT_TRUE(f0);
        Ref<RKFile> later = RKFile::fileWithDomain_relativePath(books, "later");
        later->setMode(f0->mode());
        later->setSize(f0->size());
        later->setDigest(f0->digest());
        // The same inode number as f0 makes this record a candidate for hard linking; the time 60
        // seconds later is what must prevent it.
        later->setInodeNumber(f0->inodeNumber());
        later->setLastModified(f0->lastModified() + 60);
        ASSERT_FALSE(db->addFile_flags(later.get(), RKFileFlagRegularFile));
    });
    // The new record needs content under its own file ID, since it is going to be downloaded and
    // not linked.
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(driveFile("BooksDomain", "f0"), driveFile("BooksDomain", "later")));
    // Must exist before the restore, as it has to catch what the engine logs during the run.
    OBLogCapture log;
    ASSERT_FALSE(restore());
    EXPECT_TRUE(log.contains("Not hard linking files with same inode number because modification times differ"));
    std::string books = std::string(kBooks);
    struct stat f0{}, later{};
    ASSERT_EQ(::lstat(restored(books + "/f0").c_str(), &f0), 0);
    ASSERT_EQ(::lstat(restored(books + "/later").c_str(), &later), 0);
    EXPECT_NE(f0.st_ino, later.st_ino) << "not linked";
    EXPECT_EQ(later.st_mtime, f0.st_mtime + 60);
    EXPECT_EQ(contents(restored(books + "/later")), "book 0");
    std::string out = finishHost();
    // With `later` linked to f0 there would be a single regular file to fetch, so a request for
    // two items confirms the decision from the host's side.
    EXPECT_EQ(count(out, "DownloadFiles \\(2 items\\)"), 1) << "both files are fetched, in one batch: " << out;
}

// A phone's backup restored onto a tablet is a migrate, and what the domain keeps from migrates stays
// behind; restored onto the same phone it is not. The backup's device identity decides, so another phone
// is a migrate too.
TEST_F(RKDriveRestoreEngineTest, ARestoreOntoAnotherDeviceIsAMigrateAndOntoTheSamePhoneIsNot) {
    // The model belongs to the whole process, so it is remembered here and put back at the end.
    PSDeviceModel before = PSDevice::currentDevice()->model();
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    writeBooks(2);
    backup();
    // Read while the phone is the current device. restore() names the current device as source, so
    // the cases with another model need this saved value to find the phone's backup.
    const std::string phone = RKDeviceUDID_Legacy();
    struct Case { const char* name; PSDeviceModel model; const char* deviceClass; bool migrate; };
    const Case cases[] = {
        {"phone to the same phone", PSDeviceModel::phone(), "VynPhone", false},
        {"phone to a tablet", PSDeviceModel::tablet(), "VynTablet", true},
        {"phone to another phone", PSDeviceModel::largePhone(), "VynPhone", true},
    };
    for (const Case& c : cases) {
        // Set before restore(), because the context takes its target identifier from the current
        // device.
        PSDevice::currentDevice()->setModel(c.model);
        std::string targetClass;
        Ref<OBError> error = restore([&](RKDriveSettingsContext* context) {
            context->setSourceIdentifier(phone);
            targetClass = context->targetDeviceClass();
            Ref<RKDomain> books = context->domainsByName()["BooksDomain"].objectAs<RKDomain>();
            ASSERT_TRUE(books);
            // f1 is withheld from migrates and f0 is not, so f0 shows that the run restored
            // something in the cases where f1 is missing.
            books->setRelativePathsNotToMigrate({"f1"});
        });
        ASSERT_FALSE(error) << c.name << ": " << RKError::descriptionForError(error.get());
        EXPECT_EQ(targetClass, c.deviceClass) << c.name;
        EXPECT_EQ(engine->isMigrate(), c.migrate) << c.name;
        EXPECT_EQ(contents(restored(std::string(kBooks) + "/f0")), "book 0") << c.name;
        EXPECT_EQ(contents(restored(std::string(kBooks) + "/f1")), c.migrate ? "(missing)" : "book 1") << c.name;
        finishHost();
    }
    PSDevice::currentDevice()->setModel(before);
}

// Without system files a restore brings back app domains only: no system domain, no system container.
TEST_F(RKDriveRestoreEngineTest, RestoreSystemFilesDecidesWhetherMoreThanAppDomainsComeBack) {
    const std::string app = "/var/mobile/Containers/Data/Application/APP";
    install("com.app", app);
    write(app + "/Documents/data", "app data");
    std::string system = PSContainerManager::defaultManager()->containerPathForIdentifier_class("com.orivane.sys", PSContainerClassSystem, nullptr);
    ASSERT_FALSE(system.empty());
    write(system + "/state", "system state");
    writeBooks(1);
    backup();
    const std::string systemRestored = "/var/mobile/Library/Backup/SystemContainers/Data/com.orivane.sys/state";
    // The app's file is expected in both runs. It shows that the run without system files did
    // restore, and that the other two files are missing by choice.
    for (bool systemFiles : {false, true}) {
        Ref<OBError> error = restore([&](RKDriveSettingsContext* c) { c->mutableOptions().set("RestoreSystemFiles", OBValue(systemFiles)); });
        ASSERT_FALSE(error) << RKError::descriptionForError(error.get());
        EXPECT_EQ(contents(restored(app + "/Documents/data")), "app data") << systemFiles;
        EXPECT_EQ(contents(restored(std::string(kBooks) + "/f0")), systemFiles ? "book 0" : "(missing)") << systemFiles;
        EXPECT_EQ(contents(restored(systemRestored)), systemFiles ? "system state" : "(missing)") << systemFiles;
        finishHost();
    }
}

namespace {
// The item counts of the downloads the host served, in order.
std::vector<int> downloadSizes(const std::string& out) {
    // Captures the number of items. The pattern ignores the outcome after it, so a download that
    // failed would be listed too.
    std::regex re("DownloadFiles \\((\\d+) items\\)");
    std::vector<int> sizes;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it) sizes.push_back(std::stoi((*it)[1]));
    return sizes;
}
}  // namespace

// A file of 64 MiB or more is downloaded alone: the batch before it closes first (empty when it is the
// first file), and the file after it starts a new one. The manifest gives the records by relative path;
// the first download is the manifest's own.
TEST_F(RKDriveRestoreEngineTest, AFileOf64MiBIsDownloadedAloneBetweenTheBatchesAroundIt) {
    struct Case {
        const char* what;
        std::vector<std::string> small;
        std::vector<int> downloads;
    };
    // By name, m sorts after a1 to a3 and before z. In the first case the three small files close
    // as a batch of 3, then m and z go singly; in the second nothing precedes m, and closing the
    // empty batch shows up as a request for 0 items.
    const Case cases[] = {
        {"after three small files", {"a1", "a2", "a3", "z"}, {1, 3, 1, 1}},
        {"as the first file", {"z"}, {1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own device root and an emptied drive; otherwise a1 to a3 from the
        // first case could turn up in the second and change the counts.
        OBTemporaryDeviceRoot caseRoot;
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        OBFileManager::defaultManager()->createDirectoryAtPath(drive, true);
        for (const std::string& name : c.small) write(std::string(kBooks) + "/" + name, "small " + name);
        // Sparse, so the test writes little; its size is what counts.
        write(std::string(kBooks) + "/m", "");
        // 64 << 20 is 67108864, exactly kMaximumBatchSize. A batch must stay below that, so this
        // is the smallest size that has to go alone.
        ASSERT_EQ(::truncate(host(std::string(kBooks) + "/m").c_str(), off_t(64) << 20), 0);
        backup();
        ASSERT_FALSE(restore());
        EXPECT_EQ(downloadSizes(finishHost()), c.downloads);
        struct stat big{};
        ASSERT_EQ(::stat(restored(std::string(kBooks) + "/m").c_str(), &big), 0);
        EXPECT_EQ(big.st_size, off_t(64) << 20);
        EXPECT_EQ(contents(restored(std::string(kBooks) + "/z")), "small z");
    }
}

// A file linked into DwelloraDomain is a known duplicate: the second of its two records is not restored.
TEST_F(RKDriveRestoreEngineTest, AFileSharedWithDwelloraDomainIsRestoredOnce) {
    const std::string dwellora = "/var/dwellora";
    writeBooks(1);
    root.makeFolder(dwellora);
    // The link crosses domains: one inode gets a record in BooksDomain and another in
    // DwelloraDomain.
    ASSERT_EQ(::link(host(std::string(kBooks) + "/f0").c_str(), host(dwellora + "/copy").c_str()), 0);
    // Used for the backup and for the restore, because each has its own settings context and both
    // engines need to know the domain.
    auto withDwellora = [&](RKDriveSettingsContext* c) {
        c->mutableDomainsByName().set("DwelloraDomain", OBValue(RKDomain::domainWithName_propertyList(
                                                            "DwelloraDomain", {{"RootPath", OBValue(dwellora)},
                                                                               {"RelativePathsToBackup", OBValue(OBArray{OBValue("")})},
                                                                               {"RelativePathsToRestore", OBValue(OBArray{OBValue("")})}})));
    };
    {
        // The steps of backup() written out, since that helper takes no function to adjust its
        // settings.
        startHost();
        Ref<RKDebugContext> backupDebug = RKDebugContext::make();
        backupDebug->setValue_forName(OBValue(OBDate::withTimeIntervalSince1970(kScanTime)), "SimulatedSystemDate");
        Ref<RKDriveSettingsContext> c = context();
        withDwellora(c.get());
        Ref<RKDriveBackupEngine> backupEngine = RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(c.get(), backupDebug.get());
        ASSERT_FALSE(backupEngine->endWithError(backupEngine->backup().get()));
        hostProcess->finish();
        hostProcess.reset();
    }
    OBLogCapture log;
    ASSERT_FALSE(restore(withDwellora));
    EXPECT_TRUE(log.contains("Not hard linking known duplicate file in DwelloraDomain"));
    // Comparing the two answers for inequality demands that exactly one exists, without fixing
    // which record comes first.
    EXPECT_NE(exists(std::string(kRestored) + kBooks + "/f0"), exists(std::string(kRestored) + dwellora + "/copy")) << "one of them only";
}

// The record of a domain's root makes the folders up to it, then the root itself as it was.
TEST_F(RKDriveRestoreEngineTest, ADomainsRootComesBackWithTheFoldersAboveIt) {
    writeBooks(1);
    // An unusual mode, so the check below tells a root restored from its record from a folder
    // merely created on the way to its files.
    ASSERT_EQ(::chmod(host(kBooks).c_str(), 0710), 0);
    backup();
    ASSERT_FALSE(restore());
    struct stat books{}, media{};
    ASSERT_EQ(::lstat(restored(kBooks).c_str(), &books), 0);
    EXPECT_TRUE(S_ISDIR(books.st_mode));
    EXPECT_EQ(books.st_mode & 0777, 0710u);
    ASSERT_EQ(::lstat(restored("/var/mobile/Media").c_str(), &media), 0);
    EXPECT_TRUE(S_ISDIR(media.st_mode));
}

TEST_F(RKDriveRestoreEngineTest, ADomainThatRestoresNoneOfItsPathsRestoresNothing) {
    writeBooks(2);
    // Lies outside the Books folder, so its return shows that the run worked and that leaving out
    // the books was the domain's doing.
    write("/var/mobile/Media/elsewhere", "media file");
    backup();
    ASSERT_FALSE(restore([](RKDriveSettingsContext* c) {
        // Changed for the restore alone: the backup already holds both books. The same entry
        // stands in the lists of paths to restore and not to restore, and the exclusion has to
        // win.
        c->mutableDomainsByName().set("BooksDomain", OBValue(RKDomain::domainWithName_propertyList(
                                                         "BooksDomain", {{"RootPath", OBValue(std::string(kBooks))},
                                                                         {"RelativePathsToBackup", OBValue(OBArray{OBValue("")})},
                                                                         {"RelativePathsToRestore", OBValue(OBArray{OBValue("")})},
                                                                         {"RelativePathsNotToRestore", OBValue(OBArray{OBValue("")})}})));
    }));
    EXPECT_FALSE(exists(std::string(kRestored) + kBooks + "/f0"));
    EXPECT_FALSE(exists(std::string(kRestored) + kBooks + "/f1"));
    EXPECT_EQ(contents(restored("/var/mobile/Media/elsewhere")), "media file");
}

TEST_F(RKDriveRestoreEngineTest, ADownloadsFailedFilesDecideTheRestoresError) {
    writeBooks(2);
    backup();
    // The path as the host sees it, starting with the device's folder inside the drive, unlike
    // driveFile(), which gives a full path on the host's disk.
    auto drivePath = [](const char* file) {
        return RKDeviceUDID_Legacy() + "/" + RKFileID::fileIDWithDomainName_relativePath("BooksDomain", file)->filenameWithPrefix();
    };
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        int64_t code;
        const char* text;
    };
    // Both cases contain a -1 fault, which by itself ends as the general corrupt error. In the
    // first, f1 adds -15 and its no-space error must win although f0 failed as well.
    const Case cases[] = {
        {"no space among other failures", {"--fault-path", drivePath("f0") + "=-1", "--fault-path", drivePath("f1") + "=-15"},
         RKErrorCodeNoSpace, "No space left on device"},
        {"another failure", {"--fault-path", drivePath("f1") + "=-1"}, RKErrorCodeCorrupt, "Multiple errors downloading files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<OBError> error = restore({}, c.faults);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->localizedDescription(), c.text);
        expectNothingRestored();
        hostProcess.reset();
    }
}

TEST_F(RKDriveRestoreEngineTest, WithoutRemovingItemsNotRestoredNoPathIsAnnotated) {
    writeBooks(1);
    backup();
    // Counts the restored paths that carry the annotation attribute. The walk takes an error code
    // instead of throwing, so a missing folder also counts 0; a zero therefore means something
    // only after a restore that succeeded.
    auto annotated = [&] {
        size_t marked = 0;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(host(kRestored), error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (RKExtendedAttributes::valueForKey_forPathFSR_error(std::string(RKRestoreAnnotationAttributeName), it->path().string(), nullptr))
                ++marked;
        return marked;
    };
    ASSERT_FALSE(restore());
    EXPECT_GT(annotated(), 0u) << "by default what was not restored is marked";
    hostProcess.reset();
    OBLogCapture log;
    // The final move replaces the tree of the first restore, so marks counted afterwards could
    // come only from this run.
    ASSERT_FALSE(restore([](RKDriveSettingsContext* c) { c->mutableOptions().set("RemoveItemsNotRestored", OBValue(false)); }));
    EXPECT_TRUE(log.contains("Not annotating"));
    EXPECT_EQ(annotated(), 0u);
}
