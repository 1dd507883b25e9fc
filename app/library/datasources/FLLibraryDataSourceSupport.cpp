/*
 * Builds and posts a one-book status notification, and answers record requests by temporary
 * identifier on a queue the caller supplies.
 */
#include "FLLibraryDataSourceSupport.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"

void FLPostDownloadStatus(OBObject* source, const std::string& assetID, int64_t state, double progress, int64_t timeRemaining,
                          int64_t bytesDownloaded, int64_t fileSize) {
    Ref<FLLibraryDownloadStatus> status =
        FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
            assetID, state, progress, timeRemaining, bytesDownloaded, fileSize);
    // The key holds a list, so the single status travels as an array of one.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        FLLibraryDownloadStatusNotification, source,
        OBDictionary{{std::string(FLLibraryDownloadStatusKey), OBValue(OBArray{OBValue(status)})}});
}

void FLAnswerRecordForTemporaryAssetID(FLLibraryAsset* asset, OBDispatchQueue* queue,
                                       std::function<Ref<OBObject>(const std::string&)> find, FLAssetCompletion completion) {
    // The identifier is copied out before dispatching, so the block does not hold the bare asset
    // pointer.
    std::string temporary = asset ? asset->temporaryAssetID() : std::string();
    if (temporary.empty()) {
        // This answer comes on the caller's thread, before the function returns; the other comes
        // later on the queue.
        if (completion) completion(nullptr, nullptr);
        return;
    }
    obDispatchAsync(queue, [temporary = std::move(temporary), find = std::move(find), completion = std::move(completion)] {
        // The search runs even when there is no completion to receive its result.
        Ref<OBObject> record = find(temporary);
        if (completion) completion(record, nullptr);
    });
}
