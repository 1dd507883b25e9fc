#pragma once
// One book's download or extraction progress, as the sources post it.
// States: 2 and 4 in progress, 3 waiting, 5 finished, 6 paused, 8 cancelled.

#include "FLLibraryProgressStatus.h"

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

// Posted with the source as object; user info FLLibraryDownloadStatusKey: an array of statuses.
inline constexpr std::string_view FLLibraryDownloadStatusNotification = "FLLibraryDownloadStatusNotification";
inline constexpr std::string_view FLLibraryDownloadStatusKey = "FLLibraryDownloadStatusKey";

class FLLibraryDownloadStatus : public OBObject, public FLLibraryProgressStatus {
public:
    static Ref<FLLibraryDownloadStatus> initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
        std::string assetID, int64_t state, double progressValue, int64_t timeRemaining, int64_t bytesDownloaded,
        int64_t fileSize);

    const std::string& assetID() const noexcept { return _assetID; }
    int64_t state() const noexcept { return _state; }
    void setState(int64_t state);  // observable
    double progressValue() const override { return _progressValue; }
    void setProgressValue(double value);  // observable; kept within 0 … 1
    int64_t timeRemaining() const noexcept { return _timeRemaining; }
    int64_t bytesDownloaded() const noexcept { return _bytesDownloaded; }
    int64_t fileSize() const noexcept { return _fileSize; }
    bool isInProgress() const { return _state == 2 || _state == 4; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryDownloadStatus() = default;
    std::string _assetID;
    int64_t _state = 0;
    double _progressValue = 0;
    int64_t _timeRemaining = 0;
    int64_t _bytesDownloaded = 0;
    int64_t _fileSize = 0;
};
