#include "vendord/installs/RescueAbandonedPlaceholderOperation.h"

#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "vendord/installs/InstallsTestPackages.h"
#include "vendord/installs/restore/RestoreTestStore.h"

#include <filesystem>
#include <fstream>

class RescueAbandonedPlaceholderOperationTest : public RestoreTestStore {
protected:
    // An installed application, or a placeholder bundle of the install type.
    void install(const std::string& bundleID, int64_t installType, bool asPlaceholder = false) {
        std::string package = root.path() + "/" + bundleID + ".ipa";
        if (asPlaceholder) {
            package = root.path() + "/" + bundleID + "/App.app";
            std::filesystem::create_directories(package);
            std::ofstream(package + "/Info.plist") << InstallsTestInfoPlist(bundleID, "1", "App");
        } else {
            ASSERT_TRUE(InstallsTestWriteZip(package, InstallsTestApplicationEntries("App", bundleID)));
        }
        ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(
            package,
            {{std::string(PSInstallOptionBundleIdentifier), OBValue(bundleID)},
             {std::string(PSInstallOptionPackageType),
              OBValue(std::string(asPlaceholder ? PSInstallPackageTypePlaceholder : PSInstallPackageTypeCustomer))},
             {std::string(PSInstallOptionInstallType), OBValue(installType)},
             {std::string(PSInstallOptionStoreValues),
              OBValue(OBDictionary{{std::string(PSApplicationStoreItemIdentifierKey), OBValue(int64_t(801))},
                                   {std::string(PSApplicationStoreAccountIdentifierKey), OBValue("42")}})}},
            nullptr));
    }
    // The rescue's error code (0 for none) and how often its output block was called.
    std::pair<int64_t, int> rescue(const std::string& bundleID) {
        Ref<RescueAbandonedPlaceholderOperation> operation = RescueAbandonedPlaceholderOperation::initWithBundleIdentifier(bundleID);
        int calls = 0;
        operation->setOutputBlock([&](bool, Ref<OBError>) { ++calls; });
        run(operation);
        return {operation->error() ? operation->error()->code() : 0, calls};
    }
};

TEST_F(RescueAbandonedPlaceholderOperationTest, OnlyAnAbandonedPlaceholderIsFetchedAgain) {
    serveRestoreBag({});
    answerWith([this](const OBArray& asked, size_t) {
        OBArray downloads;
        for (const OBValue& one : asked) downloads.push_back(storeItem(one["item-id"].longLongValue(), one["kind"].stringValue()));
        return OBValue(OBDictionary{{"items", OBValue(downloads)}});
    });
    install("org.example.installed", 1);
    install("org.example.restored", 2, true);
    ASSERT_TRUE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("org.example.restored", true)->isPlaceholder());
    struct Case {
        const char* name;
        std::string bundleID;
        bool restoreRunning;
        int64_t code;
    };
    const Case cases[] = {
        {"no bundle identifier", "", false, 137},
        {"unknown to the platform", "org.example.none", false, 118},
        {"fully installed", "org.example.installed", false, 144},
        {"restored with the device while a restore holds the lock", "org.example.restored", true, 140},
        {"restored with the device, no restore running: rescued", "org.example.restored", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.restoreRunning) {
            ASSERT_TRUE(RKAcquireRestoreLock(false));
        }
        EXPECT_EQ(rescue(c.bundleID), (std::pair<int64_t, int>{c.code, 1})) << "the output block is called once in every case";
        if (c.restoreRunning) RKReleaseRestoreLock();
    }
    ASSERT_EQ(requestedItems().size(), 1u) << "only the rescue asked the store";
    EXPECT_EQ(requestedItems()[0][0]["item-id"].longLongValue(), 801);
}
