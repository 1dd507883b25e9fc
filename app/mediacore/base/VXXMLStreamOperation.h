#pragma once
// An operation that downloads a URL and hands the bytes, while they arrive, to
// the platform's XML parser, whose events go to the caller's parse delegate.
// Three threads take part: a run-loop thread of its own for the stream pair,
// the session's delegate queue for the download, and a global queue for the
// parse. It finishes when the parse returns; a failed download ends the
// document where the bytes stopped.

#include "platform/core/OBData.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/core/OBXMLParser.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBStream.h"
#include "platform/net/OBURLSessionDelegate.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class OBInputStream;
class OBOutputStream;
class OBRegistry;
class OBThread;
class OBURL;
class OBURLSession;
class OBURLSessionDataTask;

class VXXMLStreamOperation : public OBOperation, public OBURLSessionDataDelegate, public OBStreamDelegate {
public:
    // initWithURL:parseDelegate: (the delegate is held weakly)
    static Ref<VXXMLStreamOperation> makeWithURL_parseDelegate(const Ref<OBURL>& url, OBObject* parseDelegate);
    static Ref<VXXMLStreamOperation> operationWithURL_parseDelegate(const Ref<OBURL>& url, OBObject* parseDelegate) {
        return makeWithURL_parseDelegate(url, parseDelegate);
    }
    ~VXXMLStreamOperation() override;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    void _startRunLoop();
    void writeToStream();

    void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData& data) override;
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError*) override;
    // Responses are never cached: the handler gets none.
    void URLSession_dataTask_willCacheResponse_completionHandler(OBURLSession*, OBURLSessionDataTask*, OBObject* proposed,
                                                                 std::function<void(Ref<OBObject>)> completionHandler);
    void stream_handleEvent(OBStream* stream, OBStreamEvent event) override;

    static void obRegister(OBRegistry&);

private:
    VXXMLStreamOperation() = default;
    void impl_start();
    bool impl_isConcurrent() const { return true; }
    bool impl_isExecuting() const { return _isExecuting.load(); }
    bool impl_isFinished() const { return _isFinished.load(); }
    bool impl_isCancelled() const { return _isCancelled.load(); }
    void parse();
    void writeLocked();
    void finishParse();

    std::atomic<bool> _isExecuting{false};
    std::atomic<bool> _isFinished{false};
    std::atomic<bool> _isCancelled{false};
    Ref<OBThread> _runloopThread;
    Ref<OBInputStream> _readStream;
    Ref<OBOutputStream> _writeStream;
    std::mutex _writeLock;  // writeToStream comes from the run-loop thread and the session's queue
    std::string _dataBuffer;
    std::atomic<bool> _finishedDownloadingData{false};
    Ref<OBURL> _url;
    Ref<OBURLSession> _urlSession;
    Ref<OBURLSessionDataTask> _dataTask;
    OBWeakDelegate<OBXMLParserDelegate> _delegate;
};
