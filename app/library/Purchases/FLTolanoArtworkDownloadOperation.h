#pragma once
// One artwork download: a data task on the shared artwork session for one
// address. The operation is concurrent (it finishes on its own, after start
// has returned) and never reports executing. Only http and https addresses are
// fetched: the addresses come from the server, and anything else finishes at
// once with an unsupported-URL error and no request.

#include "platform/core/OBData.h"
#include "platform/dispatch/OBOperation.h"

#include <functional>
#include <mutex>

class OBError;
class OBOperationQueue;
class OBRegistry;
class OBURL;
class OBURLResponse;

class FLTolanoArtworkDownloadOperation : public OBOperation {
public:
    static Ref<FLTolanoArtworkDownloadOperation> make();
    // A shared queue made once; nothing here uses it.
    static OBOperationQueue* handlerQueue();

    Ref<OBURL> artworkURL() const;
    void setArtworkURL(Ref<OBURL> url);
    OBData data() const;
    Ref<OBURLResponse> response() const;
    Ref<OBError> error() const;

    // Runs once the download ended (not for an operation cancelled before it
    // started), on the session's callback thread, before the operation reports
    // itself finished: so whatever follows it on a serial queue sees its outcome.
    void setDownloadCompletion(std::function<void(FLTolanoArtworkDownloadOperation*)> completion);

    static void obRegister(OBRegistry&);

private:
    FLTolanoArtworkDownloadOperation() = default;
    void impl_start();
    bool impl_isConcurrent() const { return true; }
    bool impl_isExecuting() const { return false; }
    bool impl_isFinished() const;
    void finishWith(const OBData& data, OBURLResponse* response, OBError* error);
    void markFinished();

    mutable std::mutex _lock;
    bool _isFinished = false;
    Ref<OBURL> _artworkURL;
    OBData _data;
    Ref<OBURLResponse> _response;
    Ref<OBError> _error;
    std::function<void(FLTolanoArtworkDownloadOperation*)> _completion;
};
