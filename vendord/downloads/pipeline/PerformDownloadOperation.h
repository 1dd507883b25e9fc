#pragma once
// The queue slot of one prepared download: running, it asks the pipeline to
// start the transfer (or hand the download to a client's handler). Most kinds
// free the slot at once; music and music videos hold it until their task has
// ended, so at most a queue's width of them transfer at a time.

#include "platform/frameworks/storefw/VIOperation.h"

#include <atomic>
#include <mutex>

class DownloadPipeline;
class OBDispatchSemaphore;
class PrepareDownloadResponse;

class PerformDownloadOperation : public VIOperation {
public:
    static Ref<PerformDownloadOperation> initWithDownloadPipeline_response(DownloadPipeline* pipeline, PrepareDownloadResponse* response);
    ~PerformDownloadOperation() override;

    Ref<PrepareDownloadResponse> response() const;
    void setResponse(Ref<PrepareDownloadResponse> response);
    bool waitForDownload() const noexcept { return _waitForDownload.load(); }
    void setWaitForDownload(bool wait) { _waitForDownload.store(wait); }
    // The task it waits for has ended; a signal before the wait begins is kept.
    void signalDownloadCompletion();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PerformDownloadOperation(DownloadPipeline* pipeline, PrepareDownloadResponse* response);

    Ref<DownloadPipeline> _pipeline;
    mutable std::mutex _responseLock;
    Ref<PrepareDownloadResponse> _response;
    Ref<OBDispatchSemaphore> _downloadTaskWaitSemaphore;
    std::atomic<bool> _waitForDownload{false};
};
