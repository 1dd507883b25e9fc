#include "vendord/accounts/ExplicitPreferenceManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

namespace {

struct InProcessHub {
    InProcessHub() { PSNotifyCenter::setUsesInProcessHub(true); }
    ~InProcessHub() { PSNotifyCenter::setUsesInProcessHub(false); }
};

void bagLoaded(bool enabled, bool disabled) {
    Ref<VIURLBag> bag = VIURLBag::makeWithDictionary(
        {{"ExplicitOffAndPreferencesEnabled", OBValue(enabled)}, {"ExplicitOffAndPreferencesDisabled", OBValue(disabled)}});
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification, bag.get());
}

}  // namespace

TEST(ExplicitPreferenceManager, EachBagLoadTurnsExplicitContentOffOrOnAndRestrictsItOnlyWhenItChanged) {
    OBTemporaryDeviceRoot root;
    InProcessHub hub;
    ASSERT_TRUE(ExplicitPreferenceManager::sharedManager());

    // Off, and the user may not turn it on.
    bagLoaded(false, true);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitNo);
    // Lifting the setting alone does not help while the restriction stands.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitYes));
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitNo);
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain));
    EXPECT_TRUE(defaults->objectForKey(ExplicitPreferenceManagerDefaultsKeyExplicitOff).boolValue());
    EXPECT_TRUE(defaults->objectForKey(ExplicitPreferenceManagerDefaultsKeyExplicitPreferencesDisabled).boolValue());

    // Both false: allowed again, the restriction lifted.
    bagLoaded(false, false);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitYes);

    // The same values again change nothing the user set since.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitNo));
    bagLoaded(false, false);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitNo);

    // Off but the user may choose: a setting, no restriction.
    bagLoaded(true, false);
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, PSManagedBoolExplicitYes));
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed), PSManagedBoolExplicitYes);
}
