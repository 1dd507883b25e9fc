#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSSetterling.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class RKAppManagerTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    void install(const std::string& identifier, OBValue container) {
        OBDictionary record{{"BundleIdentifier", OBValue(identifier)},
                            {"BundlePath", OBValue("/var/containers/Bundle/" + identifier + ".app")},
                            {"ApplicationType", OBValue("User")}};
        if (!container.isNull()) record.set("Container", container);
        ASSERT_TRUE(PSApplicationRecord::registerRecord(record));
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKAppManagerTest, EachRecordsDataContainerBecomesAnAppDomainInIdentifierOrder) {
    install("com.z.reader", OBValue("/var/mobile/Containers/Data/Application/Z"));
    install("com.a.notes", OBValue("/var/mobile/Containers/Data/Application/A/"));
    install("com.no.container", OBValue());
    auto manager = RKAppManager::appManager();
    ASSERT_TRUE(manager->loadAppsWithSafeHarbors_error(true, nullptr));
    ASSERT_EQ(manager->allContainers().size(), 2u);
    RKContainer* first = manager->allContainers()[0].get();
    EXPECT_EQ(first->identifier(), "com.a.notes");
    EXPECT_EQ(first->domain()->name(), "AppDomain-com.a.notes");
    EXPECT_EQ(first->domain()->rootPath(), "/var/mobile/Containers/Data/Application/A");
    EXPECT_TRUE(first->domain()->relativePathsNotToBackup().count("Library/Caches"));
    EXPECT_EQ(manager->allContainers()[1]->domain()->containerID(), "com.z.reader");
    EXPECT_TRUE(manager->allSystemContainers().empty());
    EXPECT_TRUE(manager->allRestrictedDomainNames().empty());
    OBArray list = manager->containersPropertyList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["Container"].string(), "/var/mobile/Containers/Data/Application/Z");
    EXPECT_EQ(list[1]["ContainerContentClass"].string(), "Data");
}

TEST_F(RKAppManagerTest, ContainersThatAreNotPlainDevicePathsAreNeverBackedUp) {
    const char* bad[] = {"relative/path", "/var/mobile/../../etc", "/", ""};
    for (const char* path : bad) install(std::string("com.bad.") + std::to_string(std::string(path).size()), OBValue(path));
    install("com.bad.number", OBValue(int64_t(7)));
    auto manager = RKAppManager::appManager();
    ASSERT_TRUE(manager->loadAppsWithSafeHarbors_error(false, nullptr));
    EXPECT_TRUE(manager->allContainers().empty());
}

TEST_F(RKAppManagerTest, PlugInsGroupsSystemContainersRestrictionsAndHarboursAreLoaded) {
    OBDictionary withData{{"BundleIdentifier", OBValue("com.a.notes.widget")},
                          {"Container", OBValue("/var/mobile/Containers/Data/PluginKitPlugin/W")},
                          {"GroupContainers", OBValue(OBDictionary{{"group.com.a", OBValue("/var/mobile/Containers/Shared/AppGroup/G")}})}};
    OBDictionary withoutData{{"BundleIdentifier", OBValue("com.a.notes.share")}};
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", OBValue("com.a.notes")},
         {"ApplicationType", OBValue("User")},
         {"Container", OBValue("/var/mobile/Containers/Data/Application/A")},
         {"GroupContainers", OBValue(OBDictionary{{"group.com.a", OBValue("/var/mobile/Containers/Shared/AppGroup/G")}})},
         {"PlugIns", OBValue(OBArray{OBValue(withData), OBValue(withoutData)})}}));
    install("com.kept.out", OBValue("/var/mobile/Containers/Data/Application/K"));
    ASSERT_TRUE(PSManagedSettings::setAppsRestrictedFromBackup({"com.kept.out"}));
    uint64_t error = 9;
    ASSERT_FALSE(PSContainerManager::defaultManager()->containerPathForIdentifier_class("com.orivane.system", 12, &error).empty());
    ASSERT_FALSE(PSContainerManager::defaultManager()->containerPathForIdentifier_class("systemgroup.com.orivane", 13, &error).empty());
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/old"), true);
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType("/var/mobile/old", "com.gone", 2, {}));

    auto manager = RKAppManager::appManager();
    ASSERT_TRUE(manager->loadAppsWithSafeHarbors_error(true, nullptr));
    std::vector<std::string> names;
    for (const auto& c : manager->allContainers()) names.push_back(c->domainName() + " " + c->path());
    EXPECT_EQ(names, (std::vector<std::string>{"AppDomain-com.a.notes /var/mobile/Containers/Data/Application/A",
                                               "AppDomain-com.gone /var/mobile/Library/SafeHarbor/com.gone-2",
                                               "AppDomain-com.kept.out /var/mobile/Containers/Data/Application/K",
                                               "AppDomainGroup-group.com.a /var/mobile/Containers/Shared/AppGroup/G",
                                               "AppDomainPlugin-com.a.notes.widget /var/mobile/Containers/Data/PluginKitPlugin/W"}));
    EXPECT_EQ(manager->allRestrictedDomainNames(), std::set<std::string>{"AppDomain-com.kept.out"});
    ASSERT_EQ(manager->allSystemContainers().size(), 2u);
    EXPECT_EQ(manager->allSystemContainers()[0]->domainName(), "SysContainerDomain-com.orivane.system");
    EXPECT_EQ(manager->allSystemContainers()[1]->path(), "/var/containers/Shared/SystemGroup/systemgroup.com.orivane");
    ASSERT_TRUE(manager->loadAppsWithSafeHarbors_error(false, nullptr));
    EXPECT_EQ(manager->allContainers().size(), 4u);
}

TEST_F(RKAppManagerTest, OnlyHarboursPastTheirExpirationAreRemoved) {
    for (const char* name : {"old", "new"}) {
        OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath(std::string("/var/mobile/") + name), true);
        if (std::string(name) == "old") OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(OBDate::now().timeIntervalSince1970() - kRKSafeHarborExpiration - 10));
        ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType(std::string("/var/mobile/") + name,
                                                                               std::string("com.") + name, 2, {}));
        OBDate::setNowForTesting(std::nullopt);
    }
    RKAppManager::appManager()->removeOldSafeHarbors();
    OBArray harbors = PSSetterling::SetterlingCopySafeHarbors({});
    ASSERT_EQ(harbors.size(), 1u);
    EXPECT_EQ(harbors[0]["Identifier"], OBValue("com.new"));
}
