/*
 * Answers and edits the management settings in one property list, read from disk again for each
 * question. Plain settings sit at its top level, and client restrictions sit in a nested
 * dictionary that effectiveBoolValueForSetting consults first. The setters build a value and pass
 * it to storeSetting, which rewrites the list and announces the change; a null value means
 * removal.
 */
#include "platform/system/PSManagedSettings.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSDeviceSetupState.h"
#include "platform/system/PSNotifyCenter.h"

#include <mutex>

namespace {
// Guards the list within this process only. It is not recursive, so a function must release it
// before calling storeSetting, which takes it too.
std::mutex gSettingsLock;
// {client type: {setting: false}}
constexpr std::string_view kClientRestrictionsKey = "ClientRestrictions";
}

std::string PSManagedSettings::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/ConfigurationProfiles/EffectiveSettings.plist");
}

PSManagedBool PSManagedSettings::effectiveBoolValueForSetting(std::string_view setting) {
    std::lock_guard lock(gSettingsLock);
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    // A client's false outranks the setting's own value: with 1 stored and {setting: false} from
    // one client the answer is 2. A client's true or non-boolean entry is passed over.
    for (const auto& [client, restrictions] : all[kClientRestrictionsKey].isDictionary() ? all[kClientRestrictionsKey].dictionary() : OBDictionary{})
        if (restrictions[setting].isBool() && !restrictions[setting].boolValue()) return PSManagedBoolExplicitNo;
    int64_t v = all[setting].longLongValue();
    // Numbers other than 1 and 2 count as no setting, so a stored 7 gives NoData.
    return v == 1 || v == 2 ? PSManagedBool(v) : PSManagedBoolNoData;
}

bool PSManagedSettings::isBoolSettingLockedDownByRestrictions(std::string_view setting) {
    return effectiveBoolValueForSetting(setting) == PSManagedBoolExplicitNo;
}

namespace {
// Sets or (with null) removes one setting and announces the change.
bool storeSetting(std::string_view setting, const OBValue& value) {
    {
        std::lock_guard lock(gSettingsLock);
        std::string path = PSManagedSettings::storePath();
        OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
        // A missing list, or one that is no dictionary, is started anew as an empty dictionary.
        if (!all.isDictionary()) all = OBValue(OBDictionary());
        if (value.isNull()) all.mutableDictionary().erase(setting);
        else all.set(std::string(setting), value);
        OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
        if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(all, path, OBPropertyListXMLFormat_v1_0,
                                                                              nullptr))
            return false;
    }
    // Posted once the file is written and the lock is free, so a listener can read the new value
    // at once.
    PSNotifyCenter::shared()->post(PSManagedSettingsDidChangeNotification);
    return true;
}
}  // namespace

bool PSManagedSettings::setEffectiveBoolValue(std::string_view setting, PSManagedBool value) {
    return storeSetting(setting, value == PSManagedBoolNoData ? OBValue() : OBValue(int64_t(value)));
}

bool PSManagedSettings::applyRestrictionDictionary_clientType(const OBDictionary& restrictions, std::string_view clientType) {
    OBDictionary clients;
    {
        std::lock_guard lock(gSettingsLock);
        OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
        if (all[kClientRestrictionsKey].isDictionary()) clients = all[kClientRestrictionsKey].dictionary();
    }
    // An empty set drops the client's entry, and when no client is left the whole key goes: with
    // clients one and two, lifting one leaves only two's entry, and lifting two then removes
    // ClientRestrictions.
    if (restrictions.empty()) clients.erase(clientType);
    else clients.set(std::string(clientType), OBValue(restrictions));
    return storeSetting(kClientRestrictionsKey, clients.empty() ? OBValue() : OBValue(std::move(clients)));
}

bool PSManagedSettings::isEnterpriseBookBackupAllowed() {
    return !isBoolSettingLockedDownByRestrictions(PSFeatureEnterpriseBookBackupAllowed);
}

bool PSManagedSettings::isEphemeralMultiUser() { return PSDeviceSetupState::isEphemeralMultiUser(); }

std::vector<std::string> PSManagedSettings::appsRestrictedFromBackup() {
    OBValue list;
    {
        std::lock_guard lock(gSettingsLock);
        list = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr)
            [PSSettingAppsRestrictedFromBackup];
    }
    std::vector<std::string> identifiers;
    // Filtered on reading, since the setter stores what it is given: of "com.example.two" and
    // "../escape" only the first comes back.
    for (const OBValue& identifier : list.isArray() ? list.array() : OBArray())
        if (identifier.isString() && PSApplicationRecord::isPlainIdentifier(identifier.string()))
            identifiers.push_back(identifier.string());
    return identifiers;
}

bool PSManagedSettings::setAppsRestrictedFromBackup(const std::vector<std::string>& bundleIdentifiers) {
    OBArray list(bundleIdentifiers.begin(), bundleIdentifiers.end());
    return storeSetting(PSSettingAppsRestrictedFromBackup, list.empty() ? OBValue() : OBValue(std::move(list)));
}
