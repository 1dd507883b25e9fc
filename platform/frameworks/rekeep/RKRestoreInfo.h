#pragma once
// What the device keeps of its last restore, in the agent's preferences under
// "RestoreInfo": when it was, whether it came from the cloud service, and the
// builds of the backup and of the device it was restored onto.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class RKRestoreInfo : public OBObject {
public:
    static Ref<RKRestoreInfo> restoreInfo() { return adopt(new RKRestoreInfo); }
    // Fields the dictionary lacks, or holds with another type, keep their defaults.
    static Ref<RKRestoreInfo> restoreInfoWithDictionary(const OBDictionary& dictionary);

    OBDate date() const noexcept { return _date; }
    void setDate(OBDate date) noexcept { _date = date; }
    bool wasCloudRestore() const noexcept { return _wasCloudRestore; }
    void setWasCloudRestore(bool cloud) noexcept { _wasCloudRestore = cloud; }
    const std::string& backupBuildVersion() const noexcept { return _backupBuildVersion; }
    void setBackupBuildVersion(std::string version) { _backupBuildVersion = std::move(version); }
    const std::string& deviceBuildVersion() const noexcept { return _deviceBuildVersion; }
    void setDeviceBuildVersion(std::string version) { _deviceBuildVersion = std::move(version); }

    // {"Date", "WasCloudRestore", "BackupBuildVersion", "DeviceBuildVersion"}.
    OBDictionary dictionaryRepresentation() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    RKRestoreInfo() = default;
    OBDate _date = OBDate::distantPast();
    bool _wasCloudRestore = false;
    std::string _backupBuildVersion;
    std::string _deviceBuildVersion;
};
