/*
 * Runs one prepared download in an operation queue by handing itself to the pipeline, then either
 * returns at once or blocks until the download's end is signalled. The choice is an atomic flag
 * read after the pipeline call, so the pipeline can set it while it starts the transfer. The
 * response sits behind a lock, since it can be replaced while others read it.
 */
#include "vendord/downloads/pipeline/PerformDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

OB_REGISTERS(PerformDownloadOperation);

Ref<PerformDownloadOperation> PerformDownloadOperation::initWithDownloadPipeline_response(DownloadPipeline* pipeline, PrepareDownloadResponse* response) {
    return adopt(new PerformDownloadOperation(pipeline, response));
}

PerformDownloadOperation::PerformDownloadOperation(DownloadPipeline* pipeline, PrepareDownloadResponse* response)
    : _pipeline(pipeline), _response(response), _downloadTaskWaitSemaphore(OBDispatchSemaphore::make(0)) {}

PerformDownloadOperation::~PerformDownloadOperation() = default;

Ref<PrepareDownloadResponse> PerformDownloadOperation::response() const {
    std::lock_guard guard(_responseLock);
    return _response;
}

void PerformDownloadOperation::setResponse(Ref<PrepareDownloadResponse> response) {
    std::lock_guard guard(_responseLock);
    _response = std::move(response);
}

void PerformDownloadOperation::run() {
    if (_pipeline) _pipeline->_performDownloadOperation(this);
    // The flag must be set before the pipeline call returns, as a later change is not looked at.
    if (waitForDownload()) {
        VSDebugLog(2, "[Download]: waiting for task completion");
        // This wait has no time limit: whoever sets the flag must see that
        // signalDownloadCompletion() is called on each way the task can end, or the queue slot
        // stays taken.
        _downloadTaskWaitSemaphore->wait(OBDispatchTimeForever);
    }
}

void PerformDownloadOperation::signalDownloadCompletion() {
    VSDebugLog(2, "[Download]: download task complete!");
    _downloadTaskWaitSemaphore->signal();
}

void PerformDownloadOperation::obRegister(OBRegistry& r) {
    r.def<PerformDownloadOperation, VIOperation>("PerformDownloadOperation")
        .factory(nullptr)
        .exposed("signalDownloadCompletion", &PerformDownloadOperation::signalDownloadCompletion)
        .exposed("waitForDownload", &PerformDownloadOperation::waitForDownload)
        .exposed("setWaitForDownload:", &PerformDownloadOperation::setWaitForDownload);
}
