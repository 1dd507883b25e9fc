/*
 * run() blocks its thread on one authentication exchange while the manager's observer call brings
 * the result in from another queue. _openSession records a session ID,
 * downloadHandlerManager_sessionsDidChange matches reported sessions against it and stores the
 * outcome, and _setState wakes the waiting loop. _stateLock guards the session ID, state,
 * credential and output block, which both sides touch. The ID must be recorded before the session
 * is begun, because a change that arrives while no ID is recorded is dropped.
 */
#include "vendord/downloads/controller/DownloadHandlerAuthenticationOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSApplicationLauncher.h"
#include "vendord/downloads/controller/DownloadHandlerManager.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/frame/TilehomeUtility.h"

#include <optional>

OB_REGISTERS(DownloadHandlerAuthenticationOperation);

namespace {

constexpr const char* kClassName = "DownloadHandlerAuthenticationOperation";
// The background task a handler runs while it answers.
constexpr int kBackgroundTaskReason = 10;

}  // namespace

Ref<DownloadHandlerAuthenticationOperation> DownloadHandlerAuthenticationOperation::initWithSessionProperties(const DownloadSessionProperties* properties) {
    return initWithSessionProperties_manager(properties, DownloadHandlerManager::handlerManager());
}

Ref<DownloadHandlerAuthenticationOperation> DownloadHandlerAuthenticationOperation::initWithSessionProperties_manager(
    const DownloadSessionProperties* properties, DownloadHandlerManager* manager) {
    Ref<DownloadHandlerAuthenticationOperation> operation = adopt(new DownloadHandlerAuthenticationOperation());
    // The operation works on its own copy, so later changes to the caller's object don't alter
    // which session it opens. Null properties are kept as null, and the manager then opens no
    // session for them.
    operation->_properties = properties ? properties->copy() : nullptr;
    operation->_manager = manager;
    return operation;
}

DownloadHandlerAuthenticationOperation::DownloadHandlerAuthenticationOperation()
    : _semaphore(OBDispatchSemaphore::make(0)), _cancelled(OBDispatchSemaphore::make(0)) {}
DownloadHandlerAuthenticationOperation::~DownloadHandlerAuthenticationOperation() = default;

Ref<DownloadSessionProperties> DownloadHandlerAuthenticationOperation::sessionProperties() const {
    return _properties ? _properties->copy() : nullptr;
}

int64_t DownloadHandlerAuthenticationOperation::downloadSessionState() const {
    std::lock_guard guard(_stateLock);
    return _state;
}

Ref<OBObject> DownloadHandlerAuthenticationOperation::URLCredential() const {
    std::lock_guard guard(_stateLock);
    return _credential;
}

void DownloadHandlerAuthenticationOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_stateLock);
    _outputBlock = std::move(block);
}

int64_t DownloadHandlerAuthenticationOperation::_sessionID() const {
    std::lock_guard guard(_stateLock);
    return _session;
}

void DownloadHandlerAuthenticationOperation::_setState(int64_t state) {
    {
        std::lock_guard guard(_stateLock);
        // An unchanged state gives no signal, so a report about a session that is still active
        // doesn't wake run(). The lock is released before the signal, so the woken thread can take
        // it at once.
        if (_state == state) return;
        _state = state;
    }
    _semaphore->signal();
}

// Waits on the dispatch clock; a cancel cuts it short.
void DownloadHandlerAuthenticationOperation::_sleep(double seconds) {
    // A wait result of 0 means the semaphore was signalled, not timed out. The signal is put back
    // so that a later _sleep also returns at once.
    if (!isCancelled() && _cancelled->wait(obDispatchTimeAfterSeconds(seconds)) == 0) _cancelled->signal();
}

bool DownloadHandlerAuthenticationOperation::_openSession() {
    Ref<DownloadHandlerSession> session = _manager->openSessionWithProperties(_properties.get());
    // The launch is tried just once per call and needs a client identifier. After it the code
    // waits kReopenDelay, 10 seconds, for the handler to register, then asks the manager a second
    // time. If that fails too, the recorded session ID becomes 0.
    if (!session && _properties && !_properties->clientIdentifier().empty() && !isCancelled()) {
        Ref<OBError> error;
        bool launched = TilehomeUtility::sharedInstance()->launchApplicationWithIdentifier_options_error(
            _properties->clientIdentifier(), OBDictionary{{std::string(PSOpenApplicationOptionActivateSuspended), true}}, &error);
        if (launched) {
            VSDebugLog(2, "%@: Launched download handler: %@", kClassName, _properties->clientIdentifier());
            _sleep(kReopenDelay);
            if (!isCancelled()) session = _manager->openSessionWithProperties(_properties.get());
        }
    }
    std::lock_guard guard(_stateLock);
    _session = session ? session->sessionID() : 0;
    return bool(session);
}

void DownloadHandlerAuthenticationOperation::run() {
    // Registration is queued on the manager's serial state queue ahead of the open and begin calls
    // below, so the observer is in place before the handler can answer.
    _manager->addHandlerObserver(this);
    std::optional<std::string> backgroundTask;
    int64_t taskSession = 0;
    for (;;) {
        if (!_openSession()) {
            VSDebugLog(3, "%@: No session for properties: %@", kClassName, _properties ? _properties->description() : std::string());
            std::lock_guard guard(_stateLock);
            _state = DownloadHandlerSessionStateReleased;
            break;
        }
        taskSession = _sessionID();
        Weak<DownloadHandlerAuthenticationOperation> weak(this);
        // The expiration block holds a weak reference, so a background task that outlives the
        // operation doesn't keep it alive.
        backgroundTask = _manager->beginBackgroundTaskForSessionWithID_reason_expirationBlock(taskSession, kBackgroundTaskReason, [weak] {
            if (auto strong = weak.lock()) strong->cancel();
        });
        _manager->beginSessionWithID(taskSession);
        while (downloadSessionState() == DownloadHandlerSessionStateActive && !isCancelled()) _semaphore->wait(OBDispatchTimeForever);
        // Disconnected is the one state that leads to another round. Finished, Failed,
        // CredentialSupplied and the other end states leave the loop and go to the output block.
        if (downloadSessionState() != DownloadHandlerSessionStateDisconnected || isCancelled()) break;
        if (backgroundTask) _manager->endBackgroundTaskForSessionWithID_identifier(taskSession, *backgroundTask);
        backgroundTask.reset();
        {
            // The next session starts from scratch, so its own end wakes us again.
            std::lock_guard guard(_stateLock);
            _session = 0;
            _state = DownloadHandlerSessionStateActive;
        }
        _sleep(kReopenDelay);
        if (isCancelled()) break;
    }
    OutputBlock block;
    int64_t state;
    Ref<OBObject> credential;
    {
        std::lock_guard guard(_stateLock);
        // Taking the block out under the lock makes it run at most once. It is called after the
        // lock is released, because the mutex isn't recursive and the block may call getters that
        // lock it.
        block = std::exchange(_outputBlock, nullptr);
        state = _state;
        credential = _credential;
    }
    if (block) block(state, credential.get());
    if (backgroundTask) _manager->endBackgroundTaskForSessionWithID_identifier(taskSession, *backgroundTask);
    _manager->removeHandlerObserver(this);
}

void DownloadHandlerAuthenticationOperation::downloadHandlerManager_sessionsDidChange(OBObject*, const OBValue& sessions) {
    int64_t recorded = _sessionID();
    if (!recorded || !sessions.isArray()) return;
    for (const OBValue& value : sessions.array()) {
        auto session = value.objectAs<DownloadHandlerSession>();
        if (!session || session->sessionID() != recorded) continue;
        setError(session->error());
        if (session->sessionState() != DownloadHandlerSessionStateFailed) setSuccess(true);
        {
            std::lock_guard guard(_stateLock);
            _credential = session->URLCredential();
        }
        // The state goes last because it wakes run(), which reads the credential straight away.
        // Setting it earlier could hand the output block a final state with no credential.
        _setState(session->sessionState());
        return;
    }
}

// Both semaphores are signalled because run() may be in either wait: _cancelled ends a reopen
// delay, _semaphore ends the wait for an answer. A recorded ID of 0 means there is no session to
// cancel.
void DownloadHandlerAuthenticationOperation::cancelRunningWork() {
    if (int64_t session = _sessionID()) _manager->cancelSessionWithID(session);
    _cancelled->signal();
    _semaphore->signal();
}

// The manager delivers session changes by selector and skips observers that don't respond to it,
// so this string must match the one the manager sends.
void DownloadHandlerAuthenticationOperation::obRegister(OBRegistry& r) {
    r.def<DownloadHandlerAuthenticationOperation, VIOperation>("DownloadHandlerAuthenticationOperation")
        .exposed("downloadSessionState", &DownloadHandlerAuthenticationOperation::downloadSessionState)
        .exposed("downloadHandlerManager:sessionsDidChange:", &DownloadHandlerAuthenticationOperation::downloadHandlerManager_sessionsDidChange);
}
