#pragma once
// One file a cloud restore has to bring back: its restore, identifier, snapshot,
// item, state and priority.

#include "arkivo/files/RKFileID.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

enum RKServiceRestoreFileState : int32_t {
    RKServiceRestoreFileStatePending = 0,
    RKServiceRestoreFileStateSucceeded = 1,
    RKServiceRestoreFileStateDeleted = 2,
    RKServiceRestoreFileStateExcluded = 3,
    RKServiceRestoreFileStateFailed = 4,
};

class RKServiceRestoreFile : public OBObject {
public:
    static Ref<RKServiceRestoreFile> restoreFile();

    uint64_t restoreID() const noexcept { return _restoreID; }
    void setRestoreID(uint64_t value) noexcept { _restoreID = value; }
    RKFileID* fileID() const noexcept { return _fileID.get(); }
    void setFileID(Ref<RKFileID> value) { _fileID = std::move(value); }
    uint64_t snapshotID() const noexcept { return _snapshotID; }
    void setSnapshotID(uint64_t value) noexcept { _snapshotID = value; }
    uint64_t itemID() const noexcept { return _itemID; }
    void setItemID(uint64_t value) noexcept { _itemID = value; }
    int32_t state() const noexcept { return _state; }
    void setState(int32_t value) noexcept { _state = value; }
    int64_t priority() const noexcept { return _priority; }
    void setPriority(int64_t value) noexcept { _priority = value; }

    bool isPending() const noexcept { return _state == RKServiceRestoreFileStatePending; }
    bool didSucceed() const noexcept { return _state == RKServiceRestoreFileStateSucceeded; }
    bool wasDeleted() const noexcept { return _state == RKServiceRestoreFileStateDeleted; }
    bool wasExcluded() const noexcept { return _state == RKServiceRestoreFileStateExcluded; }
    bool didFail() const noexcept { return _state == RKServiceRestoreFileStateFailed; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKServiceRestoreFile() = default;

    uint64_t _restoreID = 0;
    Ref<RKFileID> _fileID;
    uint64_t _snapshotID = 0;
    uint64_t _itemID = 0;
    int32_t _state = 0;
    int64_t _priority = 0;
};
