/*
 * Wraps a property list of device details, read from and written to a drive as a whole. The
 * getters look into the kept dictionary at each call and treat a value of the wrong kind like a
 * missing one, so nothing is checked or changed on loading.
 */
#include "arkivo/drive/RKInfo.h"

#include "arkivo/drive/RKDrive.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"

OB_REGISTERS(RKInfo);

Ref<RKInfo> RKInfo::info() { return adopt(new RKInfo(OBDictionary())); }

Ref<RKInfo> RKInfo::infoWithPropertyList(const OBDictionary& plist) { return adopt(new RKInfo(plist)); }

Ref<RKInfo> RKInfo::infoWithDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) {
    OBValue plist = drive->propertyListAtPath_options_error(path, {}, outError);
    // A null list means the read failed. The drive was given outError itself, so nothing is added
    // here.
    if (plist.isNull()) return nullptr;
    return infoWithPropertyList(plist.dictionary());
}

std::optional<std::string> RKInfo::stringForKey(std::string_view key) const {
    const OBValue* value = _plist.find(key);
    // A number under "Display Name" therefore counts as no name, and displayName() goes on to
    // "Device Name".
    if (!value || !value->isString()) return std::nullopt;
    return value->string();
}

std::string RKInfo::displayName() const {
    if (auto name = stringForKey("Display Name")) return *name;
    if (auto name = stringForKey("Device Name")) return *name;
    return RKDeviceClass();
}

std::optional<std::string> RKInfo::deviceName() const { return stringForKey("Device Name"); }

OBDate RKInfo::lastBackupDate() const {
    const OBValue* value = _plist.find("Last Backup Date");
    // A value that is no date also gives the present time, so two calls can differ.
    return value && value->isDate() ? value->date() : OBDate::now();
}

std::optional<std::string> RKInfo::targetIdentifier() const { return stringForKey("Target Identifier"); }

bool RKInfo::writeToDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) const {
    return drive->uploadPropertyList_toPath_options_error(OBValue(_plist), path, {}, outError);
}

void RKInfo::obRegister(OBRegistry& r) {
    r.def<RKInfo, OBObject>("RKInfo").factory({}).property("displayName", &RKInfo::displayName);
}
