/*
 * Converts the record of a restore between an object and the dictionary form it is stored in.
 * Reading starts from an object with default values and overwrites just the fields that hold the
 * expected type, while writing puts out all four. The two directions share the key constants
 * below, so a record that was written reads back with the same fields.
 */
#include "platform/frameworks/rekeep/RKRestoreInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"

namespace {
// These strings are the stored format: renaming one makes records written earlier fall back to the
// default for that field.
constexpr std::string_view kDateKey = "Date";
constexpr std::string_view kWasCloudRestoreKey = "WasCloudRestore";
constexpr std::string_view kBackupBuildVersionKey = "BackupBuildVersion";
constexpr std::string_view kDeviceBuildVersionKey = "DeviceBuildVersion";
}  // namespace

OB_REGISTERS(RKRestoreInfo);

Ref<RKRestoreInfo> RKRestoreInfo::restoreInfoWithDictionary(const OBDictionary& dictionary) {
    Ref<RKRestoreInfo> info = restoreInfo();
    // Each field is checked alone, so one of the wrong type does not discard the others. Without a
    // usable date the record keeps distantPast.
    if (dictionary[kDateKey].isDate()) info->_date = dictionary[kDateKey].date();
    if (dictionary[kWasCloudRestoreKey].isBool()) info->_wasCloudRestore = dictionary[kWasCloudRestoreKey].boolValue();
    if (dictionary[kBackupBuildVersionKey].isString())
        info->_backupBuildVersion = dictionary[kBackupBuildVersionKey].stringValue();
    if (dictionary[kDeviceBuildVersionKey].isString())
        info->_deviceBuildVersion = dictionary[kDeviceBuildVersionKey].stringValue();
    return info;
}

OBDictionary RKRestoreInfo::dictionaryRepresentation() const {
    OBDictionary d;
    // Unset fields are written too, as distantPast, false or empty strings; a reader cannot tell
    // them from values set on purpose.
    d.set(std::string(kDateKey), OBValue(_date));
    d.set(std::string(kWasCloudRestoreKey), OBValue(_wasCloudRestore));
    d.set(std::string(kBackupBuildVersionKey), OBValue(_backupBuildVersion));
    d.set(std::string(kDeviceBuildVersionKey), OBValue(_deviceBuildVersion));
    return d;
}

std::string RKRestoreInfo::description() const {
    return obStringWithFormat("<RKRestoreInfo: date=%@, wasCloudRestore=%d, backupBuildVersion=%@, deviceBuildVersion=%@>",
                          RKStringWithDate(_date), int(_wasCloudRestore), _backupBuildVersion, _deviceBuildVersion);
}

void RKRestoreInfo::obRegister(OBRegistry& r) {
    r.def<RKRestoreInfo, OBObject>("RKRestoreInfo")
        .factory({})
        .exposed("dictionaryRepresentation", &RKRestoreInfo::dictionaryRepresentation);
}
