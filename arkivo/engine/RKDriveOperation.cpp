#include "arkivo/engine/RKDriveOperation.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <array>
#include <string_view>

OB_REGISTERS(RKDriveOperation);

namespace {

constexpr std::array<std::string_view, 7> kNames = {"CreateDirectory", "ContentsOfDirectory", "UploadFiles",
                                                    "DownloadFiles",   "MoveItems",           "RemoveItems",
                                                    "CopyFiles"};
// Every call costs 10 ms; the rest is per item and per byte.
constexpr double kCall = 0.01;
constexpr double kTransferPerFile = 0.004;
constexpr double kTransferBytesPerSecond = 10485760;
constexpr double kMovePerItem = 0.0015;
constexpr double kRemovePerItem = 0.0005;
constexpr double kCopyPerItem = 0.003;
constexpr double kCopyBytesPerSecond = 12582912;

double transferDuration(int64_t count, int64_t size) {
    return kTransferPerFile * double(count) + kCall + double(size) / kTransferBytesPerSecond;
}

}  // namespace

RKDriveOperation::RKDriveOperation(int32_t type, int64_t count, int64_t size, double duration)
    : _type(type), _count(count), _size(size), _duration(duration) {
    static constexpr const char* kMethod = "-[RKDriveOperation initWithType:count:size:duration:]";
    if (count < -1) OB_REPORT(kMethod, "Invalid count");
    if (size < -1) OB_REPORT(kMethod, "Invalid size");
    if (!(duration >= 0)) OB_REPORT(kMethod, "Negative duration");
}

std::optional<std::string> RKDriveOperation::stringForType(int32_t type) {
    if (type < 0 || size_t(type) >= kNames.size()) return std::nullopt;
    return std::string(kNames[size_t(type)]);
}

Ref<RKDriveOperation> RKDriveOperation::operationWithType_count_size_duration(int32_t type, int64_t count, int64_t size,
                                                                              double duration) {
    return adopt(new RKDriveOperation(type, count, size, duration));
}
Ref<RKDriveOperation> RKDriveOperation::operationWithType_duration(int32_t type, double duration) {
    return operationWithType_count_size_duration(type, 1, -1, duration);
}
Ref<RKDriveOperation> RKDriveOperation::operationWithType_count_duration(int32_t type, int64_t count, double duration) {
    return operationWithType_count_size_duration(type, count, -1, duration);
}
Ref<RKDriveOperation> RKDriveOperation::operationToCreateDirectory() {
    return operationWithType_duration(TypeCreateDirectory, kCall);
}
Ref<RKDriveOperation> RKDriveOperation::operationForContentsOfDirectory() {
    return operationWithType_duration(TypeContentsOfDirectory, kCall);
}
Ref<RKDriveOperation> RKDriveOperation::operationToUploadFilesWithCount_size(int64_t count, int64_t size) {
    return operationWithType_count_size_duration(TypeUploadFiles, count, size, transferDuration(count, size));
}
Ref<RKDriveOperation> RKDriveOperation::operationToUploadFileWithSize(int64_t size) {
    return operationToUploadFilesWithCount_size(1, size);
}
Ref<RKDriveOperation> RKDriveOperation::operationToDownloadFilesWithCount_size(int64_t count, int64_t size) {
    return operationWithType_count_size_duration(TypeDownloadFiles, count, size, transferDuration(count, size));
}
Ref<RKDriveOperation> RKDriveOperation::operationToDownloadFileWithSize(int64_t size) {
    return operationToDownloadFilesWithCount_size(1, size);
}
Ref<RKDriveOperation> RKDriveOperation::operationToMoveItemsWithCount(int64_t count) {
    return operationWithType_count_duration(TypeMoveItems, count, kMovePerItem * double(count) + kCall);
}
Ref<RKDriveOperation> RKDriveOperation::operationToMoveItem() { return operationToMoveItemsWithCount(1); }
Ref<RKDriveOperation> RKDriveOperation::operationToRemoveItemsWithCount(int64_t count) {
    return operationWithType_count_duration(TypeRemoveItems, count, kRemovePerItem * double(count) + kCall);
}
Ref<RKDriveOperation> RKDriveOperation::operationToRemoveItem() { return operationToRemoveItemsWithCount(1); }
Ref<RKDriveOperation> RKDriveOperation::operationToC0pyItemWithCount_size(int64_t count, int64_t size) {
    return operationWithType_count_size_duration(TypeCopyFiles, count, size,
                                                 kCopyPerItem * double(count) + kCall + double(size) / kCopyBytesPerSecond);
}

std::string RKDriveOperation::description() const {
    return obStringWithFormat("[RKDriveOperation type=%@ count=%ld size=%lld duration=%0.3f]",
                              stringForType(_type).value_or("(null)"), (long)_count, (long long)_size, _duration);
}

void RKDriveOperation::obRegister(OBRegistry& r) {
    r.def<RKDriveOperation, OBObject>("RKDriveOperation")
        .property("type", &RKDriveOperation::type)
        .property("count", &RKDriveOperation::count)
        .property("size", &RKDriveOperation::size)
        .property("duration", &RKDriveOperation::duration);
}
