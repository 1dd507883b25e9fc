#include "vendord/accounts/ExplicitPreferenceManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/system/PSManagedSettings.h"
#include "vendord/frame/Daemon.h"

OB_REGISTERS(ExplicitPreferenceManager);

namespace {

// A flag of the daemon's bag or of a client's; a value that is no boolean counts as false.
bool flag(OBObject* bag, std::string_view key) {
    OBValue value;
    if (auto* loaded = dynamic_cast<VIURLBag*>(bag)) value = loaded->valueForKey(key);
    else if (auto* client = dynamic_cast<VSURLBag*>(bag)) value = client->valueForKey(key);
    return value.isBool() && value.boolValue();
}

}  // namespace

ExplicitPreferenceManager::ExplicitPreferenceManager() {
    _observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VIURLBagDidLoadNotification, nullptr, nullptr, [](OBNotification* notification) {
            if (OBObject* bag = notification->object())
                applyBagFlags(flag(bag, "ExplicitOffAndPreferencesEnabled"), flag(bag, "ExplicitOffAndPreferencesDisabled"));
        });
}

ExplicitPreferenceManager* ExplicitPreferenceManager::sharedManager() {
    static ExplicitPreferenceManager* manager = new ExplicitPreferenceManager();
    return manager;
}

void ExplicitPreferenceManager::applyBagFlags(bool explicitOffAndPreferencesEnabled, bool explicitOffAndPreferencesDisabled) {
    const bool preferencesDisabled = explicitOffAndPreferencesDisabled;
    const bool explicitOff = explicitOffAndPreferencesEnabled || preferencesDisabled;
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain));
    OBValue storedOff = defaults->objectForKey(ExplicitPreferenceManagerDefaultsKeyExplicitOff);
    if (!storedOff.isBool() || storedOff.boolValue() != explicitOff)
        PSManagedSettings::setEffectiveBoolValue(PSFeatureExplicitContentAllowed, explicitOff ? PSManagedBoolExplicitNo : PSManagedBoolExplicitYes);
    OBValue storedDisabled = defaults->objectForKey(ExplicitPreferenceManagerDefaultsKeyExplicitPreferencesDisabled);
    if (!storedDisabled.isBool() || storedDisabled.boolValue() != preferencesDisabled) {
        OBDictionary restrictions;
        if (preferencesDisabled) restrictions.set(std::string(PSFeatureExplicitContentAllowed), OBValue(false));
        PSManagedSettings::applyRestrictionDictionary_clientType(restrictions, ExplicitPreferenceManagerClientType);
    }
    defaults->setBool(explicitOff, ExplicitPreferenceManagerDefaultsKeyExplicitOff);
    defaults->setBool(preferencesDisabled, ExplicitPreferenceManagerDefaultsKeyExplicitPreferencesDisabled);
    defaults->synchronize();
}

void ExplicitPreferenceManager::obRegister(OBRegistry& r) {
    r.def<ExplicitPreferenceManager, OBObject>("ExplicitPreferenceManager")
        .factory(nullptr)
        .classMethod("sharedManager", &ExplicitPreferenceManager::sharedManager);
}
