/*
 * Holds the descriptive fields of one snapshot as a protobuf record in which a value that was
 * never set can be told from one that was. The strings and the key bag UUID carry their presence
 * in std::optional, while the numbers keep a presence flag beside the value. The service cache
 * serializes the record into the attributes column of a snapshot's row and parses it again when
 * the row is read. It also answers for a backup's key bag from the record of that backup's last
 * snapshot.
 */
#pragma once
// What the device was when a cloud snapshot was taken: names and versions, the
// key bag, and why and how the snapshot was made.

#include "arkivo/cloud/RKSProtoSupport.h"
#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>
#include <string>

class OBRegistry;

enum RKSSnapshotAttributesBackupReason : int32_t {
    RKSSnapshotAttributesBackupReasonSetup = 0,
    RKSSnapshotAttributesBackupReasonManual = 1,
    RKSSnapshotAttributesBackupReasonAutomatic = 2,
};

enum RKSSnapshotAttributesBackupType : int32_t {
    RKSSnapshotAttributesBackupTypeInitial = 0,
    RKSSnapshotAttributesBackupTypeIncremental = 1,
    RKSSnapshotAttributesBackupTypeFull = 2,
};

// Reason and type are held as plain int32_t rather than as the enums above, so a number outside 0
// to 2 can be held too. Code that switches on them needs a branch for that.
class RKSSnapshotAttributes : public OBProtoRecord {
public:
    static Ref<RKSSnapshotAttributes> make();

    // Returns a reference into the record, so it must not outlive the record and it shows later
    // sets. Passing std::nullopt to the setter clears the field.
    const std::optional<std::string>& deviceName() const noexcept { return _deviceName; }
    void setDeviceName(std::optional<std::string> value) { _deviceName = std::move(value); }
    bool hasDeviceName() const noexcept { return _deviceName.has_value(); }
    const std::optional<std::string>& productVersion() const noexcept { return _productVersion; }
    void setProductVersion(std::optional<std::string> value) { _productVersion = std::move(value); }
    bool hasProductVersion() const noexcept { return _productVersion.has_value(); }
    const std::optional<std::string>& buildVersion() const noexcept { return _buildVersion; }
    void setBuildVersion(std::optional<std::string> value) { _buildVersion = std::move(value); }
    bool hasBuildVersion() const noexcept { return _buildVersion.has_value(); }

    uint32_t keybagID() const noexcept { return _keybagID.get(); }
    void setKeybagID(uint32_t value) noexcept { _keybagID.set(value); }
    void setHasKeybagID(bool has) noexcept { _keybagID.setHas(has); }
    // An integer has no null state, so presence comes from the flag and not from comparing the
    // value with 0.
    bool hasKeybagID() const noexcept { return _keybagID.present; }

    const std::optional<OBData>& keybagUUID() const noexcept { return _keybagUUID; }
    void setKeybagUUID(std::optional<OBData> value) { _keybagUUID = std::move(value); }
    bool hasKeybagUUID() const noexcept { return _keybagUUID.has_value(); }

    int32_t backupReason() const noexcept { return _backupReason.get(); }
    void setBackupReason(int32_t value) noexcept { _backupReason.set(value); }
    void setHasBackupReason(bool has) noexcept { _backupReason.setHas(has); }
    bool hasBackupReason() const noexcept { return _backupReason.present; }

    int32_t backupType() const noexcept { return _backupType.get(); }
    void setBackupType(int32_t value) noexcept { _backupType.set(value); }
    void setHasBackupType(bool has) noexcept { _backupType.setHas(has); }
    bool hasBackupType() const noexcept { return _backupType.present; }

    // "Setup", "Manual", "Automatic"; "Initial", "Incremental", "Full"; else "(unknown: %i)".
    static std::string backupReasonAsString(int32_t value);
    static std::string backupTypeAsString(int32_t value);

    RKS_PROTO_RECORD_OPERATIONS(RKSSnapshotAttributes);

    std::optional<std::string> _deviceName;
    std::optional<std::string> _productVersion;
    std::optional<std::string> _buildVersion;
    RKSProtoScalar<uint32_t> _keybagID;
    std::optional<OBData> _keybagUUID;
    RKSProtoScalar<int32_t> _backupReason;
    RKSProtoScalar<int32_t> _backupType;
};
