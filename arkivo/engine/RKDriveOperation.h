#pragma once
// One drive call of a run, planned or performed: its kind, how many items and
// bytes it moves (-1 when not given) and how long it is expected to take.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class OBRegistry;

class RKDriveOperation : public OBObject {
public:
    enum Type : int32_t {
        TypeCreateDirectory = 0,
        TypeContentsOfDirectory = 1,
        TypeUploadFiles = 2,
        TypeDownloadFiles = 3,
        TypeMoveItems = 4,
        TypeRemoveItems = 5,
        TypeCopyFiles = 6,
    };

    static std::optional<std::string> stringForType(int32_t type);

    static Ref<RKDriveOperation> operationWithType_duration(int32_t type, double duration);
    static Ref<RKDriveOperation> operationWithType_count_duration(int32_t type, int64_t count, double duration);
    static Ref<RKDriveOperation> operationWithType_count_size_duration(int32_t type, int64_t count, int64_t size,
                                                                       double duration);
    static Ref<RKDriveOperation> operationToCreateDirectory();
    static Ref<RKDriveOperation> operationForContentsOfDirectory();
    static Ref<RKDriveOperation> operationToUploadFilesWithCount_size(int64_t count, int64_t size);
    static Ref<RKDriveOperation> operationToUploadFileWithSize(int64_t size);
    static Ref<RKDriveOperation> operationToDownloadFilesWithCount_size(int64_t count, int64_t size);
    static Ref<RKDriveOperation> operationToDownloadFileWithSize(int64_t size);
    static Ref<RKDriveOperation> operationToMoveItemsWithCount(int64_t count);
    static Ref<RKDriveOperation> operationToMoveItem();
    static Ref<RKDriveOperation> operationToRemoveItemsWithCount(int64_t count);
    static Ref<RKDriveOperation> operationToRemoveItem();
    static Ref<RKDriveOperation> operationToC0pyItemWithCount_size(int64_t count, int64_t size);

    int32_t type() const noexcept { return _type; }
    int64_t count() const noexcept { return _count; }
    int64_t size() const noexcept { return _size; }
    double duration() const noexcept { return _duration; }
    const std::function<void()>& completion() const noexcept { return _completion; }
    void setCompletion(std::function<void()> completion) { _completion = std::move(completion); }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    RKDriveOperation(int32_t type, int64_t count, int64_t size, double duration);

    int32_t _type;
    int64_t _count;
    int64_t _size;
    double _duration;
    std::function<void()> _completion;
};
