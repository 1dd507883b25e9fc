/*
 * Keeps each field together with whether it is present, so a value that was set to zero stays
 * distinct from one that was not set. Scalars carry their own flag, the bytes and the list sit in
 * optionals, and the sub-record is present while its reference is non-null. Reading, writing,
 * copying and comparing come from the operations the shared macro declares.
 */
#pragma once
// One device's backup on the cloud backup service: its UDID, quota, the list of
// its snapshots (absent until the first is added), the device's attributes and
// when its keys last changed.

#include "arkivo/cloud/RKSBackupAttributes.h"
#include "arkivo/cloud/RKSProtoSupport.h"
#include "arkivo/cloud/RKSSnapshot.h"
#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>
#include <vector>

class OBRegistry;

class RKSBackup : public OBProtoRecord {
public:
    static Ref<RKSBackup> make();

    const std::optional<OBData>& backupUDID() const noexcept { return _backupUDID; }
    void setBackupUDID(std::optional<OBData> value) { _backupUDID = std::move(value); }
    bool hasBackupUDID() const noexcept { return _backupUDID.has_value(); }

    uint64_t quotaUsed() const noexcept { return _quotaUsed.get(); }
    void setQuotaUsed(uint64_t value) noexcept { _quotaUsed.set(value); }
    void setHasQuotaUsed(bool has) noexcept { _quotaUsed.setHas(has); }
    bool hasQuotaUsed() const noexcept { return _quotaUsed.present; }

    // The list: absent (never had a snapshot) differs from emptied.
    const std::optional<std::vector<Ref<RKSSnapshot>>>& snapshots() const noexcept { return _snapshots; }
    void setSnapshots(std::optional<std::vector<Ref<RKSSnapshot>>> value) { _snapshots = std::move(value); }
    // Leaves an emptied list, not an absent one: a backup cleared after one snapshot is unequal to
    // a new backup, though both write no bytes.
    void clearSnapshots();
    void addSnapshot(Ref<RKSSnapshot> snapshot);
    // Gives 0 for an absent list as well as an emptied one; snapshots() tells them apart.
    size_t snapshotsCount() const noexcept { return _snapshots ? _snapshots->size() : 0; }
    RKSSnapshot* snapshotAtIndex(size_t index) const;

    // Borrowed and null while unset; hold a Ref to keep it past a later setAttributes().
    RKSBackupAttributes* attributes() const noexcept { return _attributes.get(); }
    void setAttributes(Ref<RKSBackupAttributes> value) { _attributes = std::move(value); }
    bool hasAttributes() const noexcept { return bool(_attributes); }

    uint64_t keysLastModified() const noexcept { return _keysLastModified.get(); }
    void setKeysLastModified(uint64_t value) noexcept { _keysLastModified.set(value); }
    void setHasKeysLastModified(bool has) noexcept { _keysLastModified.setHas(has); }
    bool hasKeysLastModified() const noexcept { return _keysLastModified.present; }

    RKS_PROTO_RECORD_OPERATIONS(RKSBackup);

    std::optional<OBData> _backupUDID;
    RKSProtoScalar<uint64_t> _quotaUsed;
    std::optional<std::vector<Ref<RKSSnapshot>>> _snapshots;
    Ref<RKSBackupAttributes> _attributes;
    RKSProtoScalar<uint64_t> _keysLastModified;
};
