#include "vendord/installs/RescueAbandonedPlaceholderOperation.h"

#include "platform/frameworks/rekeep/RKRestoreLock.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "vendord/installs/InstallsTestPackages.h"
#include "vendord/installs/InstallsTestFixture.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <filesystem>
#include <fstream>

namespace {

// The restore of offloaded applications, found by name as the daemon finds the real one: it records what it was
// asked to restore.
class ScriptedRestore : public VIOperation {
public:
    static std::vector<std::string>& asked() {
        static auto* list = new std::vector<std::string>();
        return *list;
    }
    static Ref<OBObject> initWithBundleIdentifiers_options(const OBValue& bundleIDs, const OBValue&) {
        for (const OBValue& bundleID : bundleIDs.array()) asked().push_back(bundleID.string());
        return adopt(new ScriptedRestore());
    }

protected:
    void run() override { setSuccess(true); }
};

}  // namespace

class RescueAbandonedPlaceholderOperationTest : public InstallsTestFixture {
protected:
    void SetUp() override {
        static bool registered = [] {
            OBRegistry::shared()
                .def<ScriptedRestore, VIOperation>("RestoreDemotedApplicationsOperation")
                .classMethod("initWithBundleIdentifiers:options:", &ScriptedRestore::initWithBundleIdentifiers_options);
            return true;
        }();
        (void)registered;
        ScriptedRestore::asked().clear();
    }
    static void run(const Ref<OBOperation>& operation) { operation->start(); }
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
    EXPECT_EQ(ScriptedRestore::asked(), (std::vector<std::string>{"org.example.restored"})) << "only the rescue restored";
}
