/*
 * Checks that a tally gathers scalars and file counts in memory, and that saving adds them to the
 * aggregate statistics and leaves the tally empty.
 */
#include "platform/frameworks/rekeep/RKTallyfold.h"

#include "platform/system/PSAggregateStatistics.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKTallyfold, SaveAddsScalarsAndFileCountsOnceThenStartsFromZero) {
    OBTemporaryDeviceRoot root;
    auto tallyfold = RKTallyfold::tallyfold();
    tallyfold->incrementScalarKey("com.orivane.Rekeep.BackupCount");
    tallyfold->incrementScalarKey("com.orivane.Rekeep.BackupCount");
    tallyfold->addValue_forScalarKey(-3, "com.orivane.Rekeep.Delta");
    tallyfold->addCountAndSize(10, "Preferences");
    // Without a group the file goes into the totals alone: FileBytes becomes 10 + 5 = 15, while
    // Preferences.FileBytes stays 10.
    tallyfold->addCountAndSize(5);
    EXPECT_EQ(tallyfold->scalars()["com.orivane.Rekeep.BackupCount"], OBValue(int64_t(2)));
    ASSERT_TRUE(tallyfold->save());
    // Nothing is left to add by now; had the first save kept its values, BackupCount would read 4
    // below.
    ASSERT_TRUE(tallyfold->save());
    EXPECT_TRUE(tallyfold->scalars().empty());
    EXPECT_EQ(tallyfold->total().files, 0u);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.BackupCount"), 2);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.Delta"), -3);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.FileCount"), 2);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.FileBytes"), 15);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.Preferences.FileBytes"), 10);
}
