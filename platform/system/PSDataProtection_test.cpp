#include "platform/system/PSDataProtection.h"

#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Store {
    const char* name;
    bool recordsOnly;
};

class PSDataProtectionTest : public testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        PSDataProtection::setUsesRecordsOnlyForTesting(GetParam().recordsOnly);
    }
    void TearDown() override {
        PSDataProtection::setUsesRecordsOnlyForTesting(false);
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    int create(const char* name) {
        return ::open((root.path() + "/" + name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_P(PSDataProtectionTest, ClassIsKeptAndCleared) {
    int fd = create("f");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(PSDataProtection::getClass(fd), 0);
    for (int cls : {3, 1, 4}) {
        ASSERT_EQ(PSDataProtection::setClass(fd, cls), 0);
        EXPECT_EQ(PSDataProtection::getClass(fd), cls);
    }
    ASSERT_EQ(PSDataProtection::setClass(fd, 0), 0);
    EXPECT_EQ(PSDataProtection::getClass(fd), 0);
    EXPECT_EQ(PSDataProtection::setClass(fd, -2), -1);
    EXPECT_EQ(errno, EINVAL);
    ::close(fd);
}

TEST_P(PSDataProtectionTest, ClassesAAndBCannotBeGivenWhileLocked) {
    int fd = create("f");
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    for (int cls : {1, 2}) {
        EXPECT_EQ(PSDataProtection::setClass(fd, cls), -1);
        EXPECT_EQ(errno, EPERM);
    }
    EXPECT_EQ(PSDataProtection::setClass(fd, 3), 0);
    ::close(fd);
    std::string path = root.path() + "/g";
    EXPECT_EQ(PSDataProtection::openProtected(path.c_str(), O_WRONLY | O_CREAT, 1, 0600), -1);
    EXPECT_EQ(errno, EPERM);
}

TEST_P(PSDataProtectionTest, OpenProtectedGivesTheClass) {
    std::string path = root.path() + "/h";
    int fd = PSDataProtection::openProtected(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 4, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(PSDataProtection::getClass(fd), 4);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Stores, PSDataProtectionTest,
                         testing::Values(Store{"Attributes", false}, Store{"Records", true}),
                         [](const auto& info) { return std::string(info.param.name); });
