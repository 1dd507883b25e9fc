#pragma once
// What several sources do alike: post one book's download status, and answer
// a library asset's record by its temporary identifier from the source's queue.

#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

class FLLibraryAsset;
class OBDispatchQueue;

// Bytes for a status whose sizes are not known.
inline constexpr int64_t kFLUnknownByteCount = std::numeric_limits<int64_t>::max();

// Posts FLLibraryDownloadStatusNotification from the source with the one status.
void FLPostDownloadStatus(OBObject* source, const std::string& assetID, int64_t state, double progress, int64_t timeRemaining,
                          int64_t bytesDownloaded, int64_t fileSize);

// None at once for an asset without a temporary identifier; else what `find` answers on the queue.
void FLAnswerRecordForTemporaryAssetID(FLLibraryAsset* asset, OBDispatchQueue* queue,
                                       std::function<Ref<OBObject>(const std::string&)> find, FLAssetCompletion completion);
