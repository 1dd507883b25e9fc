#pragma once
// A file of one snapshot on the cloud backup service: the snapshot's number and
// the file's 20-byte identifier. A file change names the file it duplicates with one.

#include "arkivo/cloud/RKSProtoSupport.h"
#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <optional>

class OBRegistry;

class RKSFileReference : public OBProtoRecord {
public:
    static Ref<RKSFileReference> make();

    uint32_t snapshotID() const noexcept { return _snapshotID.get(); }
    void setSnapshotID(uint32_t value) noexcept { _snapshotID.set(value); }
    void setHasSnapshotID(bool has) noexcept { _snapshotID.setHas(has); }
    bool hasSnapshotID() const noexcept { return _snapshotID.present; }

    const std::optional<OBData>& fileID() const noexcept { return _fileID; }
    void setFileID(std::optional<OBData> value) { _fileID = std::move(value); }
    bool hasFileID() const noexcept { return _fileID.has_value(); }

    RKS_PROTO_RECORD_OPERATIONS(RKSFileReference);

    RKSProtoScalar<uint32_t> _snapshotID;
    std::optional<OBData> _fileID;
};
