#include "arkivo/engine/RKSetterling.h"

#include "arkivo/engine/RKSettingsContext.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSSetterling.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class RKSetterlingTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        RKSetterling::resetSystemContainerCaches();
    }
    void TearDown() override {
        RKSetterling::resetSystemContainerCaches();
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    static OBDictionary plugIn(const std::string& identifier, const std::string& container, OBValue entitlements = {}) {
        OBDictionary record{{"BundleIdentifier", OBValue(identifier)},
                            {"BundlePath", OBValue("/var/containers/Bundle/A.app/PlugIns/" + identifier + ".appex")}};
        if (!container.empty()) record.set("Container", OBValue(container));
        if (!entitlements.isNull()) record.set("Entitlements", entitlements);
        return record;
    }
    static void install(const std::string& identifier, OBArray plugIns = {}, OBDictionary groups = {}) {
        OBDictionary record{{"BundleIdentifier", OBValue(identifier)},
                            {"BundlePath", OBValue("/private/var/containers/Bundle/" + identifier + ".app")},
                            {"ApplicationType", OBValue("User")},
                            {"Version", OBValue("7")},
                            {"Container", OBValue("/private/var/mobile/Containers/Data/Application/" + identifier)}};
        if (!plugIns.empty()) record.set("PlugIns", OBValue(std::move(plugIns)));
        if (!groups.empty()) record.set("GroupContainers", OBValue(std::move(groups)));
        ASSERT_TRUE(PSApplicationRecord::registerRecord(record));
    }
    Ref<RKSetterling> setterling = RKSetterling::initWithSafeHarborDir(std::string(kRKSafeHarborDir));
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST(RKSetterlingPaths, APrivatePrefixIsTakenOffAndNothingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"/private/var/mobile/Containers/X", "/var/mobile/Containers/X"},
        {"/var/mobile/Containers/X", "/var/mobile/Containers/X"},
        {"/privatefolder/X", "folder/X"},  // a plain prefix test: the platform never gives such a path
        {"", ""},
    };
    for (auto [given, reported] : cases) EXPECT_EQ(RKSetterling::reportedPath(given), reported) << given;
}

TEST_F(RKSetterlingTest, AppsBecomeInfoDictionariesWithTheirPlugInsAndGroups) {
    install("com.a.plain");
    install("com.a.lonely", {OBValue(plugIn("com.a.lonely.nodata", ""))});
    install("com.a.full",
            {OBValue(plugIn("com.a.full.widget", "/private/var/mobile/Containers/Data/PluginKitPlugin/W")),
             OBValue(plugIn("com.a.full.share", "/var/mobile/Containers/Data/PluginKitPlugin/S",
                            OBValue(OBDictionary{{"keychain-access-groups", OBValue("x")}})))},
            OBDictionary{{"group.com.a", OBValue("/private/var/mobile/Containers/Shared/AppGroup/G")}});
    OBLogCapture log;
    OBDictionary apps = setterling->userAppsWithError(nullptr);
    ASSERT_EQ(apps.size(), 3u);

    const OBValue& plain = apps["com.a.plain"];
    EXPECT_EQ(plain["BundleIdentifier"].string(), "com.a.plain");
    EXPECT_EQ(plain["ContainerContentClass"].string(), "Data");
    EXPECT_EQ(plain["Version"].stringValue(), "7");
    EXPECT_EQ(plain["ApplicationType"].string(), "User");
    EXPECT_EQ(plain["Path"].string(), "/var/containers/Bundle/com.a.plain.app");
    EXPECT_EQ(plain["Container"].string(), "/var/mobile/Containers/Data/Application/com.a.plain");
    EXPECT_TRUE(plain["Plugins"].isNull());
    EXPECT_TRUE(plain["GroupContainers"].isNull());
    EXPECT_TRUE(plain["IsInstalled"].isBool());
    EXPECT_FALSE(plain["IsPlaceholder"].boolValue());

    ASSERT_TRUE(apps["com.a.lonely"]["Plugins"].isArray());
    EXPECT_TRUE(apps["com.a.lonely"]["Plugins"].array().empty());
    EXPECT_TRUE(log.contains("Plugin com.a.lonely.nodata found without a data container"));

    const OBValue& full = apps["com.a.full"];
    ASSERT_EQ(full["Plugins"].array().size(), 2u);
    const OBValue& widget = full["Plugins"].array()[0];
    EXPECT_EQ(widget.dictionary().size(), 6u);
    EXPECT_EQ(widget["ContainerContentClass"].string(), "PluginKitPlugin");
    EXPECT_EQ(widget["Container"].string(), "/var/mobile/Containers/Data/PluginKitPlugin/W");
    EXPECT_TRUE(widget["Entitlements"].isDictionary());
    EXPECT_TRUE(widget["Entitlements"].dictionary().empty());
    EXPECT_TRUE(widget["GroupContainers"].array().empty());
    EXPECT_EQ(full["Plugins"].array()[1]["Entitlements"]["keychain-access-groups"].string(), "x");
    ASSERT_EQ(full["GroupContainers"].array().size(), 1u);
    const OBValue& group = full["GroupContainers"].array()[0];
    EXPECT_EQ(group.dictionary().size(), 3u);
    EXPECT_EQ(group["BundleIdentifier"].string(), "group.com.a");
    EXPECT_EQ(group["ContainerContentClass"].string(), "Shared");
    EXPECT_EQ(group["Container"].string(), "/var/mobile/Containers/Shared/AppGroup/G");
}

TEST_F(RKSetterlingTest, OneAppIsAlwaysAnsweredAndSaysWhetherItIsThere) {
    install("com.a.here");
    OBDictionary here = setterling->userAppWithBundleID_placeholder_error("com.a.here", false, nullptr);
    EXPECT_EQ(here["Container"].string(), "/var/mobile/Containers/Data/Application/com.a.here");
    OBDictionary gone = setterling->userAppWithBundleID_placeholder_error("com.a.gone", true, nullptr);
    EXPECT_EQ(gone["BundleIdentifier"].string(), "com.a.gone");
    EXPECT_FALSE(gone["IsInstalled"].boolValue());
    EXPECT_FALSE(gone["IsPlaceholder"].boolValue());
    EXPECT_TRUE(gone["Container"].isNull());
}

TEST_F(RKSetterlingTest, SystemContainersAreListedOnceAPerKindAndThenServedFromTheCache) {
    uint64_t status = 0;
    ASSERT_FALSE(PSContainerManager::defaultManager()->containerPathForIdentifier_class("com.orivane.sys", 12, &status).empty());
    ASSERT_FALSE(PSContainerManager::defaultManager()->containerPathForIdentifier_class("systemgroup.com.o", 13, &status).empty());
    OBDictionary first = setterling->systemContainersWithError(nullptr);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first["com.orivane.sys"]["ContainerContentClass"].string(), "System");
    EXPECT_EQ(first["com.orivane.sys"]["Container"].string(), "/var/containers/Data/System/com.orivane.sys");
    OBDictionary shared = setterling->systemSharedContainersWithError(nullptr);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared["systemgroup.com.o"]["ContainerContentClass"].string(), "SystemShared");

    // Another wrapper of the same process is served the same list, without a new look.
    ASSERT_FALSE(PSContainerManager::defaultManager()->containerPathForIdentifier_class("com.orivane.later", 12, &status).empty());
    EXPECT_EQ(RKSetterling::initWithSafeHarborDir("/elsewhere")->systemContainersWithError(nullptr).size(), 1u);
    RKSetterling::resetSystemContainerCaches();
    EXPECT_EQ(setterling->systemContainersWithError(nullptr).size(), 2u);
}

TEST_F(RKSetterlingTest, SafeHarboursAreRegisteredListedAndRemovedWithTheirErrors) {
    root.makeFolder("/var/mobile/Containers/Data/Application/OLD");
    Ref<OBError> error;
    ASSERT_TRUE(setterling->registerSafeHarborWithIdentifier_path_type_error("com.a.gone", "/var/mobile/Containers/Data/Application/OLD",
                                                                            1, &error));
    OBArray harbors = setterling->safeHarborsWithError(nullptr);
    ASSERT_EQ(harbors.size(), 1u);
    EXPECT_EQ(harbors[0]["Identifier"].string(), "com.a.gone");
    EXPECT_FALSE(setterling->registerSafeHarborWithIdentifier_path_type_error("com.a.gone", "/var/mobile/none", 1, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "SetterlingRegisterSafeHarborForContainerType failed: com.a.gone: /var/mobile/none");

    // Type 0 is asked of content class 1, which keeps no application data.
    EXPECT_FALSE(setterling->removeSafeHarbordWithIdentifier_type_error("com.a.gone", 0, &error));
    EXPECT_EQ(error->localizedDescription(), "SetterlingRemoveSafeHarborForContainerType failed: com.a.gone");
    EXPECT_TRUE(setterling->removeSafeHarbordWithIdentifier_type_error("com.a.gone", 1, &error));
    EXPECT_TRUE(setterling->safeHarborsWithError(nullptr).empty());
}

TEST_F(RKSetterlingTest, RestoredAppsAreProcessedContainerByContainerExceptSafeHarbours) {
    root.makeFolder("/var/mobile/Containers/Data/Application/com.a.back");
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        {{"BundleIdentifier", OBValue("com.a.back")}, {"Container", OBValue("/var/mobile/Containers/Data/Application/com.a.back")}}));
    auto container = [](const char* identifier) {
        return OBValue(OBDictionary{{"BundleIdentifier", OBValue(identifier)}, {"ContainerContentClass", OBValue("Data")}});
    };
    OBArray containers{container("com.a.missing")};
    Ref<OBError> error;
    EXPECT_TRUE(setterling->processRestoredApp_error({{"IsSafeHarbor", OBValue(true)}, {"Containers", OBValue(containers)}}, &error));
    EXPECT_FALSE(error);

    struct Case { OBArray containers; bool processed; const char* text; };
    const Case cases[] = {
        {{}, true, ""},
        {{container("com.a.back")}, true, ""},
        {{container("com.a.missing"), container("com.a.back")}, false, "Error processing restored container: com.a.missing"},
        {{container("../escape")}, false, "Error processing restored container: ../escape"},
    };
    for (const Case& c : cases) {
        error = nullptr;
        EXPECT_EQ(setterling->processRestoredApp_error({{"Containers", OBValue(c.containers)}}, &error), c.processed) << c.text;
        EXPECT_EQ(error ? error->localizedDescription() : "", c.text);
        EXPECT_EQ(error ? error->code() : 1, 1);
    }
}

TEST_F(RKSetterlingTest, RefusedInstallsAndUninstallsNameTheWorkspaceCall) {
    Ref<OBError> error;
    EXPECT_FALSE(setterling->installPlaceholderAppAtPath_bundleID_error("/var/mobile/none.app", "com.a.none", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "installApplication:withOptions:error: failed: /var/mobile/none.app");
    EXPECT_FALSE(setterling->uninstallAppWithBundleID_error("com.a.none", &error));
    EXPECT_EQ(error->localizedDescription(), "uninstallApplication:withOptions: failed: com.a.none");
}

TEST(RKSettingsContext, AFreshContextHasAWrapperOverTheSafeHarbourFolderThatItsCopiesShare) {
    Ref<RKSettingsContext> context = RKSettingsContext::defaultSettingsContext();
    ASSERT_TRUE(context->setterling());
    EXPECT_EQ(context->setterling()->safeHarborDir(), kRKSafeHarborDir);
    EXPECT_EQ(context->copy()->setterling().get(), context->setterling().get());
    EXPECT_EQ(obSend<Ref<RKSetterling>>(context.get(), OB_SEL("setterling")).get(), context->setterling().get());
}

namespace {

// The framework's app manager loads through the settings context's wrapper.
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
    Ref<RKAppManager> appManager() const { return RKAppManager::appManagerWithSettingsContext(context.get()); }
    OBTemporaryDeviceRoot root;
    Ref<RKSettingsContext> context = RKSettingsContext::defaultSettingsContext();
};

}  // namespace

TEST_F(RKAppManagerTest, EachRecordsDataContainerBecomesAnAppDomainInIdentifierOrder) {
    install("com.z.reader", OBValue("/var/mobile/Containers/Data/Application/Z"));
    install("com.a.notes", OBValue("/var/mobile/Containers/Data/Application/A/"));
    install("com.no.container", OBValue());
    auto manager = appManager();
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
    auto manager = appManager();
    ASSERT_TRUE(manager->loadAppsWithSafeHarbors_error(false, nullptr));
    EXPECT_TRUE(manager->allContainers().empty());
}

TEST_F(RKAppManagerTest, PlugInsGroupsSystemContainersRestrictionsAndHarboursAreLoaded) {
    // A plug-in is backed up only with its bundle, as the wrapper lists it.
    OBDictionary withData{{"BundleIdentifier", OBValue("com.a.notes.widget")},
                          {"BundlePath", OBValue("/var/containers/Bundle/A.app/PlugIns/W.appex")},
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

    auto manager = appManager();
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
    appManager()->removeOldSafeHarbors();
    OBArray harbors = PSSetterling::SetterlingCopySafeHarbors({});
    ASSERT_EQ(harbors.size(), 1u);
    EXPECT_EQ(harbors[0]["Identifier"], OBValue("com.new"));
}
