/*
 * Runs the restore's file steps against a temporary device root and checks the results on the
 * host's disk. The link tests share Trap, which plants a link inside the root leading to a folder
 * outside it; a step that followed the link would leave traces there or take away "kept". The
 * remaining tests cover ordinary use, clearing of leftovers and the free-space override. Device
 * paths go to the functions under test, while host() turns them into real paths for the checks.
 */
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }

// lstat looks at the entry itself, so a link counts as existing even when its target is gone.
bool exists(const std::string& hostPath) {
    struct stat st;
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// A device root with a link "/var/mobile/trap" to a folder outside it, as a hostile backup restores one.
struct Trap {
    // Has to be set up before the constructor body runs, because host() paths are used there to
    // write into the root.
    OBTemporaryDeviceRoot root;
    std::string outside;
    Trap() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/vyn-outside-XXXXXX";
        outside = ::mkdtemp(pattern);
        root.makeFolder("/var/mobile/in");
        EXPECT_TRUE(OBData::fromString("mine").writeToFile_atomically(host("/var/mobile/in/file"), false));
        EXPECT_EQ(::symlink(outside.c_str(), host("/var/mobile/trap").c_str()), 0);
        EXPECT_TRUE(OBData::fromString("theirs").writeToFile_atomically(outside + "/kept", false));
    }
    // The outside folder is not below the device root, so it needs its own removal.
    ~Trap() { OBFileManager::defaultManager()->removeItemAtPath(outside); }
};

}  // namespace

TEST(RKRestoreDirectory, NoStepGoesThroughALinkOnTheWay) {
    Trap t;
    struct Case {
        const char* name;
        std::function<int()> step;
    } cases[] = {
        {"make folders", [] { return RKMakeDirectoriesWithoutLinks("/var/mobile/trap/a/b"); }},
        {"rename into", [] { return RKRenameWithoutLinks("/var/mobile/in/file", "/var/mobile/trap/file"); }},
        {"rename out of", [] { return RKRenameWithoutLinks("/var/mobile/trap/kept", "/var/mobile/in/got"); }},
        {"link into", [] { return RKLinkWithoutLinks("/var/mobile/in/file", "/var/mobile/trap/file"); }},
        {"remove below", [] { return RKRemoveTreeWithoutLinks("/var/mobile/trap/kept"); }},
    };
    for (const Case& c : cases) {
        // Cleared so that an errno left by an earlier case cannot satisfy the check below.
        errno = 0;
        EXPECT_EQ(c.step(), -1) << c.name;
        // Which of the two comes back depends on how the link is refused: opening one with
        // O_NOFOLLOW gives ELOOP, but with O_DIRECTORY added some systems report ENOTDIR.
        EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << c.name << ": " << errno;
    }
    // The return codes alone would not show a step that did its work and then failed, so both
    // sides of the link are inspected. "kept" must survive the removal and the rename out, and
    // "in/file" the rename into the trap.
    EXPECT_TRUE(exists(t.outside + "/kept"));
    EXPECT_FALSE(exists(t.outside + "/file"));
    EXPECT_FALSE(exists(t.outside + "/a"));
    EXPECT_TRUE(exists(host("/var/mobile/in/file")));
}

TEST(RKRestoreDirectory, ARemovalTakesTheLinkItselfNeverWhatItLeadsTo) {
    Trap t;
    // Puts a second link inside the tree to be removed; the first call meets a link as a child,
    // the second one as the named entry itself.
    ASSERT_EQ(::symlink(t.outside.c_str(), host("/var/mobile/in/inner").c_str()), 0);
    EXPECT_EQ(RKRemoveTreeWithoutLinks("/var/mobile/in"), 0);
    EXPECT_FALSE(exists(host("/var/mobile/in")));
    EXPECT_TRUE(exists(t.outside + "/kept"));
    EXPECT_EQ(RKRemoveTreeWithoutLinks("/var/mobile/trap"), 0);
    EXPECT_FALSE(exists(host("/var/mobile/trap")));
    EXPECT_TRUE(exists(t.outside + "/kept"));
    EXPECT_EQ(RKRemoveTreeWithoutLinks("/var/mobile/never"), 0) << "a missing entry is no error";
}

TEST(RKRestoreDirectory, StepsWithinTheTreeWork) {
    OBTemporaryDeviceRoot root;
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks("/var/mobile/r/a/b"), 0);
    ASSERT_TRUE(OBData::fromString("x").writeToFile_atomically(host("/var/mobile/r/a/f"), false));
    EXPECT_EQ(RKLinkWithoutLinks("/var/mobile/r/a/f", "/var/mobile/r/a/b/g"), 0);
    EXPECT_EQ(RKRenameWithoutLinks("/var/mobile/r/a/f", "/var/mobile/r/h"), 0);
    struct stat g, h;
    ASSERT_EQ(::stat(host("/var/mobile/r/a/b/g").c_str(), &g), 0);
    ASSERT_EQ(::stat(host("/var/mobile/r/h").c_str(), &h), 0);
    // Equal inode numbers prove that "g" is a hard link and not a copy, and that the rename kept
    // the file: "f" became "h" while "g" still names the same inode.
    EXPECT_EQ(g.st_ino, h.st_ino);
}

TEST(RKRestoreDirectory, CreatingTheRestoreFolderClearsAKilledRunsLeftovers) {
    OBTemporaryDeviceRoot root;
    // The leftover is nested several folders deep, so clearing it needs the recursive removal and
    // not a single rmdir.
    root.makeFolder("/var/mobile/Library/Rekeep/Restore.incomplete/var/mobile/old");
    Ref<OBError> error;
    ASSERT_TRUE(RKCreateRestoreDirectory("/var/mobile/Library/Rekeep/Restore.incomplete", &error));
    EXPECT_TRUE(exists(host("/var/mobile/Library/Rekeep/Restore.incomplete")));
    EXPECT_FALSE(exists(host("/var/mobile/Library/Rekeep/Restore.incomplete/var")));
}

TEST(RKRestoreDirectory, FreeSpaceIsTheVolumesUnlessATestSetsIt) {
    OBTemporaryDeviceRoot root;
    EXPECT_GT(RKFreeDiskSpace(), 0u);
    RKSetFreeDiskSpaceForTesting(42);
    EXPECT_EQ(RKFreeDiskSpace(), 42u);
    // The override is process-wide, so it is cleared here or it would leak into later tests.
    RKSetFreeDiskSpaceForTesting(std::nullopt);
    // The real figure is unknown to the test; differing from 42 is enough to show that the
    // override is gone.
    EXPECT_NE(RKFreeDiskSpace(), 42u);
}
