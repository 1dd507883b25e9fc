#include "arkivo/plugins/list/RKAllPlugins.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(RKAllPlugins, TheEightPluginsStandAtTheirPositions) {
    std::vector<std::string> names;
    for (const OBValue& plugin : RKAllPlugins()) names.push_back(obClassNameOf(plugin.object().get()));
    EXPECT_EQ(names, (std::vector<std::string>{"RKTallyfoldPlugin", "RKServivaPlugin", "RKOrivanePushServicePlugin",
                                               "RKDataMigratorPlugin", "RKDaemonPlugin", "RKMelodexStorePlugin", "RKKeychainPlugin", "RKPairgatePlugin"}));
}
