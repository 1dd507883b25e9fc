/*
 * Holds what the pipeline knows of one transfer and maps two stages, transfer and finishing, onto
 * a single progress value. It is filled from a prepared response, after which byte counts or a
 * consumer's own fraction drive the first stage and the finishing steps drive the second. Both
 * stages go through one private setter that scales a share to the progress object's maximum.
 * Nothing here locks, so callers must keep to one queue.
 */
#include "vendord/downloads/pipeline/PipelineDownloadTaskState.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include <cmath>
#include <functional>

OB_REGISTERS(PipelineDownloadTaskState);

PipelineDownloadTaskState::PipelineDownloadTaskState() = default;
PipelineDownloadTaskState::~PipelineDownloadTaskState() = default;

Ref<PipelineDownloadTaskState> PipelineDownloadTaskState::make() { return adopt(new PipelineDownloadTaskState()); }

// The response must not be null. The handle is shared with the response, not copied, and the byte
// counts start at zero.
Ref<PipelineDownloadTaskState> PipelineDownloadTaskState::initWithPrepareDownloadResponse(const PrepareDownloadResponse* response) {
    Ref<PipelineDownloadTaskState> state = make();
    state->_automaticType = response->automaticType();
    state->_bundleIdentifier = response->bundleIdentifier();
    state->_kind = response->kind();
    state->_downloadHandle = Ref<DownloadHandle>(response->downloadHandle());
    state->_downloadIdentifier = response->downloadIdentifier();
    state->_legacyClient = response->isLegacyClient();
    state->_mediaAssetIdentifier = response->mediaAssetIdentifier();
    state->_requiresDownloadHandler = response->requiresDownloadHandler();
    state->_transferProgressFraction = response->transferProgressFraction();
    return state;
}

void PipelineDownloadTaskState::setDownloadHandle(Ref<DownloadHandle> handle) { _downloadHandle = std::move(handle); }

VSOperationProgress* PipelineDownloadTaskState::overallProgress() {
    if (!_overallProgress) _overallProgress = VSOperationProgress::initWithCurrentValue_maxValue(0, kOverallProgressMaxValue);
    return _overallProgress.get();
}

void PipelineDownloadTaskState::setOverallValue(double share) {
    VSOperationProgress* progress = overallProgress();
    // The share is cut toward zero, not rounded: 0.3333339 of 1000000 becomes 333333.
    progress->setCurrentValue(int64_t(std::trunc(share * double(progress->maxValue()))));
}

void PipelineDownloadTaskState::setTransferProgress(double progress) { setOverallValue(_transferProgressFraction * progress); }

void PipelineDownloadTaskState::setFinishProgress(double progress) {
    // Finishing starts where the transfer ended: with a fraction of 0.8, progress 0 gives 800000,
    // 0.5 gives 900000 and 1 gives 1000000.
    setOverallValue(_transferProgressFraction + (1.0 - _transferProgressFraction) * progress);
}

void PipelineDownloadTaskState::setTransferProgressWithBytesWritten_totalBytesExpected(int64_t written, int64_t expected) {
    _transferBytesWritten = written;
    _transferBytesExpected = expected;
    // A total of zero or less is unknown, so the value stays where it was and no division by zero
    // can happen.
    if (expected > 0) setTransferProgress(double(written) / double(expected));
}

// Hash and equality both rest on the download id alone, so the id must not change while the state
// sits in a hashed collection.
size_t PipelineDownloadTaskState::hash() const { return std::hash<int64_t>()(_downloadIdentifier); }

bool PipelineDownloadTaskState::isEqual(const OBObject* other) const {
    auto* state = dynamic_cast<const PipelineDownloadTaskState*>(other);
    return state && state->_downloadIdentifier == _downloadIdentifier;
}

Ref<PipelineDownloadTaskState> PipelineDownloadTaskState::copy() const {
    Ref<PipelineDownloadTaskState> state = make();
    state->_automaticType = _automaticType;
    state->_downloadIdentifier = _downloadIdentifier;
    state->_bundleIdentifier = _bundleIdentifier;
    state->_kind = _kind;
    state->_legacyClient = _legacyClient;
    state->_mediaAssetIdentifier = _mediaAssetIdentifier;
    // A progress that was not yet made stays unmade in the copy, which then makes its own on first
    // use. Sharing the object would let one state move the other's value.
    if (_overallProgress) state->_overallProgress = _overallProgress->copy();
    state->_requiresDownloadHandler = _requiresDownloadHandler;
    state->_transferBytesExpected = _transferBytesExpected;
    state->_transferBytesWritten = _transferBytesWritten;
    state->_transferProgressFraction = _transferProgressFraction;
    if (_downloadHandle) state->_downloadHandle = _downloadHandle->copy();
    return state;
}

std::string PipelineDownloadTaskState::description() const {
    return obStringWithFormat("<PipelineDownloadTaskState: download: %lld, kind: %@, bytes: %lld/%lld>", (long long)_downloadIdentifier,
                              _kind, (long long)_transferBytesWritten, (long long)_transferBytesExpected);
}

void PipelineDownloadTaskState::obRegister(OBRegistry& r) {
    r.def<PipelineDownloadTaskState, OBObject>("PipelineDownloadTaskState")
        .exposed("downloadIdentifier", &PipelineDownloadTaskState::downloadIdentifier)
        .exposed("kind", &PipelineDownloadTaskState::kind)
        .exposed("isLegacyClient", &PipelineDownloadTaskState::isLegacyClient)
        .exposed("transferProgressFraction", &PipelineDownloadTaskState::transferProgressFraction);
}
