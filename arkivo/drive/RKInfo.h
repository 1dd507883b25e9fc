#pragma once
// "Info.plist" beside a backup on the drive: descriptive values about the device
// the backup belongs to, kept whole; four keys are known by name, every other
// key is written back as it came.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBError;
class OBRegistry;
class RKDrive;

class RKInfo : public OBObject {
public:
    static Ref<RKInfo> info();
    static Ref<RKInfo> infoWithPropertyList(const OBDictionary& plist);
    static Ref<RKInfo> infoWithDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError);

    const OBDictionary& plist() const noexcept { return _plist; }

    // The device name, else the device class, when the file has no display name.
    std::string displayName() const;
    void setDisplayName(const std::string& name) { _plist.set("Display Name", OBValue(name)); }
    std::optional<std::string> deviceName() const;
    void setDeviceName(const std::string& name) { _plist.set("Device Name", OBValue(name)); }
    // The current date (not stored) when the file has none.
    OBDate lastBackupDate() const;
    void setLastBackupDate(OBDate date) { _plist.set("Last Backup Date", OBValue(date)); }
    std::optional<std::string> targetIdentifier() const;
    void setTargetIdentifier(const std::string& identifier) { _plist.set("Target Identifier", OBValue(identifier)); }

    bool writeToDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) const;

    static void obRegister(OBRegistry&);

private:
    explicit RKInfo(OBDictionary plist) : _plist(std::move(plist)) {}
    std::optional<std::string> stringForKey(std::string_view key) const;

    OBDictionary _plist;
};
