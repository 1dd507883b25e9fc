// The opt-out program as the launcher starts it, reached by real client processes.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";
const std::string Service = "com.orivane.folians.WyreUbiquityDisableService";

struct OptOutService : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<PSSkyvaultDevice> device;
    std::string app, impostor;
    std::unique_ptr<OBTestServiceLauncher> launcher;

    void SetUp() override {
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultDevice::defaultDevice();
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        app = installClient("/Applications/Folians.app");
        impostor = installClient("/Applications/Other.app");  // says it is the app, but is not registered
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(app, "com.orivane.folians", "1.0", {}, nullptr));
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, Service, "vyn-ubiquity-disable", Service, 20);
        ASSERT_TRUE(launcher->isReady());
    }
    void TearDown() override {
        launcher.reset();
        unsetenv("VYN_SKYVAULT");
    }
    std::string installClient(const std::string& bundle) {
        const std::string folder = root.makeFolder(bundle);
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", folder + "/client");
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue(OBDictionary{{"OBBundleIdentifier", "com.orivane.folians"}}), folder + "/Info.plist",
            OBPropertyListBinaryFormat_v1_0, nullptr);
        return folder + "/client";
    }
    static std::string disable(const std::string& client) {
        return OBTestProcess::run({client, "--service", Service, "--timeout", "10", "send", "1"}).output;
    }
};

TEST_F(OptOutService, TurnsCloudDocumentsOffForTheCallingAppOnly) {
    const std::string refused = disable(impostor);
    EXPECT_NE(refused.find("PSUbiquityDisableServiceErrorDomain"), std::string::npos) << refused;
    EXPECT_FALSE(device->isApplicationOptedOut("com.orivane.folians"));

    const std::string answer = disable(app);
    EXPECT_EQ(answer.find("PSUbiquityDisableServiceErrorDomain"), std::string::npos) << answer;
    EXPECT_TRUE(device->isApplicationOptedOut("com.orivane.folians"));
}

TEST_F(OptOutService, ARefusingAccountAnswersAnError) {
    device->updateAccountSettings({{std::string(PSSkyvaultOptOutKey), "refuse"}});
    const std::string answer = disable(app);
    EXPECT_NE(answer.find("PSUbiquityDisableServiceErrorDomain"), std::string::npos) << answer;
    EXPECT_FALSE(device->isApplicationOptedOut("com.orivane.folians"));
}

}  // namespace
