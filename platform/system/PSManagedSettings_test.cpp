/*
 * Checks the settings through the class itself and, for the backup settings, also through a helper
 * program on the same root, which shows that the values travel by file and not by memory. Each
 * test makes its own temporary root first, since the default answers it expects rely on nothing
 * being stored yet.
 */
#include "platform/system/PSManagedSettings.h"

#include "platform/system/PSDeviceSetupState.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {
// What the other program reads of the state: its line of that name.
std::string psArkivoHelperStateLine(const std::string& name) {
    // The output is compared whole, so the expected texts match the line exactly, down to the
    // comma after the last restricted identifier.
    return OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state", name}).output;
}
}  // namespace

TEST(PSManagedSettings, BackupSettingsSetInOneProgramAreReadInAnother) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(PSManagedSettings::isEnterpriseBookBackupAllowed());
    EXPECT_EQ(psArkivoHelperStateLine("enterprise-books"), "enterprise-books 1");
    // An explicit no turns the helper's 1 into 0; with nothing stored the feature counted as
    // allowed.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureEnterpriseBookBackupAllowed, PSManagedBoolExplicitNo));
    EXPECT_EQ(psArkivoHelperStateLine("enterprise-books"), "enterprise-books 0");
    // The multi-user mode is the set-up's one flag.
    ASSERT_TRUE(PSDeviceSetupState::setFlag(PSEphemeralMultiUserKey, true));
    EXPECT_TRUE(PSManagedSettings::isEphemeralMultiUser());
    EXPECT_EQ(psArkivoHelperStateLine("ephemeral"), "ephemeral 1");
    // Only plain identifiers are taken: they name backup domains.
    ASSERT_TRUE(PSManagedSettings::setAppsRestrictedFromBackup({"com.example.secret", "../escape", "com.example.two"}));
    EXPECT_EQ(PSManagedSettings::appsRestrictedFromBackup(), (std::vector<std::string>{"com.example.secret", "com.example.two"}));
    EXPECT_EQ(psArkivoHelperStateLine("restricted"), "restricted com.example.secret,com.example.two,");
}

TEST(PSManagedSettings, AClientsRestrictionMakesTheSettingAnExplicitNoUntilItIsLifted) {
    OBTemporaryDeviceRoot root;
    // The underlying yes is stored first so that the last steps can show it was hidden by the
    // restrictions, not overwritten.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitYes));
    ASSERT_TRUE(PSManagedSettings::applyRestrictionDictionary_clientType({{std::string(PSFeatureExplicitContentAllowed), false}}, "com.example.one"));
    ASSERT_TRUE(PSManagedSettings::applyRestrictionDictionary_clientType({{std::string(PSFeatureExplicitContentAllowed), false}}, "com.example.two"));
    EXPECT_TRUE(PSManagedSettings::isBoolSettingLockedDownByRestrictions(PSFeatureExplicitContentAllowed));
    // One client lifting its own leaves the other's.
    ASSERT_TRUE(PSManagedSettings::applyRestrictionDictionary_clientType({}, "com.example.one"));
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitNo);
    ASSERT_TRUE(PSManagedSettings::applyRestrictionDictionary_clientType({}, "com.example.two"));
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitYes);
    // This setting is not stored in the test, so it shows that neither the restrictions nor their
    // removal spill over.
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureMediaStoreAllowed), PSManagedBoolNoData) << "others untouched";
}
