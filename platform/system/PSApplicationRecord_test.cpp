#include "platform/system/PSApplicationRecord.h"

#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPlugInRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(PSApplicationRecord, AValidStateNeedsAKnownTypeAndTheBundleOnDisk) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/Applications/Here.app");
    struct Case {
        const char* identifier;
        const char* type;
        const char* bundle;
        bool valid;
    };
    const Case cases[] = {
        {"com.example.here", "User", "/Applications/Here.app", true},
        {"com.example.system", "System", "/Applications/Here.app", true},
        {"com.example.gone", "User", "/Applications/Gone.app", false},
        {"com.example.untyped", "", "/Applications/Here.app", false},
        {"com.example.nobundle", "User", "", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PSApplicationRecord::registerRecord(
            {{"BundleIdentifier", c.identifier}, {"ApplicationType", c.type}, {"BundlePath", c.bundle}}));
        auto record = PSApplicationRecord::recordForBundleIdentifier(c.identifier);
        ASSERT_TRUE(record) << c.identifier;
        EXPECT_EQ(record->hasValidState(), c.valid) << c.identifier;
    }
}

}  // namespace

TEST(PSApplicationRecord, KeepsWhatABackupReadsOfAnApplicationAndItsPlugIns) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    OBDictionary groups{{"group.com.example", OBValue("/var/mobile/Containers/Shared/AppGroup/G")}};
    OBDictionary rights{{"com.orivane.security.application-groups", OBValue(OBArray{"group.com.example"})}};
    OBDictionary widget{{"BundleIdentifier", OBValue("com.example.app.widget")},
                        {"BundlePath", OBValue("/var/containers/Bundle/Application/X/App.app/PlugIns/W.appex")},
                        {"Container", OBValue("/var/mobile/Containers/Data/PluginKitPlugin/W")},
                        {"Entitlements", OBValue(rights)},
                        {"GroupContainers", OBValue(groups)}};
    OBDictionary share{{"BundleIdentifier", OBValue("com.example.app.share")}};
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue("com.example.app")},
                                                     {"ApplicationType", OBValue("User")},
                                                     {"Version", OBValue("42")},
                                                     {"IsPlaceholder", OBValue(true)},
                                                     {"Container", OBValue("/var/mobile/Containers/Data/Application/A")},
                                                     {"Entitlements", OBValue(rights)},
                                                     {"GroupContainers", OBValue(groups)},
                                                     {"PlugIns", OBValue(OBArray{OBValue(widget), OBValue(share)})}}));
    auto app = PSApplicationRecord::recordForBundleIdentifier("com.example.app");
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isContainerized());
    EXPECT_TRUE(app->isPlaceholder());
    EXPECT_FALSE(app->isInstalled());
    EXPECT_EQ(app->bundleVersion(), "42");
    EXPECT_EQ(app->dataContainerPath(), "/var/mobile/Containers/Data/Application/A");
    EXPECT_EQ(app->entitlements(), rights);
    EXPECT_EQ(app->groupContainers(), groups);
    auto plugIns = app->plugIns();
    ASSERT_EQ(plugIns.size(), 2u);
    EXPECT_EQ(plugIns[0]->bundlePath(), "/var/containers/Bundle/Application/X/App.app/PlugIns/W.appex");
    EXPECT_EQ(plugIns[0]->dataContainerPath(), "/var/mobile/Containers/Data/PluginKitPlugin/W");
    EXPECT_EQ(plugIns[0]->entitlements(), rights);
    EXPECT_EQ(plugIns[0]->groupContainers(), groups);
    EXPECT_EQ(plugIns[1]->dataContainerPath(), "");  // no data container
    EXPECT_TRUE(plugIns[1]->entitlements().empty());
    EXPECT_EQ(plugIns[1]->containingBundle(), app.get());
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", OBValue("com.example.flat")},
                                                     {"IsContainerized", OBValue(false)},
                                                     {"Container", OBValue("/var/mobile")}}));
    EXPECT_FALSE(PSApplicationRecord::recordForBundleIdentifier("com.example.flat")->isContainerized());
    PSNotifyCenter::setUsesInProcessHub(false);
}
