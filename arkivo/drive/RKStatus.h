#pragma once
// "Status.plist" beside a backup on the drive: the backup's layout (empty, old,
// new), how far a backup in progress got (its snapshot state), when, whether it
// was a full backup, and its identifier. Faults of the file's content raise
// RKException (code 11, or 203 for an unsupported version).

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class RKDrive;

inline constexpr std::string_view RKStatusFileName = "Status.plist";

class RKStatus : public OBObject {
public:
    enum BackupState : int32_t { BackupStateEmpty = 0, BackupStateOld = 1, BackupStateNew = 2 };
    enum SnapshotState : int32_t { SnapshotStateUploading = 0, SnapshotStateMoving = 1, SnapshotStateRemoving = 2,
                                   SnapshotStateFinished = 3 };

    static int32_t backupStateWithString(std::string_view name);
    static std::optional<std::string> stringWithBackupState(int32_t state);
    static int32_t snapshotStateWithString(std::string_view name);
    static std::optional<std::string> stringWithSnapshotState(int32_t state);

    // A new status: version 3.0, empty, uploading, not a full backup.
    static Ref<RKStatus> status();
    // Raises RKException for a content it cannot take.
    static Ref<RKStatus> statusWithPropertyList(const OBValue& plist);
    // None with the drive's error, or with the content's fault as an error.
    static Ref<RKStatus> statusWithDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError);

    std::string backupStateName() const { return stringWithBackupState(_backupState).value_or(""); }
    std::string snapshotStateName() const { return stringWithSnapshotState(_snapshotState).value_or(""); }
    bool isBackupEmpty() const noexcept { return _backupState == BackupStateEmpty; }
    bool isBackupOld() const noexcept { return _backupState == BackupStateOld; }
    bool isBackupNew() const noexcept { return _backupState == BackupStateNew; }
    bool isUploading() const noexcept { return _snapshotState == SnapshotStateUploading; }
    bool isMoving() const noexcept { return _snapshotState == SnapshotStateMoving; }
    bool isRemoving() const noexcept { return _snapshotState == SnapshotStateRemoving; }
    bool isFinished() const noexcept { return _snapshotState == SnapshotStateFinished; }

    // The file's content in the current format; null (reported) without an identifier and a date.
    OBValue propertyList() const;
    bool writeToDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) const;
    std::string description() const override;

    double version() const noexcept { return _version; }
    void setVersion(double v) noexcept { _version = v; }
    const std::optional<std::string>& uuid() const noexcept { return _uuid; }
    void setUuid(std::optional<std::string> v) { _uuid = std::move(v); }
    const std::optional<OBDate>& date() const noexcept { return _date; }
    void setDate(std::optional<OBDate> v) { _date = v; }
    int32_t backupState() const noexcept { return _backupState; }
    void setBackupState(int32_t v) noexcept { _backupState = v; }
    int32_t snapshotState() const noexcept { return _snapshotState; }
    void setSnapshotState(int32_t v) noexcept { _snapshotState = v; }
    bool isFullBackup() const noexcept { return _fullBackup; }
    void setFullBackup(bool v) noexcept { _fullBackup = v; }
    bool isVersionAmbiguous() const noexcept { return _versionAmbiguous; }

    static void obRegister(OBRegistry&);

private:
    RKStatus() = default;
    void initWithPropertyList(const OBValue& plist);

    double _version = 3.0;
    std::optional<std::string> _uuid;
    std::optional<OBDate> _date;
    int32_t _backupState = BackupStateEmpty;
    int32_t _snapshotState = SnapshotStateUploading;
    bool _versionAmbiguous = false;
    bool _fullBackup = false;
};
