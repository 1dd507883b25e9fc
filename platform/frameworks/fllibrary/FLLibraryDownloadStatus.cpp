/*
 * Holds the progress of one book's download and lets observers follow its state and progress
 * value. Both setters ignore a value equal to the stored one and wrap a real change in a will/did
 * pair.
 */
#include "FLLibraryDownloadStatus.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLLibraryDownloadStatus);

Ref<FLLibraryDownloadStatus> FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
    std::string assetID, int64_t state, double progressValue, int64_t timeRemaining, int64_t bytesDownloaded,
    int64_t fileSize) {
    Ref<FLLibraryDownloadStatus> status = adopt(new FLLibraryDownloadStatus());
    status->_assetID = std::move(assetID);
    status->_state = state;
    // Infinity and NaN become 0, and finite values are clamped, so 1.5 is stored as 1. The finite
    // test comes first because clamping would let NaN through.
    status->_progressValue = std::isfinite(progressValue) ? std::clamp(progressValue, 0.0, 1.0) : 0.0;
    status->_timeRemaining = timeRemaining;
    status->_bytesDownloaded = bytesDownloaded;
    status->_fileSize = fileSize;
    return status;
}

void FLLibraryDownloadStatus::setState(int64_t state) {
    if (state == _state) return;
    obWillChangeValueForKey(this, "state");
    _state = state;
    obDidChangeValueForKey(this, "state");
}

void FLLibraryDownloadStatus::setProgressValue(double value) {
    // Cleaned before the comparison, so that setting 1.5 when the value is already 1 notifies
    // nobody. It also keeps NaN out, which equals nothing and would count as a change every time.
    value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (value == _progressValue) return;
    obWillChangeValueForKey(this, "progressValue");
    _progressValue = value;
    obDidChangeValueForKey(this, "progressValue");
}

std::string FLLibraryDownloadStatus::description() const {
    return obStringWithFormat("<FLLibraryDownloadStatus %@ state=%lld progress=%g>", _assetID, (long long)_state, _progressValue);
}

void FLLibraryDownloadStatus::obRegister(OBRegistry& r) {
    r.def<FLLibraryDownloadStatus, OBObject>("FLLibraryDownloadStatus")
        .adopts("FLLibraryProgressStatus")
        .exposed("assetID", &FLLibraryDownloadStatus::assetID)
        .exposed("state", &FLLibraryDownloadStatus::state)
        .exposed("progressValue", &FLLibraryDownloadStatus::progressValue);
    // The protocol covers just the ID and the progress, so code that goes by it alone cannot count
    // on a state.
    r.protocol("FLLibraryProgressStatus").required<double()>("progressValue").required<std::string()>("assetID");
}
