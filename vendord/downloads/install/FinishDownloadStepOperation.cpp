#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/install/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

#include <filesystem>

OB_REGISTERS(FinishDownloadStepOperation);

Ref<FinishDownloadStepOperation> FinishDownloadStepOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<FinishDownloadStepOperation> step = adopt(new FinishDownloadStepOperation());
    step->_download = download;
    return step;
}

FinishDownloadStepOperation::FinishDownloadStepOperation() : _progress(VSOperationProgress::initWithCurrentValue_maxValue(0, 1000000)) {}
FinishDownloadStepOperation::~FinishDownloadStepOperation() = default;

std::optional<std::string> FinishDownloadStepOperation::downloadPhase() const {
    std::lock_guard guard(_stepLock);
    return _downloadPhase;
}

void FinishDownloadStepOperation::setDownloadPhase(std::optional<std::string> phase) {
    std::lock_guard guard(_stepLock);
    _downloadPhase = std::move(phase);
}

double FinishDownloadStepOperation::progressFraction() const {
    std::lock_guard guard(_stepLock);
    return _progressFraction;
}

void FinishDownloadStepOperation::setProgressFraction(double fraction) {
    std::lock_guard guard(_stepLock);
    _progressFraction = fraction;
}

void FinishDownloadStepOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_stepLock);
    _outputBlock = std::move(block);
}

void FinishDownloadStepOperation::setDelegate(FinishDownloadStepDelegate* delegate) {
    std::lock_guard guard(_stepLock);
    _delegate = delegate;
}

void FinishDownloadStepOperation::sendProgress() {
    FinishDownloadStepDelegate* delegate;
    {
        std::lock_guard guard(_stepLock);
        delegate = _delegate;
    }
    if (delegate) delegate->operation_updatedProgress(this, _progress.get());
}

// The base step has nothing to do: it succeeds.
void FinishDownloadStepOperation::run() {
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(FinishDownloadResultSuccess);
    if (_download) response->setDownloadIdentifier(_download->databaseID());
    finishWithDownloadResponse(response.get());
}

void FinishDownloadStepOperation::finishWithDownloadResponse(FinishDownloadResponse* response) {
    if (!response) return;
    setError(response->error());
    setSuccess(response->result() == FinishDownloadResultSuccess);
    OutputBlock block;
    {
        std::lock_guard guard(_stepLock);
        block = std::exchange(_outputBlock, nullptr);
    }
    if (block) block(response);
    PSNotifyCenter::shared()->post(kVSNotificationDownloadFinished);
}

bool FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(const std::string& file, std::string* path, int64_t behavior,
                                                                        Ref<OBError>* error) {
    namespace fs = std::filesystem;
    auto fail = [&](int64_t code, const std::string& text) {
        if (error) *error = OBError::make(std::string(VSErrorDomain), code, text);
        return false;
    };
    if (!path || path->empty()) return fail(100, "No place to install to.");
    fs::path target(*path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (behavior == kInstallBehaviorNumberedName) {
            std::string stem = target.stem().string(), extension = target.extension().string();
            bool found = false;
            for (int n = 1; n <= kMaximumNumberedNames && !found; ++n) {
                fs::path candidate = target.parent_path() / (stem + "-" + std::to_string(n) + extension);
                if (!fs::exists(fs::symlink_status(candidate, ec))) {
                    target = candidate;
                    found = true;
                }
            }
            if (!found) return fail(100, "No free name for the file.");
        } else if (!fs::remove(target, ec)) {
            return fail(100, "The file there cannot be replaced.");
        }
    }
    fs::rename(file, target, ec);
    if (ec) return fail(100, "The file cannot be moved: " + ec.message());
    *path = target.string();
    return true;
}

void FinishDownloadStepOperation::obRegister(OBRegistry& r) {
    r.def<FinishDownloadStepOperation, VIOperation>("FinishDownloadStepOperation")
        .exposed("progressFraction", &FinishDownloadStepOperation::progressFraction)
        .exposed("setProgressFraction:", &FinishDownloadStepOperation::setProgressFraction);
}
