/*
 * Checks the fallbacks of the getters on lists in memory, then a round trip through a device link
 * drive served by a test host.
 */
#include "arkivo/drive/RKInfo.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKInfoTest, NamesFallBackAndTheDateIsNotStored) {
    auto named = RKInfo::infoWithPropertyList(OBDictionary{{"Device Name", OBValue("Pat's")}});
    EXPECT_EQ(named->displayName(), "Pat's");
    auto empty = RKInfo::info();
    EXPECT_EQ(empty->displayName(), RKDeviceClass());
    // The time is set to 100 and then 200 to show that the fallback date is worked out at each
    // call; a stored one would still read 100.
    OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(100));
    EXPECT_EQ(empty->lastBackupDate(), OBDate::withTimeIntervalSince1970(100));
    OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(200));
    EXPECT_EQ(empty->lastBackupDate(), OBDate::withTimeIntervalSince1970(200));
    // Clears the set time, which would otherwise last into later tests.
    OBDate::setNowForTesting(std::nullopt);
    EXPECT_FALSE(empty->plist().contains("Last Backup Date"));
}

TEST(RKInfoTest, UnknownKeysGoBackAsTheyCame) {
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    // "Other" has no getter or setter, so it comes back only if the whole dictionary is written.
    auto info = RKInfo::infoWithPropertyList(OBDictionary{{"Other", OBValue(int64_t(7))}});
    info->setDisplayName("Shown");
    info->setTargetIdentifier("T");
    info->setLastBackupDate(OBDate::withTimeIntervalSince1970(5e8));
    ASSERT_TRUE(info->writeToDrive_path_error(drive.get(), "Info.plist", nullptr));
    auto back = RKInfo::infoWithDrive_path_error(drive.get(), "Info.plist", nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->plist()["Other"], OBValue(int64_t(7)));
    EXPECT_EQ(back->displayName(), "Shown");
    EXPECT_EQ(back->targetIdentifier(), "T");
    // No device name was set, and the display name must not stand in for it.
    EXPECT_EQ(back->deviceName(), std::nullopt);
    EXPECT_EQ(back->lastBackupDate(), OBDate::withTimeIntervalSince1970(5e8));
    // A missing file gives a null object, also when no error is asked for.
    EXPECT_FALSE(RKInfo::infoWithDrive_path_error(drive.get(), "None.plist", nullptr));
    EXPECT_EQ(host.finish(), 0);
}
