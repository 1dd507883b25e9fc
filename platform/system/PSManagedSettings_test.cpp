#include "platform/system/PSManagedSettings.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// The line of the other program's state that begins with the name.
std::string stateLine(const std::string& name) {
    std::string output = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state"}).output;
    size_t at = output.find(name + " ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}
}  // namespace
#include "platform/system/PSDeviceSetupState.h"

TEST(PSManagedSettings, BackupSettingsSetInOneProgramAreReadInAnother) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(PSManagedSettings::isEnterpriseBookBackupAllowed());
    EXPECT_EQ(stateLine("enterprise-books"), "enterprise-books 1");
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureEnterpriseBookBackupAllowed, PSManagedBoolExplicitNo));
    EXPECT_EQ(stateLine("enterprise-books"), "enterprise-books 0");
    // The multi-user mode is the set-up's one flag.
    ASSERT_TRUE(PSDeviceSetupState::setFlag(PSEphemeralMultiUserKey, true));
    EXPECT_TRUE(PSManagedSettings::isEphemeralMultiUser());
    EXPECT_EQ(stateLine("ephemeral"), "ephemeral 1");
    // Only plain identifiers are taken: they name backup domains.
    ASSERT_TRUE(PSManagedSettings::setAppsRestrictedFromBackup({"com.example.secret", "../escape", "com.example.two"}));
    EXPECT_EQ(PSManagedSettings::appsRestrictedFromBackup(), (std::vector<std::string>{"com.example.secret", "com.example.two"}));
    EXPECT_EQ(stateLine("restricted"), "restricted com.example.secret,com.example.two,");
}
