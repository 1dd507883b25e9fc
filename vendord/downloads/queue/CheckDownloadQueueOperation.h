#pragma once
// Asks one of the store's download queues how many items it holds for an
// account. Pending finish and cancel reports go out first, so the count the
// store answers already leaves them out. Success tells whether the count was
// read; a reply without a count counts 0.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class OBRegistry;
class StoreDownloadQueueRequest;

class CheckDownloadQueueOperation : public VIOperation {
public:
    // Copies the request; none is an assertion failure, and the check then has nothing to ask.
    static Ref<CheckDownloadQueueOperation> initWithDownloadQueueRequest(const StoreDownloadQueueRequest* request);
    Ref<StoreDownloadQueueRequest> downloadQueueRequest() const;
    int64_t numberOfAvailableDownloads() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    CheckDownloadQueueOperation() = default;
    mutable std::mutex _lock;
    Ref<StoreDownloadQueueRequest> _request;
    int64_t _numberOfAvailableDownloads = 0;
};
