#pragma once
// One load of a session: made suspended, started by resume(), ended once by
// its completion, a failure, a time-out or cancel(). It follows redirects after
// asking the delegate, holds the body back while the delegate decides on a
// response, and keeps its idle and total time-outs on the dispatch clock.
// Data and download tasks decide what becomes of the body.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBURLRequest.h"
#include "platform/dispatch/OBClock.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class OBError;
class OBHTTPURLResponse;
class OBRegistry;
class OBURLRequest;
class OBURLResponse;
class OBURLAuthenticationChallenge;
class OBURLCredential;
class OBURLSession;
struct OBURLTransferResponse;

enum OBURLSessionTaskState : int64_t {
    OBURLSessionTaskStateRunning = 0,
    OBURLSessionTaskStateSuspended = 1,
    OBURLSessionTaskStateCanceling = 2,
    OBURLSessionTaskStateCompleted = 3,
};

inline constexpr float OBURLSessionTaskPriorityLow = 0.25f;
inline constexpr float OBURLSessionTaskPriorityDefault = 0.5f;
inline constexpr float OBURLSessionTaskPriorityHigh = 0.75f;
inline constexpr int64_t OBURLSessionTransferSizeUnknown = -1;

class OBURLSessionTask : public OBObject {
public:
    ~OBURLSessionTask() override;

    uint64_t taskIdentifier() const noexcept { return _taskIdentifier; }
    Ref<OBURLRequest> originalRequest() const;
    // The request of the load now running: after a redirect, the redirected one.
    Ref<OBURLRequest> currentRequest() const;
    Ref<OBURLResponse> response() const;
    OBURLSessionTaskState state() const;
    // Set once the task has completed with a failure.
    Ref<OBError> error() const;
    int64_t countOfBytesReceived() const;
    int64_t countOfBytesSent() const;
    int64_t countOfBytesExpectedToSend() const;
    int64_t countOfBytesExpectedToReceive() const;
    // Under the session's per-host limit, waiting tasks start by it (highest first).
    float priority() const;
    void setPriority(float priority);
    // Bytes a second the body may arrive at; 0 for no limit.
    int64_t bytesPerSecondLimit() const;
    void setBytesPerSecondLimit(int64_t limit);
    // How urgently the bytes are wanted (0 to 1), kept for callers: loads are not ordered by it.
    double loadingPriority() const;
    void setLoadingPriority(double priority);
    std::string taskDescription() const;
    void setTaskDescription(std::string description);

    void resume();
    void suspend();
    // Ends the task with the error "cancelled" (-999) unless it has ended.
    void cancel();

    OBURLSession* session() const noexcept { return _session.get(); }
    // Values a caller keeps with the task under names of its own (any thread).
    OBValue attachedValueForKey(const std::string& key) const;
    void setAttachedValue_forKey(OBValue value, const std::string& key);
    // Ends the task at once with the error (a background session's reconnection and its tests).
    void _endWithError(Ref<OBError> error);

    static void obRegister(OBRegistry&);

protected:
    OBURLSessionTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request);

    // The body of one transfer of the request (its first, a retry): the request's own stream here.
    virtual OBURLRequestBodyStream bodyStreamForTransfer(const Ref<OBURLRequest>& request);

    // What the subclass does with a load, called with _lock held on whatever
    // thread the load runs. A returned error ends the task with it.
    // The response: true makes the body wait until answerDisposition().
    virtual bool responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) = 0;
    virtual Ref<OBError> bodyArrived(const uint8_t* bytes, size_t length) = 0;
    // False holds the transfer back until resumeBody().
    virtual bool wantsBody() { return true; }
    // The task has ended (error null on success): queue the completion.
    virtual void loadEnded(const Ref<OBError>& error) = 0;

    // Allow lets the body go on; cancel ends the task as cancelled.
    void answerDisposition(bool allow);
    // A subclass that held the body back wants it again.
    void resumeBody();
    // Runs the block on the delegate queue after everything queued before it.
    void deliver(std::function<void()> block);
    // On the delegate queue: "URLSession:task:didCompleteWithError:" when the delegate answers it.
    void tellDelegateCompleted(const Ref<OBError>& error);
    bool isFinishedLocked() const noexcept { return _finished; }

    mutable std::mutex _lock;
    Ref<OBURLResponse> _response;

private:
    mutable std::mutex _attachedLock;
    OBDictionary _attached;

private:
    struct Load;
    friend struct Load;
    friend class OBURLSession;

    void startLoadLocked(const Ref<OBURLRequest>& request);
    // Past the session's admission: the delegate may replace the request before it goes.
    void sendRequestLocked(const Ref<OBURLRequest>& request, uint64_t generation);
    void requestAnswered(uint64_t generation, const Ref<OBURLRequest>& chosen);
    void admitted();  // from the session, on a queue of its own
    void releaseHostSlotLocked();
    // A transient failure of a background task is tried again after a growing wait.
    bool shouldRetryLocked(const OBError* error);
    void retryLocked(const Ref<OBError>& error);
    void retryTimerFired();
    void failLocked(const Ref<OBError>& error);
    // A 401 the delegate is asked about; its answer resends with a credential or takes the 401.
    void challengeLocked();
    void challengeAnswered(uint64_t generation, int64_t disposition, const Ref<OBURLCredential>& credential,
                           const Ref<OBHTTPURLResponse>& response, const OBData& body);
    void startTransferLocked(const Ref<OBURLRequest>& request, uint64_t generation);
    void startSchemeLoadLocked(const Ref<OBURLRequest>& request, uint64_t generation);
    bool isCurrentLocked(uint64_t generation) const noexcept { return !_finished && generation == _loadGeneration; }

    // A load's reports; each ignores a load that is no longer current.
    void loadReceivedHTTPResponse(uint64_t generation, const OBURLTransferResponse& response);
    bool loadWantsData(uint64_t generation);
    bool loadReceivedData(uint64_t generation, const uint8_t* bytes, size_t length);
    void loadSentBody(uint64_t generation, int64_t sent, int64_t expected);
    void loadCompleted(uint64_t generation, Ref<OBError> error);
    void schemeLoadAnswered(uint64_t generation, Ref<OBURLResponse> response, const OBData& data, Ref<OBError> error);

    void acceptResponseLocked(const Ref<OBURLResponse>& response);
    bool acceptBodyLocked(const uint8_t* bytes, size_t length);
    void acceptEndLocked(const Ref<OBError>& error);
    void redirectLocked();
    void redirectAnswered(uint64_t generation, const Ref<OBHTTPURLResponse>& response, const OBData& body,
                          const Ref<OBURLRequest>& chosen);
    void redirectAnsweredLocked(uint64_t generation, const Ref<OBHTTPURLResponse>& response, const OBData& body,
                                const Ref<OBURLRequest>& chosen);
    void deliverAsFinalLocked(const Ref<OBHTTPURLResponse>& response, const OBData& body);
    void finishLocked(const Ref<OBError>& error);

    void touchLocked();
    void scheduleIdleTimerLocked(double at);
    void idleTimerFired();
    void resourceTimerFired();

    Ref<OBURLSession> _session;
    uint64_t _taskIdentifier;
    Ref<OBURLRequest> _originalRequest;
    Ref<OBURLRequest> _currentRequest;
    OBURLSessionTaskState _state = OBURLSessionTaskStateSuspended;
    Ref<OBError> _error;
    int64_t _countOfBytesReceived = 0;
    int64_t _countOfBytesSent = 0;
    int64_t _countOfBytesExpectedToSend = 0;
    int64_t _countOfBytesExpectedToReceive = OBURLSessionTransferSizeUnknown;
    float _priority = OBURLSessionTaskPriorityDefault;
    double _loadingPriority = OBURLSessionTaskPriorityDefault;
    std::string _taskDescription;

    bool _started = false;
    bool _finished = false;
    uint64_t _loadGeneration = 0;
    uint64_t _transfer = 0;  // the running HTTP transfer, 0 when none

    Ref<OBHTTPURLResponse> _pendingRedirect;  // a redirect response whose body is still coming
    OBData _redirectBody;
    int _redirectCount = 0;
    bool _awaitingRedirect = false;
    bool _awaitingDisposition = false;
    OBData _heldBody;            // body that came while the disposition was asked
    bool _endDeferred = false;   // the load ended while the disposition was asked
    Ref<OBError> _deferredFailure;  // how it ended then, when it failed
    bool _sendReportQueued = false;
    int64_t _sentSinceReport = 0;

    int64_t _bytesPerSecondLimit = 0;
    std::string _hostSlot;             // the host whose transfer slot this task holds
    bool _waitingForAdmission = false;
    Ref<OBURLRequest> _admittingRequest;
    uint64_t _admittingGeneration = 0;
    bool _awaitingRequest = false;     // the delegate is choosing the request to send
    int _retryCount = 0;
    Ref<OBHTTPURLResponse> _pendingChallenge;     // a 401 whose body is still coming
    Ref<OBURLAuthenticationChallenge> _challenge;  // the one answered with _credential
    Ref<OBURLCredential> _credential;
    int64_t _challengeFailures = 0;
    bool _awaitingChallenge = false;
    OBClock::Token _retryTimer = 0;

    double _idleInterval = 0;
    double _lastActivity = 0;
    OBClock::Token _idleTimer = 0;
    OBClock::Token _resourceTimer = 0;
};
