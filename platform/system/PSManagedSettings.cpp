#include "platform/system/PSManagedSettings.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSNotifyCenter.h"

#include <mutex>

namespace {
std::mutex gSettingsLock;
}

std::string PSManagedSettings::storePath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/ConfigurationProfiles/EffectiveSettings.plist");
}

PSManagedBool PSManagedSettings::effectiveBoolValueForSetting(std::string_view setting) {
    std::lock_guard lock(gSettingsLock);
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    int64_t v = all[setting].longLongValue();
    return v == 1 || v == 2 ? PSManagedBool(v) : PSManagedBoolNoData;
}

bool PSManagedSettings::isBoolSettingLockedDownByRestrictions(std::string_view setting) {
    return effectiveBoolValueForSetting(setting) == PSManagedBoolExplicitNo;
}

bool PSManagedSettings::setEffectiveBoolValue(std::string_view setting, PSManagedBool value) {
    {
        std::lock_guard lock(gSettingsLock);
        std::string path = storePath();
        OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
        if (!all.isDictionary()) all = OBValue(OBDictionary());
        if (value == PSManagedBoolNoData) all.mutableDictionary().erase(setting);
        else all.set(std::string(setting), OBValue(int64_t(value)));
        OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
        if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(all, path, OBPropertyListXMLFormat_v1_0,
                                                                              nullptr))
            return false;
    }
    PSNotifyCenter::shared()->post(PSManagedSettingsDidChangeNotification);
    return true;
}
