#include "platform/net/OBURLSessionAssetDownloadTask.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionDelegate.h"

#include <random>

OB_REGISTERS(OBURLSessionAssetDownloadTask);

Ref<OBURL> OBURLSessionAssetDownloadTask::URL() const { return originalRequest()->URL(); }

Ref<OBURL> OBURLSessionAssetDownloadTask::destinationURL() const { return OBURL::fileURLWithPath(destinationPath()); }

namespace {

OBSel didReceiveDownloadToken() {
    static const OBSel sel = obSel("URLSession:assetDownloadTask:didReceiveDownloadToken:");
    return sel;
}

// A token no other download of this device is likely to have; never 0, which rows read as none.
uint64_t newDownloadToken() {
    std::random_device random;
    uint64_t token = 0;
    while (token == 0) token = (uint64_t(random()) << 32) ^ uint64_t(random());
    return token;
}

}  // namespace

uint64_t OBURLSessionAssetDownloadTask::downloadToken() const { return _downloadToken.load(); }

bool OBURLSessionAssetDownloadTask::responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) {
    bool waits = OBURLSessionDownloadTask::responseArrived(response, failure);
    // A load started again keeps the download's token.
    if (!*failure && _downloadToken.load() == 0) {
        uint64_t token = newDownloadToken();
        _downloadToken.store(token);
        Ref<OBURLSessionAssetDownloadTask> self(this);
        deliver([self, token] { self->deliverToken(token); });
    }
    return waits;
}

// On the delegate queue, before the first write report (which the first body queues after it).
void OBURLSessionAssetDownloadTask::deliverToken(uint64_t token) {
    Ref<OBObject> hold;
    if (auto* d = session()->delegateAnswering<OBURLSessionAssetDownloadDelegate>(didReceiveDownloadToken(), hold))
        d->URLSession_assetDownloadTask_didReceiveDownloadToken(session(), this, token);
}

void OBURLSessionAssetDownloadTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionAssetDownloadTask, OBURLSessionDownloadTask>("OBURLSessionAssetDownloadTask")
        .exposed("URL", &OBURLSessionAssetDownloadTask::URL)
        .exposed("destinationURL", &OBURLSessionAssetDownloadTask::destinationURL)
        .exposed("downloadToken", &OBURLSessionAssetDownloadTask::downloadToken)
        .factory({});
}
