#include "platform/frameworks/rekeep/RKRestoreApplier.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr const char* kRestore = "/var/mobile/Library/Rekeep/Restore";

std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }

void write(const std::string& devicePath, const std::string& text) {
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(devicePath.substr(0, devicePath.find_last_of('/'))), 0) << devicePath;
    std::ofstream(host(devicePath)) << text;
}

std::string read(const std::string& devicePath) {
    std::optional<OBData> data = RKReadFileWithoutLinks(devicePath, 1 << 20);
    return data ? data->toString() : "(missing)";
}

bool exists(const std::string& devicePath) {
    struct stat st;
    return RKStatWithoutLinks(devicePath, &st) == 0;
}

void mark(const std::string& devicePath, const std::string& value) {
    ASSERT_EQ(::lsetxattr(host(devicePath).c_str(), "user.RKRestoreAnnotation", value.data(), value.size(), 0), 0) << devicePath;
}

// A placeholder as the annotator leaves it: an empty marked file.
void placeholder(const std::string& devicePath, const std::string& value) {
    write(devicePath, "");
    mark(devicePath, value);
}

std::string staged(const std::string& devicePath) { return std::string(kRestore) + devicePath; }

}  // namespace

TEST(RKRestoreApplier, RestoreRootsReplaceTheLiveFoldersAndPlaceholdersAreNeverInstalled) {
    OBTemporaryDeviceRoot root;
    // The live device.
    write("/var/mobile/Media/Books/old", "an old book");
    write("/var/mobile/Media/Books/Cache/kept", "never backed up");
    write("/var/mobile/Media/Photos/gone", "not restored");
    write("/var/mobile/Media/Other/stays", "named by nothing");
    write("/var/root/file", "the live file");
    // The restore.
    write(staged("/var/mobile/Media/Books/new"), "a new book");
    ASSERT_EQ(::chmod(host(staged("/var/mobile/Media/Books/new")).c_str(), 0640), 0);
    ASSERT_EQ(::symlink("new", host(staged("/var/mobile/Media/Books/link")).c_str()), 0);
    ASSERT_EQ(::link(host(staged("/var/mobile/Media/Books/new")).c_str(), host(staged("/var/mobile/Media/Books/hard")).c_str()), 0);
    ASSERT_EQ(::setxattr(host(staged("/var/mobile/Media/Books/new")).c_str(), "user.kept", "v", 1, 0), 0);
    mark(staged("/var/mobile/Media/Books"), "RestoreRoot");
    placeholder(staged("/var/mobile/Media/Books/Cache"), "NotBackedUp");
    placeholder(staged("/var/mobile/Media/Books/Deep/Missing"), "NotRestored");
    mark(staged("/var/mobile/Media/Books/Deep"), "Intermediate");
    placeholder(staged("/var/mobile/Media/Photos"), "NotRestored");
    write(staged("/var/root/file"), "the restored file");

    Ref<RKRestoreApplier> applier = RKRestoreApplier::applierWithRestoreDir(kRestore);
    ASSERT_TRUE(applier->hasPendingRestore());
    Ref<OBError> error;
    ASSERT_TRUE(applier->applyWithError(&error));
    EXPECT_FALSE(applier->hasPendingRestore());
    EXPECT_FALSE(exists(kRestore));

    EXPECT_EQ(read("/var/mobile/Media/Books/new"), "a new book");
    EXPECT_FALSE(exists("/var/mobile/Media/Books/old")) << "the restore root took the live folder's place";
    EXPECT_EQ(read("/var/mobile/Media/Books/Cache/kept"), "never backed up");
    EXPECT_FALSE(exists("/var/mobile/Media/Books/Deep")) << "a folder only for placeholders is not installed";
    EXPECT_FALSE(exists("/var/mobile/Media/Photos"));
    EXPECT_EQ(read("/var/mobile/Media/Other/stays"), "named by nothing");
    EXPECT_EQ(read("/var/root/file"), "the restored file");
    struct stat file, hard, link;
    ASSERT_EQ(::lstat(host("/var/mobile/Media/Books/new").c_str(), &file), 0);
    ASSERT_EQ(::lstat(host("/var/mobile/Media/Books/hard").c_str(), &hard), 0);
    ASSERT_EQ(::lstat(host("/var/mobile/Media/Books/link").c_str(), &link), 0);
    EXPECT_EQ(file.st_mode & 0777, 0640u);
    EXPECT_EQ(file.st_ino, hard.st_ino);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    char value[8] = {};
    EXPECT_EQ(::getxattr(host("/var/mobile/Media/Books/new").c_str(), "user.kept", value, sizeof value), 1);
    EXPECT_EQ(::getxattr(host("/var/mobile/Media/Books").c_str(), "user.RKRestoreAnnotation", value, sizeof value), -1)
        << "no mark is left on the live tree";
    EXPECT_TRUE(applier->applyWithError(&error)) << "nothing waits any more";
}

TEST(RKRestoreApplier, AFolderHoldingTheRestoreIsMergedAndItsUncarriedItemsStay) {
    OBTemporaryDeviceRoot root;
    write("/var/mobile/Library/Preferences/old.plist", "old");
    write("/var/mobile/Library/Logs/agent.log", "the device's log");
    write("/var/mobile/Library/Stale/x", "the backup lacks it");
    write(staged("/var/mobile/Library/Preferences/new.plist"), "new");
    mark(staged("/var/mobile/Library"), "RestoreRoot");
    placeholder(staged("/var/mobile/Library/Logs"), "NotBackedUp");
    placeholder(staged("/var/mobile/Library/Rekeep"), "NotBackedUp");
    ASSERT_TRUE(RKRestoreApplier::applierWithRestoreDir(kRestore)->applyWithError(nullptr));
    EXPECT_EQ(read("/var/mobile/Library/Preferences/new.plist"), "new");
    EXPECT_FALSE(exists("/var/mobile/Library/Preferences/old.plist"));
    EXPECT_EQ(read("/var/mobile/Library/Logs/agent.log"), "the device's log");
    EXPECT_FALSE(exists("/var/mobile/Library/Stale"));
    EXPECT_TRUE(exists("/var/mobile/Library/Rekeep")) << "the framework's own folder stays";
    EXPECT_FALSE(exists(kRestore));
}

TEST(RKRestoreApplier, NoLinkInTheRestoreOrTheLiveTreeLeadsOutside) {
    OBTemporaryDeviceRoot root;
    char pattern[] = "/tmp/vyn-apply-outside-XXXXXX";
    std::string outside = ::mkdtemp(pattern);
    std::ofstream(outside + "/victim") << "outside";
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks("/var/mobile"), 0);
    ASSERT_EQ(::symlink(outside.c_str(), host("/var/mobile/Media").c_str()), 0);
    write(staged("/var/mobile/Media/victim"), "restored");
    placeholder(staged("/var/mobile/Media/gone"), "NotRestored");
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/linked")), 0);
    ASSERT_EQ(::symlink(outside.c_str(), host(staged("/var/linked/out")).c_str()), 0);
    std::ofstream(outside + "/gone") << "outside too";
    ASSERT_TRUE(RKRestoreApplier::applierWithRestoreDir(kRestore)->applyWithError(nullptr));
    std::ifstream in(outside + "/victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
    EXPECT_TRUE(std::ifstream(outside + "/gone").good());
    EXPECT_EQ(read("/var/mobile/Media/victim"), "restored") << "the live link gave way to the restored folder";
    struct stat st;
    ASSERT_EQ(::lstat(host("/var/linked/out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a restored link is installed as a link";
    std::error_code ignored;
    std::filesystem::remove_all(outside, ignored);
}

TEST(RKRestoreApplier, AnApplyKilledMidExchangeFinishesAtTheNextStart) {
    for (bool exchanged : {false, true}) {
        OBTemporaryDeviceRoot root;
        write("/var/mobile/Media/Books/old", "old");
        write(staged("/var/mobile/Media/Books/new"), "new");
        mark(staged("/var/mobile/Media/Books"), "RestoreRoot");
        write(staged("/var/mobile/Media/Other/second"), "second");
        Ref<RKRestoreApplier> applier = RKRestoreApplier::applierWithRestoreDir(kRestore);
        // What a kill leaves: the journal written and the replacement beside the live folder,
        // and (after the exchange) the old folder there instead.
        struct stat st;
        ASSERT_EQ(::lstat(host(staged("/var/mobile/Media/Books")).c_str(), &st), 0);
        ASSERT_EQ(RKWriteDictionaryAtomicallyWithoutLinks(
                      applier->journalPath(),
                      OBDictionary{{"Live", OBValue("/var/mobile/Media/Books")},
                                   {"Aside", OBValue("/var/mobile/Media/.rkapply-Books")},
                                   {"Inode", OBValue(int64_t(st.st_ino))},
                                   {"Device", OBValue(int64_t(st.st_dev))}}),
                  0);
        ASSERT_EQ(RKRenameWithoutLinks(staged("/var/mobile/Media/Books"), "/var/mobile/Media/.rkapply-Books"), 0);
        if (exchanged) {
            ASSERT_EQ(::renameat2(AT_FDCWD, host("/var/mobile/Media/.rkapply-Books").c_str(), AT_FDCWD,
                                  host("/var/mobile/Media/Books").c_str(), RENAME_EXCHANGE),
                      0);
        }
        ASSERT_TRUE(applier->applyWithError(nullptr)) << exchanged;
        EXPECT_EQ(read("/var/mobile/Media/Books/new"), "new") << exchanged;
        EXPECT_FALSE(exists("/var/mobile/Media/Books/old")) << exchanged;
        EXPECT_FALSE(exists("/var/mobile/Media/.rkapply-Books")) << exchanged;
        EXPECT_EQ(read("/var/mobile/Media/Other/second"), "second") << exchanged;
        EXPECT_FALSE(applier->hasPendingRestore());
    }
}
