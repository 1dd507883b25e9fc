/*
 * Runs the file functions against a temporary device root, with links that point to a folder
 * outside it. After each operation the outside folder or the staged folder is inspected on the
 * host, to show what was touched. The tests also cover the size bound, the permissions and the
 * absence of leftover temporary files.
 */
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"

#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string hostText(const std::string& hostPath) {
    std::ifstream in(hostPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(RKFileWithoutLinks, NoLinkOnTheWayOrAtTheEndIsFollowed) {
    OBTemporaryDeviceRoot root;
    char pattern[] = "/tmp/vyn-outside-XXXXXX";
    std::string outside = ::mkdtemp(pattern);
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks("/var/a"), 0);
    // One link stands where a folder is expected and one where a file is, so both the way and the
    // end of a path are tried.
    ASSERT_EQ(::symlink(outside.c_str(), RKFileSystemRepresentation("/var/a/folder").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/target").c_str(), RKFileSystemRepresentation("/var/a/file").c_str()), 0);
    std::ofstream(outside + "/target") << "outside";

    // The target exists and is shorter than the bound, so only the refusal to follow the link can
    // make this read fail.
    EXPECT_FALSE(RKReadFileWithoutLinks("/var/a/file", 100));
    EXPECT_EQ(errno, ELOOP);
    // The link is in the middle of this path, so the write must fail before it creates anything.
    EXPECT_NE(RKWriteFileAtomicallyWithoutLinks("/var/a/folder/x", OBData::fromString("in"), 0600), 0);
    EXPECT_EQ(errno, ELOOP);
    // A link as the last name does not stop a write, since the rename puts a new regular file in
    // its place.
    ASSERT_EQ(RKWriteFileAtomicallyWithoutLinks("/var/a/file", OBData::fromString("in"), 0600), 0);
    EXPECT_EQ(hostText(outside + "/target"), "outside") << "the link is replaced, not written through";
    EXPECT_EQ(RKReadFileWithoutLinks("/var/a/file", 100)->toString(), "in");
    // Only "target" is there: neither "x" nor a temporary file got through the folder link.
    EXPECT_EQ(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(outside).size(), 1u);
    OBFileManager::defaultManager()->removeItemAtPath(outside);
}

TEST(RKFileWithoutLinks, ReadsAreBoundedAndWritesLeaveNoTemporary) {
    OBTemporaryDeviceRoot root;
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks("/var/b"), 0);
    ASSERT_EQ(RKWriteFileAtomicallyWithoutLinks("/var/b/f", OBData::fromString("0123456789"), 0640), 0);
    struct stat st;
    ASSERT_EQ(RKStatWithoutLinks("/var/b/f", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The file holds ten bytes, so a bound of 10 is just enough and 9 is one too few.
    EXPECT_TRUE(RKReadFileWithoutLinks("/var/b/f", 10));
    EXPECT_FALSE(RKReadFileWithoutLinks("/var/b/f", 9));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(RKReadFileWithoutLinks("/var/b", 100)) << "a folder is no file";
    // The listing would show a second entry if the temporary file had outlived the rename.
    EXPECT_EQ(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(RKFileSystemRepresentation("/var/b")).size(), 1u);
    ASSERT_EQ(RKWriteDictionaryAtomicallyWithoutLinks("/var/b/p.plist", OBDictionary{{"k", OBValue("v")}}), 0);
    EXPECT_EQ((*RKReadDictionaryWithoutLinks("/var/b/p.plist"))["k"], OBValue("v"));
    EXPECT_FALSE(RKReadDictionaryWithoutLinks("/var/b/f")) << "bytes that are no dictionary";
}
