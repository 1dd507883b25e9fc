/*
 * Checks that ending a backup copies its statistics to the device's counters, that ending it again
 * adds nothing, and that an engine without statistics is accepted.
 */
#include "arkivo/plugins/list/RKTallyfoldPlugin.h"

#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKTallyfoldPlugin, TheBackupsCountersAreSavedOnce) {
    OBTemporaryDeviceRoot root;
    Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 1);
    EXPECT_FALSE(RKTallyfoldPlugin::make()->endingBackupWithEngine(engine.get())) << "no statistics, nothing to save";
    engine->setTallyfold(RKTallyfold::tallyfold());
    engine->tallyfold()->incrementScalarKey("com.orivane.Rekeep.BackupCount");
    engine->tallyfold()->addCountAndSize(10, "Preferences");
    // A new plug-in for each run shows that the tallyfold, not the plug-in, remembers what was
    // already saved. A repeated save would leave 2 and 20 in the counters below instead of 1 and
    // 10.
    for (int run = 0; run < 2; ++run) EXPECT_FALSE(RKTallyfoldPlugin::make()->endingBackupWithEngine(engine.get()));
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.BackupCount"), 1);
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("com.orivane.Rekeep.Preferences.FileBytes"), 10);
}
