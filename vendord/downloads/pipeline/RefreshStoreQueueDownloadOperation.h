#pragma once
// Asks the store again for one download that came from a store download
// queue (the queue of its kind, the range of its transaction alone, for its
// account, without signing in) and writes the fresh item over the download's
// row. Download keys are never logged.

#include "platform/frameworks/storefw/VIOperation.h"

class OBRegistry;

class RefreshStoreQueueDownloadOperation : public VIOperation {
public:
    static Ref<RefreshStoreQueueDownloadOperation> initWithDownloadIdentifier(int64_t downloadID);
    int64_t downloadIdentifier() const noexcept { return _downloadID; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit RefreshStoreQueueDownloadOperation(int64_t downloadID) : _downloadID(downloadID) {}
    bool _refreshDownload(Ref<OBError>* outError);

    const int64_t _downloadID;
};
