#pragma once
// What a session tells its delegate, on the session's delegate queue. Every
// message but the end of a download is optional: the session asks the runtime
// whether the delegate answers it (register the ones you implement) and never
// sends the others. A handler passed with a message may be called on any
// thread, once; the task waits for it.

#include "platform/core/OBData.h"

#include <cstdint>
#include <functional>

class OBError;
class OBHTTPURLResponse;
class OBURL;
class OBURLAuthenticationChallenge;
class OBURLCredential;
class OBURLRequest;
class OBURLResponse;
class OBURLSession;
class OBURLSessionAssetDownloadTask;
class OBURLSessionDataTask;
class OBURLSessionDownloadTask;
class OBURLSessionTask;
template <class T>
class Ref;

enum OBURLSessionResponseDisposition : int64_t {
    OBURLSessionResponseCancel = 0,
    OBURLSessionResponseAllow = 1,
    OBURLSessionResponseBecomeDownload = 2,  // not taken here: answered as allow
    OBURLSessionResponseBecomeStream = 3,    // not taken here: answered as allow
};

class OBURLSessionDelegate {
public:
    virtual ~OBURLSessionDelegate() = default;
    // "URLSession:didBecomeInvalidWithError:": the last message; the session lets go of its delegate.
    virtual void URLSession_didBecomeInvalidWithError(OBURLSession*, OBError*) {}
};

class OBURLSessionTaskDelegate : public virtual OBURLSessionDelegate {
public:
    // "URLSession:task:willPerformHTTPRedirection:newRequest:completionHandler:": answer
    // the request to send (the one given, or another), or null to take the
    // redirect response itself as the task's answer.
    virtual void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBHTTPURLResponse*, OBURLRequest* request,
        std::function<void(Ref<OBURLRequest>)> completionHandler);
    // "URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:"
    virtual void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(OBURLSession*, OBURLSessionTask*,
                                                                                         int64_t, int64_t, int64_t) {}
    // "URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:": before every
    // request a task sends (the first, retries, redirects), the one to send exactly; null cancels.
    virtual void URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler);
    // "URLSession:_willRetryBackgroundDataTask:withError:": a background task's transient failure,
    // before its request goes again.
    virtual void URLSession__willRetryBackgroundDataTask_withError(OBURLSession*, OBURLSessionTask*, OBError*) {}
    // "URLSession:task:didReceiveChallenge:completionHandler:": a server asks for a login (a 401 with
    // Basic or Digest). Answer 0 with a credential to send it (the next 401 comes with one more failure),
    // 1 or 3 to take the 401 as the answer, 2 to cancel the task. Server trust is never asked: a
    // certificate the transfer refused stays refused.
    virtual void URLSession_task_didReceiveChallenge_completionHandler(
        OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge*,
        std::function<void(int64_t disposition, Ref<OBURLCredential> credential)> completionHandler);
    // "URLSession:task:didCompleteWithError:": null on success. An HTTP status is no error.
    virtual void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError*) {}
};

class OBURLSessionDataDelegate : public virtual OBURLSessionTaskDelegate {
public:
    // "URLSession:dataTask:didReceiveResponse:completionHandler:": the body waits for the answer.
    virtual void URLSession_dataTask_didReceiveResponse_completionHandler(
        OBURLSession*, OBURLSessionDataTask*, OBURLResponse*,
        std::function<void(OBURLSessionResponseDisposition)> completionHandler) {
        completionHandler(OBURLSessionResponseAllow);
    }
    // "URLSession:dataTask:didReceiveData:": the body as it arrives, in order.
    virtual void URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask*, const OBData&) {}
};

class OBURLSessionDownloadDelegate : public virtual OBURLSessionTaskDelegate {
public:
    // "URLSession:downloadTask:didFinishDownloadingToURL:": the file is removed
    // when this returns; move or open it here.
    virtual void URLSession_downloadTask_didFinishDownloadingToURL(OBURLSession*, OBURLSessionDownloadTask*,
                                                                   OBURL* location) = 0;
    // "URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:":
    // the expected total is -1 when unknown.
    virtual void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
        OBURLSession*, OBURLSessionDownloadTask*, int64_t, int64_t, int64_t) {}
};

class OBURLSessionAssetDownloadDelegate : public virtual OBURLSessionDownloadDelegate {
public:
    // "URLSession:assetDownloadTask:didReceiveDownloadToken:": the token that names the asset's
    // download, once per task, before its first write report.
    virtual void URLSession_assetDownloadTask_didReceiveDownloadToken(OBURLSession*, OBURLSessionAssetDownloadTask*, uint64_t) {}
};
