/*
 * Checks the walk from a root or an open folder down to a path's parent, using real folders and
 * links under a temporary device root. Successful walks must yield an open parent and the last
 * name; refused ones must leave the exact errno.
 */
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(RKPathSplit, DevicePathsMapUnderTheRoot) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(RKFileSystemRepresentation("/var/mobile/x"), root.path() + "/var/mobile/x");
}

TEST(RKPathSplit, WalksToTheParentWithoutFollowingLinks) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/Library/Prefs");
    root.makeFolder("/outside");
    ASSERT_EQ(::symlink((root.path() + "/outside").c_str(), (root.path() + "/var/mobile/Library/Evil").c_str()), 0);
    // If this link were followed, the path "/var/mobile/Root/etc/passwd" below would reach the
    // host's own file.
    ASSERT_EQ(::symlink("/", (root.path() + "/var/mobile/Root").c_str()), 0);

    int base = -1;
    std::string name;
    ASSERT_TRUE(splitIntoBase_andRelativePath("/var/mobile/Library/Prefs/a.plist", &base, &name));
    EXPECT_EQ(name, "a.plist");
    struct stat st;
    // The empty name with AT_EMPTY_PATH asks about the descriptor itself; comparing inodes then
    // proves it is the Prefs folder. The file a.plist never exists, as the last part is not
    // opened.
    ASSERT_EQ(::fstatat(base, "", &st, AT_EMPTY_PATH), 0);
    struct stat expected;
    ::stat((root.path() + "/var/mobile/Library/Prefs").c_str(), &expected);
    EXPECT_EQ(st.st_ino, expected.st_ino);
    ::close(base);

    // The last component may itself be a link: callers act on it without following.
    ASSERT_TRUE(splitIntoBase_andRelativePath("/var/mobile/Library/Evil", &base, &name));
    EXPECT_EQ(name, "Evil");
    ::close(base);

    struct Case { const char* path; int error; };
    // The trailing slash is refused although that folder exists, because it leaves no last name.
    // Missing fails with ENOENT since it lies on the way.
    const Case refused[] = {
        {"/var/mobile/Library/Evil/file", ELOOP},
        {"/var/mobile/Root/etc/passwd", ELOOP},
        {"/var/mobile/../../etc/passwd", EINVAL},
        {"var/mobile/file", EINVAL},
        {"/", EINVAL},
        {"/var/mobile/Library/", EINVAL},
        {"/var/mobile/Missing/file", ENOENT},
    };
    for (const Case& c : refused) {
        // Cleared so that an errno left by the previous case cannot pass for this one.
        errno = 0;
        EXPECT_FALSE(splitIntoBase_andRelativePath(c.path, &base, &name)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

TEST(RKPathSplit, WalksFromAFolderTheCallerHolds) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/drive/B");
    root.makeFolder("/outside");
    ASSERT_EQ(::symlink((root.path() + "/outside").c_str(), (root.path() + "/drive/Evil").c_str()), 0);
    ASSERT_EQ(::close(::open((root.path() + "/drive/File").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    int folder = ::open((root.path() + "/drive").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    int base = -1;
    std::string name;
    // All three come down to the parts B and x: a leading slash, empty parts and "." are dropped.
    for (const char* path : {"B/x", "/B/x", "./B//x"}) {
        ASSERT_TRUE(RKSplitPathInFolder(folder, path, &base, &name)) << path;
        EXPECT_EQ(name, "x") << path;
        EXPECT_EQ(::faccessat(base, ".", F_OK, 0), 0) << path;
        ::close(base);
    }
    struct Case { const char* path; int error; };
    // Opening either Evil or File as a folder fails with ENOTDIR; the walk looks again to report
    // the link as ELOOP.
    const Case refused[] = {{"Evil/x", ELOOP}, {"File/x", ENOTDIR}, {"B/../../x", EINVAL}, {"", EINVAL}, {".", EINVAL}};
    for (const Case& c : refused) {
        errno = 0;
        EXPECT_FALSE(RKSplitPathInFolder(folder, c.path, &base, &name)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    // F_GETFD gives -1 for a closed descriptor, so the flag set at opening shows it is still
    // there.
    EXPECT_EQ(::fcntl(folder, F_GETFD), FD_CLOEXEC) << "the caller's folder stays open";
    ::close(folder);
}
