#include "arkivo/engine/RKWalkedFolder.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The inode of a folder descriptor, to tell one walked folder from another.
ino_t inodeOf(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    return st.st_ino;
}

}  // namespace

TEST(RKWalkedFolder, AFolderIsWalkedOnceForItsNamesAndNeverThroughALink) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/a");
    root.makeFolder("/var/mobile/b");
    root.makeFolder("/outside");
    ASSERT_EQ(::symlink((root.path() + "/outside").c_str(), (root.path() + "/var/mobile/link").c_str()), 0);

    RKWalkedFolder folder;
    std::string name;
    int a = folder.folderOf("/var/mobile/a/one", &name);
    ASSERT_GE(a, 0);
    EXPECT_EQ(name, "one");
    // The next name in the same folder takes the kept descriptor.
    EXPECT_EQ(folder.folderOf("/var/mobile/a/two", &name), a);
    EXPECT_EQ(name, "two");
    ino_t aInode = inodeOf(a);

    // Another folder is walked anew; so is one spelled otherwise.
    int b = folder.folderOf("/var/mobile/b/one", &name);
    ASSERT_GE(b, 0);
    EXPECT_NE(inodeOf(b), aInode);
    int again = folder.folderOf("/var/mobile//a/three", &name);
    ASSERT_GE(again, 0);
    EXPECT_EQ(inodeOf(again), aInode);
    EXPECT_EQ(name, "three");

    // A link on the way is refused, whatever was kept before; so is a climb.
    EXPECT_GE(folder.folderOf("/var/mobile/a/one", &name), 0);
    errno = 0;
    EXPECT_EQ(folder.folderOf("/var/mobile/link/one", &name), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_GE(folder.folderOf("/var/mobile/a/one", &name), 0);
    EXPECT_EQ(folder.folderOf("/var/mobile/a/..", &name), -1);
}
