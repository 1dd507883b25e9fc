#pragma once
// The settings of one run against the host's drive: which backup is meant, which
// applications a restore may touch, the options (the framework's defaults
// overlaid by the host's), the drive, the negotiated protocol version, and the
// drive paths of the backup's files, derived from its identifier.

#include "arkivo/engine/RKSettingsContext.h"

#include <optional>
#include <set>
#include <string>

class RKDrive;

class RKDriveSettingsContext : public RKSettingsContext {
public:
    // A new context with the framework's defaults.
    static Ref<RKDriveSettingsContext> defaultSettingsContext();

    // Shares the drive, the encryption manager and the cache folder; has options and
    // application identifiers of its own; carries no plug-ins.
    Ref<RKSettingsContext> copy() const override;
    void log() const override;

    bool shouldNotifyTilehome() const;
    bool shouldCopyBackup() const;
    bool shouldRestoreSystemFiles() const override;
    bool shouldRemoveItemsNotRestored() const;
    std::optional<std::string> password() const;

    // The backup's folder on the drive (the source's, else the target's) and its files;
    // none when neither identifier is set.
    std::optional<std::string> driveBackupDir() const;
    std::optional<std::string> driveBackupStatusPath() const { return inBackup("Status.plist"); }
    std::optional<std::string> driveBackupPropertiesPath() const { return inBackup("Manifest.plist"); }
    std::optional<std::string> driveBackupDatabasePath() const { return inBackup("Manifest.rkdb"); }
    std::optional<std::string> driveBackupDatabaseIndexPath() const { return inBackup("Manifest.rkdx"); }
    std::optional<std::string> driveBackupManifestDatabasePath() const { return inBackup("Manifest.db"); }
    std::optional<std::string> driveBackupInfoPath() const { return inBackup("Info.plist"); }
    std::optional<std::string> driveSnapshotDir() const { return inBackup("Snapshot"); }
    std::optional<std::string> driveSnapshotPropertiesPath() const { return inBackup("Snapshot/Manifest.plist"); }
    std::optional<std::string> driveSnapshotDatabasePath() const { return inBackup("Snapshot/Manifest.rkdb"); }
    std::optional<std::string> driveSnapshotDatabaseIndexPath() const { return inBackup("Snapshot/Manifest.rkdx"); }
    std::optional<std::string> driveSnapshotManifestDatabasePath() const { return inBackup("Snapshot/Manifest.db"); }

    // Every application when no set is given.
    bool shouldRestoreAppWithID(const std::string& identifier) const;

    double protocolVersion() const noexcept { return _protocolVersion; }
    void setProtocolVersion(double version) { _protocolVersion = version; }
    const std::string& targetDeviceClass() const noexcept { return _targetDeviceClass; }
    void setTargetDeviceClass(std::string deviceClass) { _targetDeviceClass = std::move(deviceClass); }
    const std::optional<std::string>& sourceIdentifier() const noexcept { return _sourceIdentifier; }
    void setSourceIdentifier(std::optional<std::string> identifier) { _sourceIdentifier = std::move(identifier); }
    const std::optional<std::string>& targetIdentifier() const noexcept { return _targetIdentifier; }
    void setTargetIdentifier(std::optional<std::string> identifier) { _targetIdentifier = std::move(identifier); }
    const std::optional<std::set<std::string>>& applicationIDs() const noexcept { return _applicationIDs; }
    void setApplicationIDs(std::optional<std::set<std::string>> ids) { _applicationIDs = std::move(ids); }
    const OBDictionary& options() const noexcept { return _options; }
    OBDictionary& mutableOptions() noexcept { return _options; }
    void setOptions(OBDictionary options) { _options = std::move(options); }
    const Ref<RKDrive>& drive() const noexcept { return _drive; }
    void setDrive(Ref<RKDrive> drive);
    // The drive encryption manager made for this context (an RKDriveEncryptionManager).
    const Ref<OBObject>& encryptionManager() const noexcept { return _encryptionManager; }
    void setEncryptionManager(Ref<OBObject> manager) { _encryptionManager = std::move(manager); }
    const std::string& deviceCacheDir() const noexcept { return _deviceCacheDir; }
    void setDeviceCacheDir(std::string dir) { _deviceCacheDir = std::move(dir); }

    static void obRegister(OBRegistry&);

private:
    RKDriveSettingsContext();
    std::optional<std::string> inBackup(std::string_view relative) const;
    bool option(std::string_view key, bool absent) const;

    double _protocolVersion = 0;
    std::string _targetDeviceClass;
    std::optional<std::string> _sourceIdentifier;
    std::optional<std::string> _targetIdentifier;
    std::optional<std::set<std::string>> _applicationIDs;
    OBDictionary _options;
    Ref<RKDrive> _drive;
    Ref<OBObject> _encryptionManager;
    std::string _deviceCacheDir;
};
