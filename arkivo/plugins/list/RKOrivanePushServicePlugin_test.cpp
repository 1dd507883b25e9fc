#include "arkivo/plugins/list/RKOrivanePushServicePlugin.h"

#include "arkivo/plugins/list/RKPluginTestEngine.h"

#include <gtest/gtest.h>

TEST(RKOrivanePushServicePlugin, OnlyAMigrateFromAnEarlyBuildLeavesThePushPreferences) {
    struct Case {
        const char* path;
        bool migrate;
        const char* build;
        bool restored;
    } cases[] = {
        {"/var/mobile/Library/Preferences/com.orivane.zpcd.plist", true, "8A293", false},
        {"/var/mobile/Library/Preferences/com.orivane.zpcd.plist", false, "8A293", true},
        {"/var/mobile/Library/Preferences/com.orivane.zpcd.plist", true, "19C56", true},
        {"/var/mobile/Library/Preferences/com.orivane.zpcd.plist", true, "18A8", true},
        {"/var/mobile/Library/Preferences/other.plist", true, "8A293", true},
    };
    for (const Case& c : cases) {
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 2);
        engine->setMigrate(c.migrate);
        engine->properties()->setBuildVersion(c.build);
        EXPECT_EQ(RKOrivanePushServicePlugin::make()->shouldRestoreContentWithEngine_atPath(engine.get(), c.path), c.restored)
            << c.path << " " << c.migrate << " " << c.build;
    }
}
