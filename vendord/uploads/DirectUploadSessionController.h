#pragma once
// Carries out the transfers of the direct upload controller: prepares each
// request (one at a time), runs one upload task per request in a background
// session per configuration, and tells its delegate when a transfer begins,
// moves (at most one report every 0.5 s), finishes, fails or stops. A pause
// or a cancel ends the task; a resume later sends the whole file again.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/net/OBURLSessionDelegate.h"
#include "vendord/uploads/DirectUploadRequest.h"
#include "vendord/uploads/DirectUploadSessionDelegate.h"

#include <vector>

class OBRegistry;
class OBURLRequest;
class OBURLSession;
class OBURLSessionConfiguration;
class VIOperationQueue;

// The names under which a task carries its upload's values.
inline constexpr const char* DirectUploadTaskIdentifierKey = "com.orivane.vendord.upload.id";
inline constexpr const char* DirectUploadTaskResponseKey = "com.orivane.vendord.upload.response";
inline constexpr const char* DirectUploadTaskErrorKey = "com.orivane.vendord.upload.error";
inline constexpr const char* DirectUploadTaskStopReasonKey = "com.orivane.vendord.upload.stop-reason";
inline constexpr const char* DirectUploadTaskBodyKey = "com.orivane.vendord.upload.body";

class DirectUploadSessionController : public OBObject, public OBURLSessionDataDelegate {
public:
    static Ref<DirectUploadSessionController> initWithDispatchQueue(OBDispatchQueue* queue);
    ~DirectUploadSessionController() override;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    void addUploadTasksWithRequests(const std::vector<Ref<DirectUploadRequest>>& requests);
    void cancelUploadTasksWithDatabaseIdentifiers(const std::vector<int64_t>& identifiers);
    void pauseUploadTasksWithDatabaseIdentifiers(const std::vector<int64_t>& identifiers);
    void invalidURLSessions();
    int64_t numberOfTasks() const { return int64_t(_uploadDatabaseIDs.size()); }

    // The URL sessions' calls.
    void URLSession_dataTask_didReceiveResponse_completionHandler(
        OBURLSession* session, OBURLSessionDataTask* task, OBURLResponse* response,
        std::function<void(OBURLSessionResponseDisposition)> completionHandler) override;
    void URLSession_dataTask_didReceiveData(OBURLSession* session, OBURLSessionDataTask* task, const OBData& data) override;
    void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(OBURLSession* session, OBURLSessionTask* task,
                                                                                 int64_t sent, int64_t totalSent,
                                                                                 int64_t totalExpected) override;
    void URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
        OBURLSession* session, OBURLSessionTask* task, OBURLRequest* request,
        std::function<void(Ref<OBURLRequest>)> completionHandler) override;
    void URLSession_task_didCompleteWithError(OBURLSession* session, OBURLSessionTask* task, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    explicit DirectUploadSessionController(OBDispatchQueue* queue);
    void _addUploadTaskWithRequest_configuration_URLRequest(DirectUploadRequest* request, OBURLSessionConfiguration* configuration,
                                                           OBURLRequest* URLRequest);
    void _asyncModifyTasksForDatabaseIDs_stopReason(const std::vector<int64_t>& identifiers, int64_t reason);
    void _failUploadWithDatabaseID_error(int64_t identifier, OBError* error);
    void _cleanupForDatabaseID(int64_t identifier);
    void _flushProgress();
    void _taskDidComplete(int64_t identifier, const Ref<OBURLSessionTask>& task, const Ref<OBError>& error);
    // Runs the block on the shared queue while this controller lives.
    void onQueue(std::function<void(DirectUploadSessionController&)> block);

    OBWeakDelegate<DirectUploadSessionDelegate> _delegate;
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VIOperationQueue> _preparationQueue;
    std::vector<int64_t> _uploadDatabaseIDs;
    std::vector<Ref<OBURLSession>> _sessions;
    std::vector<DirectUploadProgress> _progress;
    Ref<OBDispatchSource> _progressFlushTimer;
};
