#pragma once
// Runs the downloads the downloads database holds: each one that may run is
// prepared (one at a time), takes a slot on the discretionary or
// non-discretionary queue, and becomes a task of a background URL session (one
// session per identifier) or a client's download-handler session. The
// pipeline follows the transfer as the sessions' delegate: it resumes by byte
// range from what the data consumer holds, judges the HTTP status, feeds the
// consumer and reports progress at most twice a second. Its state lives on the
// database's queue: every entry point is called there, and the sessions'
// callbacks pass their work there.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLSessionDelegate.h"
#include "vendord/downloads/database/DownloadsChangeset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ApplicationHandle;
class DownloadsDatabase;
class DownloadsSession;
class DownloadsTransaction;
class FinishDownloadOperation;
class FinishDownloadResponse;
class OBDispatchSource;
class OBError;
class OBRegistry;
class OBURLSession;
class OBURLSessionTask;
class PerformDownloadOperation;
class PipelineDownloadTaskState;
class PrepareDownloadOperation;
class PrepareDownloadResponse;
class VIOperation;
class VIOperationQueue;
class VSOperationProgress;
class VSSQLitePredicate;

inline constexpr std::string_view DownloadPipelineKeepAliveAssertion = "com.orivane.vendord.DownloadPipeline";
inline constexpr std::string_view DownloadPipelineHoldTransfersKey = "HoldDownloadTransfers";
inline constexpr std::string_view VSEventNameDownloadStart = "VSEventNameDownloadStart";
inline constexpr std::string_view VSEventNameDownloadStop = "VSEventNameDownloadStop";
// The seconds a server asked to wait ("Retry-After", clamped to 0…3600) beside its text.
inline constexpr std::string_view DownloadPipelineErrorKeyRetryAfterSeconds = "DownloadPipelineErrorKeyRetryAfterSeconds";

enum DownloadPipelineStopReason : int64_t {
    DownloadPipelineStopReasonEnded = 0,   // finished, canceled or removed
    DownloadPipelineStopReasonPaused = 1,
};

class DownloadPipeline : public OBObject, public OBURLSessionDataDelegate, public OBURLSessionAssetDownloadDelegate {
public:
    static constexpr size_t kMaximumURLSessions = 64;
    static constexpr double kProgressCommitInterval = 0.5;
    static constexpr double kReconnectDelay = 10;
    static constexpr double kMaximumRetryAfter = 3600;
    // Room a transfer leaves free below the downloads folder, so a download's end can still be written.
    static constexpr uint64_t kDiskSpaceReserve = 1 << 20;
    // How often downloads that found no room look for it again (also whenever the device's conditions change).
    static constexpr double kSpaceRetryInterval = 30;
    // The free space is measured again after this many bytes written (and whenever the estimate says no room).
    static constexpr uint64_t kSpaceMeasureStride = 256 << 10;

    // Made by the database it serves, which keeps it for its life; it holds the database weakly.
    static Ref<DownloadPipeline> initWithDownloadsDatabase(DownloadsDatabase* database);
    ~DownloadPipeline() override;

    // Off (the default), the entry points only record their calls: databases of tests and tools
    // transfer nothing. The daemon turns it on at start unless its defaults hold transfers.
    static void setTransfersEnabled(bool enabled);
    static bool transfersEnabled();
    // "HoldDownloadTransfers" in the daemon's defaults ("com.orivane.vendord"): downloads stay queued.
    static bool daemonHoldsTransfers();

    // How a challenge is offered to the download's client handler: an operation (the controller's
    // `DownloadHandlerAuthenticationOperation`, installed from above this folder) made from the handler
    // session's values and the challenge, whose output is the session's end state and a credential.
    using HandlerAuthenticationOutput = std::function<void(int64_t state, Ref<OBObject> credential)>;
    using HandlerAuthenticationFactory = std::function<Ref<VIOperation>(const OBDictionary& sessionValues, OBObject* challenge,
                                                                        HandlerAuthenticationOutput output)>;
    static void setHandlerAuthenticationOperationFactory(HandlerAuthenticationFactory factory);
    // How an expired download's URLs are refreshed from the store: an operation made for the download, whose
    // output is its result (0 failed with the error, 1 cancel, 2 recovered: prepare it again). The in-app and
    // store-extras side installs it; without one, a transfer the store refused takes the failure path.
    using RecoveryOutput = std::function<void(int64_t result, Ref<OBError> error)>;
    using RecoveryFactory = std::function<Ref<VIOperation>(int64_t downloadID, DownloadsSession* session, RecoveryOutput output)>;
    static void setExpiredDownloadRecoveryOperationFactory(RecoveryFactory factory);

    // The database's entry points, on its queue.
    void addDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    // The downloads whose transfer task it cancelled to start them again.
    DownloadIDOrderedSet restartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids);
    void stopDownloadsWithIdentifiers_reason(const DownloadIDOrderedSet& ids, int64_t reason);
    void prioritizeDownloadWithIdentifier(int64_t downloadID);
    void reconnectWithURLSessionTasks();
    void updateAfterSessionsChanged(const OBValue& sessions);

    // From the perform operation, on its thread.
    void _performDownloadOperation(PerformDownloadOperation* operation);
    // Processing, on the database queue: the download's finish operation takes its task state's place and runs
    // on the processing queue at background priority, keeping the daemon alive. The finishing work makes and
    // answers it; until then its end only lets its work go.
    void _queueFinishOperation_withTaskState(VIOperation* operation, PipelineDownloadTaskState* state);
    // Processing a transferred download: its transfer progress complete, an application's on-demand resources
    // waited for, then its finish operation (given to the setup block first) queued in the task state's place.
    using FinishSetupBlock = std::function<void(FinishDownloadOperation*)>;
    void _procezuDadorizaWithTaskState_databaseSession_setupBlock(PipelineDownloadTaskState* state, DownloadsSession* session,
                                                                   FinishSetupBlock setup);
    void _queueFinishDownloadWithtaskState_databaseSession_setupBlock(PipelineDownloadTaskState* state, DownloadsSession* session,
                                                                       FinishSetupBlock setup);
    // The finish operation's answer (0 to 7), acted on in a write transaction of its own.
    void _finishDownloadWithOperation_response(FinishDownloadOperation* operation, FinishDownloadResponse* response);

    // What the pipeline holds now (tests, logs): downloads being prepared, and downloads with work.
    DownloadIDOrderedSet preparationDownloadIDs() const;
    std::vector<int64_t> downloadIDsWithTasks() const;
    // The downloads that wait for room on the disk, on the database's queue.
    DownloadIDOrderedSet downloadIDsWaitingForSpace() const { return _downloadsWaitingForSpace; }
    size_t URLSessionCount() const;
    // Ends every task of its sessions as a lost transfer service does (-997).
    void _disconnectAllTasksForTesting();
    // The priority of the download's transfer task, none without one.
    std::optional<float> taskPriorityForDownloadID(int64_t downloadID) const;
    bool holdingKeepAliveAssertion() const noexcept { return _holdingKeepAliveAssertion; }
    VIOperationQueue* discretionaryDownloadOperationQueue() const noexcept { return _discretionaryDownloadOperationQueue.get(); }
    VIOperationQueue* nonDiscretionaryDownloadOperationQueue() const noexcept { return _nonDiscretionaryDownloadOperationQueue.get(); }

    // The URL sessions' delegate, on their delegate queues.
    void URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
        OBURLSession* session, OBURLSessionTask* task, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler) override;
    void URLSession_dataTask_didReceiveResponse_completionHandler(OBURLSession* session, OBURLSessionDataTask* task, OBURLResponse* response,
                                                                 std::function<void(OBURLSessionResponseDisposition)> completionHandler) override;
    void URLSession_dataTask_didReceiveData(OBURLSession* session, OBURLSessionDataTask* task, const OBData& data) override;
    void URLSession__willRetryBackgroundDataTask_withError(OBURLSession* session, OBURLSessionTask* task, OBError* error) override;
    void URLSession_task_didCompleteWithError(OBURLSession* session, OBURLSessionTask* task, OBError* error) override;
    void URLSession_task_didReceiveChallenge_completionHandler(OBURLSession* session, OBURLSessionTask* task, OBURLAuthenticationChallenge* challenge,
                                                               std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler) override;
    // Streamed media (the audio-visual session's asset tasks): the token naming the download, the
    // bytes written so far; the file is already at its destination when the task ends.
    void URLSession_assetDownloadTask_didReceiveDownloadToken(OBURLSession* session, OBURLSessionAssetDownloadTask* task, uint64_t token) override;
    void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(OBURLSession* session, OBURLSessionDownloadTask* task,
                                                                                         int64_t written, int64_t totalWritten,
                                                                                         int64_t totalExpected) override;
    void URLSession_downloadTask_didFinishDownloadingToURL(OBURLSession*, OBURLSessionDownloadTask*, OBURL*) override {}
    // The challenge operations' queue, one wide, made on first use.
    VIOperationQueue* _authenticationChallengeQueue();
    // A client certificate: the platform's handling; anything else: one password dialog (cancel when dismissed).
    void _performDefaultHandlingForAuthenticationChallenge_completionHandler(OBURLAuthenticationChallenge* challenge,
                                                                           std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler);

    // An application download's handle (transaction id, download id, bundle id), none for another kind
    // or without a bundle or transaction id; its bundle id; the workspace asked to download, pause or
    // resume its on-demand resources. On the database queue, in a transaction.
    Ref<ApplicationHandle> _applicationHandleForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session);
    std::optional<std::string> _applicationBundleIdentifierForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session);
    void _downloadOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session);
    void _pauseOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session);
    void _resumeOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session);

    // The error a failing HTTP status gives (403: the URL loading domain's -1102, else VSErrorDomain 3),
    // with the status, the download queue token and "Retry-After" (its text, and its seconds clamped).
    static Ref<OBError> errorForHTTPResponse(const OBHTTPURLResponse* response);
    // "Retry-After" as seconds or an HTTP date, clamped to 0…3600; none when it is neither.
    static std::optional<double> retryAfterSeconds(std::string_view value, double now);

    static void obRegister(OBRegistry&);

private:
    // What works on a download now: a URL-session task, a handler session or an operation.
    struct Work {
        Ref<OBObject> object;
        Ref<PipelineDownloadTaskState> state;
        bool isOperation = false;
        std::string sessionIdentifier;  // of a task
    };

    explicit DownloadPipeline(DownloadsDatabase* database);
    Ref<DownloadsDatabase> database() const;
    void _prepareDownloadsMatchingPredicate(Ref<VSSQLitePredicate> predicate, bool ignoreDownloadHandlers, bool filtersExistingTasks);
    // Queues the walks' next downloads while fewer than a page of preparations wait. On the database's queue.
    void _continuePreparationWalks();
    void _finishPreparation(PrepareDownloadOperation* operation, PrepareDownloadResponse* response);
    Ref<OBURLSession> _sessionForResponse(const PrepareDownloadResponse* response);
    void _invalidateOldestIdleSession();
    void _performInTransaction(DownloadsTransaction* transaction, PerformDownloadOperation* operation, PrepareDownloadResponse* response,
                               OBURLSessionTask* task, Ref<OBObject>* handlerSession);
    void _applyPrepareResult(DownloadsTransaction* transaction, PrepareDownloadResponse* response);
    void _reloadKeepAliveAssertion();
    bool _downloadIsForLegacyClientWithIdentifier(int64_t downloadID) const;
    Work* _workForObject(const OBObject* object);
    Work* _workForTask(const OBURLSessionTask* task);
    void _removeWork(const OBObject* object);
    // Queues a write transaction that runs the body with the task's work, when it still has some.
    void _modifyAsyncForWorkOfTask(OBURLSessionTask* task, std::function<void(DownloadPipeline*, Work*, DownloadsTransaction*)> body);

    void _setDownloadPhase_forDownloadIdentifier_databaseTransaction(std::string_view phase, int64_t downloadID, DownloadsTransaction* transaction);
    void _failDownloadWithIdentifier_error_transaction(int64_t downloadID, const Ref<OBError>& error, DownloadsTransaction* transaction);
    void _logDownloadEvent_forTaskWithState_session(std::string_view name, const PipelineDownloadTaskState* state, DownloadsSession* session);
    OBDictionary _downloadSessionPropertyValuesWithPhase_taskState_databaseSession(const std::optional<std::string>& phase,
                                                                                 const PipelineDownloadTaskState* state,
                                                                                 DownloadsSession* session);
    void _taskDidComplete(DownloadsTransaction* transaction, OBURLSessionTask* task, const Ref<OBError>& error, bool succeeded);
    // A failed transfer, in the order tried: a local cache server's failure, the streaming fall-back, an expired
    // download's recovery, a lost transfer service; else the download fails.
    void _taskDidFail(DownloadsTransaction* transaction, OBURLSessionTask* task, PipelineDownloadTaskState* state, const Ref<OBError>& error);
    void _procezuDadorizaFailureWithTaskState_cancelReason(PipelineDownloadTaskState* state, int64_t reason, DownloadsSession* session);
    bool _attemptRecoveryForDownloadWithTaskState_databaseSession(PipelineDownloadTaskState* state, DownloadsSession* session);
    void _finishRecoveryWithOperation_response(const OBObject* operation, int64_t result, const Ref<OBError>& error);
    void _scheduleReconnect();
    // A download whose transfer found no room, or whose end could not be written: tried again (reset when it
    // failed, prepared again when its end went unwritten) once more than the reserve is free, looked at every
    // kSpaceRetryInterval and whenever the device's conditions change. On the database's queue.
    void _waitForSpaceWithDownloadIdentifier(int64_t downloadID);
    // Whether the bytes leave the reserve free below the downloads folder; counts them as written. Any thread.
    bool _leavesReserveAfterWriting(uint64_t length);
    void _retryDownloadsWaitingForSpace();
    void _applyFinishResponse(DownloadsTransaction* transaction, PipelineDownloadTaskState* state, FinishDownloadResponse* response);
    // An automatic update ended: the installed-updates bulletin once no other automatic update runs.
    void _postUpdateBulletinIfNeededAfterAutomaticType(int64_t automaticType);
    // A handler session's end.
    void _updateAfterSessionChanged(OBObject* session, DownloadIDOrderedSet* readd);
    void _disavowDownloadHandlerSession_withTaskState(OBObject* session, PipelineDownloadTaskState* state);
    void _releaseDownloadHandlerSession_withTaskState(OBObject* session, PipelineDownloadTaskState* state);
    void _processWithSetup(PipelineDownloadTaskState* state, FinishSetupBlock setup);
    void _setMediaAssetValues(DownloadsSession* session, const PipelineDownloadTaskState* state, OBDictionary values);

    // On the database queue: the task's transfer progress from bytes (and a consumer's own fraction, when above 0).
    void _setTransferProgressOfTask(OBURLSessionTask* task, int64_t written, int64_t expected, std::optional<double> fraction);
    // One line of the installer's transaction log for the download's install transaction (step 0); off its queue.
    void _logInstallStep_forDownloadIdentifier_success(std::string_view description, int64_t downloadID, bool success);
    void _askWorkspaceForOnDemandResources(std::string_view selector, int64_t downloadID, DownloadsSession* session);
    // Who hears of a committed download's progress besides the external state: by its kind, the in-app
    // queue or the application's placeholder, and the download controller's clients.
    void _publishProgressOfDownload(int64_t downloadID, const VSOperationProgress* progress, DownloadsTransaction* transaction);
    void _markDirty(PipelineDownloadTaskState* state, bool startTimer);
    void _startProgressTimer();
    void _commitProgressTimer();

    Weak<DownloadsDatabase> _database;
    Ref<VIOperationQueue> _backgroundOperationQueue;
    Ref<VIOperationQueue> _preparationOperationQueue;
    Ref<VIOperationQueue> _processingOperationQueue;
    Ref<VIOperationQueue> _discretionaryDownloadOperationQueue;
    Ref<VIOperationQueue> _nonDiscretionaryDownloadOperationQueue;

    // On the database's queue only.
    std::map<const OBObject*, Work> _taskStates;
    std::set<Ref<PipelineDownloadTaskState>> _dirtyTaskStates;
    DownloadIDOrderedSet _preparationDownloadIDs;
    std::map<int64_t, Ref<PrepareDownloadOperation>> _preparationOperations;
    // The downloads a preparation walk selected (their ids in queue order) and has yet to queue: at most a page
    // of preparations waits at a time, so a queue of any length costs its ids, not an operation each.
    struct PreparationWalk {
        Ref<VSSQLitePredicate> predicate;
        bool ignoresDownloadHandlers = false;
        bool filtersExistingTasks = false;
        std::vector<int64_t> ids;
        size_t next = 0;
    };
    std::deque<PreparationWalk> _preparationWalks;
    struct Session {
        Ref<OBURLSession> session;
        uint64_t lastUse = 0;
    };
    std::map<std::string, Session> _urlSessions;
    uint64_t _sessionUses = 0;
    Ref<OBDispatchSource> _progressTimer;
    Ref<OBDispatchSource> _reconnectTimer;
    DownloadIDOrderedSet _downloadsWaitingForSpace;
    Ref<OBDispatchSource> _spaceTimer;
    int _spaceNotifyToken = -1;
    // The free space last measured and what transfers wrote since, under the lock.
    std::mutex _spaceLock;
    bool _spaceMeasured = false;
    uint64_t _spaceFree = 0;
    uint64_t _spaceWrittenSince = 0;
    bool _holdingKeepAliveAssertion = false;
    std::mutex _authenticationQueueLock;
    Ref<VIOperationQueue> _authenticationQueue;

    // Written by the perform step, read by the task's end on the delegate queue.
    std::mutex _operationsLock;
    std::map<const OBURLSessionTask*, Ref<PerformDownloadOperation>> _downloadOperationsByTask;
};
