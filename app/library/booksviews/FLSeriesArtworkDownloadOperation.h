#pragma once
// One series cover: the publishing service's product profile of a store ID gives the address of a
// 300 × 300 cover, whose bytes come over a session with the shared artwork session's configuration.
// Concurrent: it finishes when its work ends, not when start returns. A download is bounded: only
// http and https addresses are fetched, at most 8 MiB are taken (a longer body, or an error status,
// ends the transfer and leaves no data).

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSessionDelegate.h"

#include <functional>
#include <mutex>
#include <string>

class DXUserPublishing;
class DXUserPublishingProductProfile;
class OBError;
class OBURL;
class OBURLResponse;
class OBURLSession;

class FLSeriesArtworkDownloadOperation : public OBOperation, public OBURLSessionDataDelegate {
public:
    static constexpr size_t kMaximumBytes = 8u << 20;

    static Ref<FLSeriesArtworkDownloadOperation> make() { return adopt(new FLSeriesArtworkDownloadOperation()); }

    std::string storeID() const;
    void setStoreID(std::string storeID);
    OBData data() const;
    void setData(OBData data);
    Ref<OBURLResponse> response() const;
    void setResponse(Ref<OBURLResponse> response);
    Ref<OBError> error() const;
    void setError(Ref<OBError> error);
    // Runs once the work ended (not for an operation cancelled before it started), before the operation
    // reports itself finished, so whatever follows it on a serial queue sees the outcome.
    void setDownloadCompletion(std::function<void(FLSeriesArtworkDownloadOperation*)> completion);
    // The service asked for the profile; the shared one when none is set.
    void setUserPublishing(Ref<DXUserPublishing> publishing);

    void URLSession_dataTask_didReceiveResponse_completionHandler(OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response,
                                                                  std::function<void(OBURLSessionResponseDisposition)> completion) override;
    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) override;
    void URLSession_task_didCompleteWithError(OBURLSession* session, OBURLSessionTask*, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    FLSeriesArtworkDownloadOperation() = default;
    void impl_start();
    bool impl_isConcurrent() const { return true; }
    bool impl_isFinished() const;
    void profileArrived(const Ref<DXUserPublishingProductProfile>& profile, Ref<OBError> error);
    void download(const Ref<OBURL>& url);
    void finishWith(OBData data, Ref<OBURLResponse> response, Ref<OBError> error, bool ran = true);

    mutable std::mutex _lock;
    bool _isFinished = false;
    std::string _storeID;
    Ref<DXUserPublishing> _publishing;
    OBData _data;
    Ref<OBURLResponse> _response;
    Ref<OBError> _error;
    // The body as it arrives, and whether it was refused (too long, an error status).
    std::function<void(FLSeriesArtworkDownloadOperation*)> _completion;
    OBData _received;
    bool _refused = false;
};
