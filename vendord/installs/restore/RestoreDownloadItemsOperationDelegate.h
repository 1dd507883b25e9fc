#pragma once
// What a restore request tells its delegate: each answer as it comes, on the
// request's thread, before the next chunk is asked.

class RestoreDownloadItemsOperation;
class RestoreDownloadItemsResponse;

class RestoreDownloadItemsOperationDelegate {
public:
    virtual ~RestoreDownloadItemsOperationDelegate() = default;
    virtual void restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation*, RestoreDownloadItemsResponse*) {}
};
