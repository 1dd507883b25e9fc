/*
 * Restores directory, file and link records into a temporary device root and checks what lands on
 * disk: type, permissions, owner, times, protection class and extended attributes. The tests build
 * records through the fixture, hand a restore or link-reading method a device path, then look at
 * the result through the matching host path. The restore methods return an error object, so
 * nullptr means success. Lock state and the notification hub are set through static calls and
 * outlive a test, so the fixture resets them.
 */
#include "arkivo/files/RKFile.h"

#include "arkivo/files/RKExtendedAttributes.h"
#include "arkivo/files/RKProtectionClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own root and its
// own domain.
class RKFileMetadataTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        root.makeFolder("/var/mobile/Library");
        domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    }
    void TearDown() override {
        // TearDown runs even when a fatal assertion has cut the test short, so a locked device is
        // not carried into the next test.
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    // The owner is the user running the tests, because giving a file to another user needs
    // privileges. A null `in` selects the fixture's domain. The fixed time is the one the tests
    // look for in st_mtime.
    Ref<RKFile> record(const char* relativePath, uint16_t mode, RKDomain* in = nullptr) {
        auto f = RKFile::fileWithDomain_relativePath(in ? in : domain.get(), relativePath);
        f->setMode(mode);
        f->setUserID(::getuid());
        f->setGroupID(::getgid());
        f->setLastModified(1500000000);
        return f;
    }
    static std::string host(const std::string& devicePath) { return RKFileSystemRepresentation(devicePath); }
    // Uses lstat so that a link is described itself and not what it points to. The result starts
    // zeroed, so a missing path shows mode 0 and fails the type checks.
    static struct stat lstatOf(const std::string& devicePath) {
        struct stat st {};
        ::lstat(host(devicePath).c_str(), &st);
        return st;
    }

    OBTemporaryDeviceRoot root;
    Ref<RKDomain> domain;
};

}  // namespace

TEST_F(RKFileMetadataTest, DirectoryIsMadeOrRepairedInPlaceOfAFile) {
    // Puts a regular file where the directory has to go, so the restore must remove it before it
    // can make the directory.
    ASSERT_TRUE(OBData::fromString("x").writeToFile_atomically(host("/var/mobile/Library/D"), false));
    auto dir = record("Library/D", 0x41C0);  // 0700
    dir->setProtectionClass(3);
    dir->setExtendedAttributes(OBDictionary{{"com.orivane.tag", OBData::fromString("t")}});
    mode_t old = ::umask(077);
    ASSERT_EQ(dir->restoreDirectoryAtPath_settingDataProtection("/var/mobile/Library/D", true), nullptr);
    ::umask(old);
    struct stat st = lstatOf("/var/mobile/Library/D");
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(RKProtectionClass::getWithPath_error("/var/mobile/Library/D", nullptr), 3);
    EXPECT_EQ(RKExtendedAttributes::valueForKey_forPathFSR_error("com.orivane.tag", host("/var/mobile/Library/D"), nullptr),
              OBData::fromString("t"));

    ASSERT_TRUE(OBData().writeToFile_atomically(host("/var/mobile/Library/D/kept"), false));
    // 0x41ED is the directory type 0x4000 plus 0755. The path already holds a directory now, so
    // this restore changes its metadata in place.
    dir->setMode(0x41ED);
    ASSERT_EQ(dir->restoreDirectoryAtPath_settingDataProtection("/var/mobile/Library/D", true), nullptr);
    EXPECT_EQ(lstatOf("/var/mobile/Library/D").st_mode & 0777, 0755u);
    EXPECT_EQ(::access(host("/var/mobile/Library/D/kept").c_str(), F_OK), 0) << "an existing directory keeps its contents";
}

TEST_F(RKFileMetadataTest, SystemContainersBelongToTheMobileUser) {
    auto container = RKDomain::domainWithName_rootPath("SysContainerDomain-com.x", "/var/containers/x");
    root.makeFolder("/var/containers/x");
    // 0x41FF records 0777, yet 0755 is expected below: in a system container the recorded
    // permissions are not copied to the disk, and neither is the recorded owner 4242.
    auto dir = record("Data", 0x41FF, container.get());
    dir->setUserID(4242);
    dir->setGroupID(4242);
    ASSERT_EQ(dir->restoreDirectoryAtPath_settingDataProtection("/var/containers/x/Data", true), nullptr);
    struct stat st = lstatOf("/var/containers/x/Data");
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_gid, ::getuid());
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    ASSERT_TRUE(OBData::fromString("c").writeToFile_atomically(host("/var/containers/x/Data/f"), false));
    // 0x81FF is a regular file with 0777. It has to come out as 0644, so files lose the execute
    // bits that directories keep.
    auto file = record("Data/f", 0x81FF, container.get());
    ASSERT_EQ(file->restoreRegularFileAtPath("/var/containers/x/Data/f"), nullptr);
    EXPECT_EQ(lstatOf("/var/containers/x/Data/f").st_mode & 0777, 0644u);
}

TEST_F(RKFileMetadataTest, RegularFileGetsItsMetadata) {
    std::string path = "/var/mobile/Library/f";
    ASSERT_TRUE(OBData::fromString("contents").writeToFile_atomically(host(path), false));
    auto f = record("Library/f", 0x8180);  // 0600
    f->setSize(8);
    f->setExtendedAttributes(OBDictionary{{"a", OBData::fromString("1")}});
    ASSERT_EQ(f->restoreRegularFileAtPath(path), nullptr);
    struct stat st = lstatOf(path);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_mtime, 1500000000);
    EXPECT_EQ(RKProtectionClass::getWithPath_error(path, nullptr), 0) << "class 0 sets nothing";
    EXPECT_EQ(RKExtendedAttributes::valueForKey_forPathFSR_error("a", host(path), nullptr), OBData::fromString("1"));

    // The new record's own class is still 0, so the class 4 found below comes from the empty-file
    // restore and not from the record. The 8 bytes written earlier must be gone as well.
    auto empty = record("Library/f", 0x81A4);
    ASSERT_EQ(empty->restoreEmptyRegularFileAtPath(path), nullptr);
    EXPECT_EQ(lstatOf(path).st_size, 0);
    EXPECT_EQ(RKProtectionClass::getWithPath_error(path, nullptr), 4);
}

TEST_F(RKFileMetadataTest, LinkReplacesALinkAndNeverItsTarget) {
    std::string target = host("/var/mobile/Library/target");
    ASSERT_TRUE(OBData::fromString("keep").writeToFile_atomically(target, false));
    // The old link points to a real file. If the restore followed it, the target's contents would
    // change, which the comparison with "keep" would show.
    ASSERT_EQ(::symlink(target.c_str(), host("/var/mobile/Library/l").c_str()), 0);
    auto link = record("Library/l", 0xA1FF);
    link->setTarget(std::string("elsewhere"));
    ASSERT_EQ(link->restoreSymbolicLinkAtPath("/var/mobile/Library/l"), nullptr);
    EXPECT_EQ(RKFile::symbolicLinkTargetWithPath_error("/var/mobile/Library/l", nullptr), "elsewhere");
    EXPECT_EQ(OBData::dataWithContentsOfFile(target), OBData::fromString("keep"));
    // lstat reads the link's own time, so this proves that the time was set on the link and not
    // through it.
    EXPECT_EQ(lstatOf("/var/mobile/Library/l").st_mtime, 1500000000);
}

TEST_F(RKFileMetadataTest, LinkTargetsAreReadWhole) {
    // 1500 characters stay below the Linux limit for a link target but are more than a small fixed
    // buffer holds, so a truncated read would fail the comparison.
    std::string longTarget(1500, 'x');
    ASSERT_EQ(::symlink(longTarget.c_str(), host("/var/mobile/Library/long").c_str()), 0);
    auto link = record("Library/long", 0xA1FF);
    ASSERT_EQ(link->backupSymbolicLinkTarget(), nullptr);
    EXPECT_EQ(link->target(), longTarget);

    // readlink fails on a regular file. The error must carry the host path, although the call was
    // given the device path.
    ASSERT_TRUE(OBData().writeToFile_atomically(host("/var/mobile/Library/plain"), false));
    Ref<OBError> error;
    EXPECT_FALSE(RKFile::symbolicLinkTargetWithPath_error("/var/mobile/Library/plain", &error));
    EXPECT_EQ(error->code(), 4);
    EXPECT_EQ(error->localizedDescription(), "readlink error");
    EXPECT_EQ(error->userInfo()[OBFilePathErrorKey], OBValue(host("/var/mobile/Library/plain")));
}

TEST_F(RKFileMetadataTest, ARestoredLinkCannotCarryLaterRecordsOutside) {
    root.makeFolder("/outside");
    auto evil = record("Library/evil", 0xA1FF);
    evil->setTarget(host("/outside"));
    // Restoring a link that points out of the domain succeeds. What must fail is a later record
    // whose parent folder is reached through that link.
    ASSERT_EQ(evil->restoreSymbolicLinkAtPath("/var/mobile/Library/evil"), nullptr);

    auto dir = record("Library/evil/sub", 0x41ED);
    Ref<OBError> error = dir->restoreDirectoryAtPath_settingDataProtection("/var/mobile/Library/evil/sub", true);
    ASSERT_TRUE(error);
    auto link = record("Library/evil/l", 0xA1FF);
    link->setTarget(std::string("/etc/passwd"));
    EXPECT_TRUE(link->restoreSymbolicLinkAtPath("/var/mobile/Library/evil/l"));
    auto file = record("Library/evil/f", 0x81A4);
    EXPECT_TRUE(file->restoreEmptyRegularFileAtPath("/var/mobile/Library/evil/f"));
    // Errors alone would not prove that nothing was written before the failure, so the outside
    // folder must also be empty.
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(host("/outside")).empty());

    // A link put where a restored file's contents were written is refused, not followed.
    ASSERT_EQ(::symlink(host("/outside/x").c_str(), host("/var/mobile/Library/swapped").c_str()), 0);
    EXPECT_TRUE(record("Library/swapped", 0x81A4)->restoreRegularFileAtPath("/var/mobile/Library/swapped"));
}

TEST_F(RKFileMetadataTest, ALockedDeviceIsToldApart) {
    auto dir = record("Library/A", 0x41ED);
    dir->setProtectionClass(1);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    Ref<OBError> error = dir->restoreDirectoryAtPath_settingDataProtection("/var/mobile/Library/A", true);
    // Unlocks before the assertions, so that a failing one does not end the test with the device
    // still locked.
    PSLockState::set(PSDeviceLockStateUnlocked);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 208) << "passed through unwrapped";
    EXPECT_EQ(dir->restoreDirectoryAtPath_settingDataProtection("/var/mobile/Library/A", false), nullptr);

    // A directory can be opened only for reading, and that is enough here: its times are set by
    // its owner through the descriptor, without writing to it.
    int fd = ::open(host("/var/mobile/Library/A").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(dir->restoreLastModifiedWithFD(fd), nullptr);
    ::close(fd);
    EXPECT_EQ(lstatOf("/var/mobile/Library/A").st_mtime, 1500000000);
}
