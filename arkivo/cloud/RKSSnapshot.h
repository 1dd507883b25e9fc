#pragma once
// One snapshot of a cloud backup: its number, quota, last-modified and commit
// times (seconds since 1970, 0 while uncommitted) and the device's attributes.

#include "arkivo/cloud/RKSProtoSupport.h"
#include "arkivo/cloud/RKSSnapshotAttributes.h"
#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

class OBRegistry;

class RKSSnapshot : public OBProtoRecord {
public:
    static Ref<RKSSnapshot> make();

    uint32_t snapshotID() const noexcept { return _snapshotID.get(); }
    void setSnapshotID(uint32_t value) noexcept { _snapshotID.set(value); }
    void setHasSnapshotID(bool has) noexcept { _snapshotID.setHas(has); }
    bool hasSnapshotID() const noexcept { return _snapshotID.present; }

    uint64_t quotaReserved() const noexcept { return _quotaReserved.get(); }
    void setQuotaReserved(uint64_t value) noexcept { _quotaReserved.set(value); }
    void setHasQuotaReserved(bool has) noexcept { _quotaReserved.setHas(has); }
    bool hasQuotaReserved() const noexcept { return _quotaReserved.present; }

    uint64_t lastModified() const noexcept { return _lastModified.get(); }
    void setLastModified(uint64_t value) noexcept { _lastModified.set(value); }
    void setHasLastModified(bool has) noexcept { _lastModified.setHas(has); }
    bool hasLastModified() const noexcept { return _lastModified.present; }

    RKSSnapshotAttributes* attributes() const noexcept { return _attributes.get(); }
    void setAttributes(Ref<RKSSnapshotAttributes> value) { _attributes = std::move(value); }
    bool hasAttributes() const noexcept { return bool(_attributes); }

    uint64_t committed() const noexcept { return _committed.get(); }
    void setCommitted(uint64_t value) noexcept { _committed.set(value); }
    void setHasCommitted(bool has) noexcept { _committed.setHas(has); }
    bool hasCommitted() const noexcept { return _committed.present; }

    RKS_PROTO_RECORD_OPERATIONS(RKSSnapshot);

    RKSProtoScalar<uint32_t> _snapshotID;
    RKSProtoScalar<uint64_t> _quotaReserved;
    RKSProtoScalar<uint64_t> _lastModified;
    Ref<RKSSnapshotAttributes> _attributes;
    RKSProtoScalar<uint64_t> _committed;
};
