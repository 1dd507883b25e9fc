#include "platform/frameworks/rekeep/RKAppManager.h"

#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/system/PSApplicationRecord.h"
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
