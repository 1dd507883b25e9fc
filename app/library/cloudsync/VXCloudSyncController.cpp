/*
 * Takes key-value transactions from callers, hops onto one serial queue and carries each through
 * checks, a request, the service's answer and a merge. queueTransaction admits or rejects; the
 * front of _pendingTransactions becomes _currentTransaction and stays in the list until
 * removeTransaction drops it. Callbacks hop back to the queue, where an answer for a transaction
 * no longer current is dropped. handleOutput picks between merge, re-send, back-off and failure.
 * failTransaction only reports and does not remove: the resolution that follows retries or
 * cancels, and that lets the next transaction start.
 */
#include "app/library/cloudsync/VXCloudSyncController.h"

#include "app/library/cloudsync/VXCloudSyncStoreURLOperation.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <algorithm>
#include <condition_variable>

OB_REGISTERS(VXCloudSyncController);

namespace {

constexpr const char* kQueueLabel = "com.orivane.VXCloudSyncController";
constexpr const char* kOperationQueueName = "com.orivane.VXCloudSyncQueue";
constexpr int64_t kKillSwitchHTTPStatus = 511;
// The store framework's codes of a sign-in the user cancelled, and of wrong credentials.
constexpr int64_t kSignInCancelledCode = 16;
constexpr int64_t kWrongCredentialsCode = 5;
constexpr double kValidationBackOff = 60;
constexpr double kGenericErrorBackOff = 10;
constexpr double kIdleAnswerWait = 0.25;

bool isWebAddress(const OBURL* url) {
    std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    return scheme && (*scheme == "http" || *scheme == "https");
}

// Compares by text, so a new object for the same address is no change. Two nulls are equal; a null
// against a URL is a change.
bool sameURL(const OBURL* a, const OBURL* b) {
    if (!a || !b) return a == b;
    return a->absoluteString() == b->absoluteString();
}

// Delegate methods are optional: null comes back when there is no delegate, when it does not
// answer the selector, or when it is not of the delegate type. The result is a raw pointer, so the
// caller has to keep its Ref to the delegate while using it.
VXCloudSyncControllerDelegate* delegateAnswering(OBObject* delegate, std::string_view selector) {
    if (!delegate || !obRespondsToSelector(delegate, obSel(selector))) return nullptr;
    return dynamic_cast<VXCloudSyncControllerDelegate*>(delegate);
}

}  // namespace

VXCloudSyncController::VXCloudSyncController()
    : _authenticationController(VXCloudSyncStoreAuthenticationController::make()),
      _clampsController(VXCloudSyncClampsController::make()),
      _queue(obDispatchQueueCreate(kQueueLabel, OBDispatchQueueSerial)),
      _operationQueue(OBOperationQueue::make()) {
    _operationQueue->setName(kOperationQueueName);
    _operationQueue->setMaxConcurrentOperationCount(1);
}

Ref<VXCloudSyncController> VXCloudSyncController::make() { return adopt(new VXCloudSyncController()); }

VXCloudSyncController::~VXCloudSyncController() { _operationQueue->cancelAllOperations(); }

// --- Properties ---------------------------------------------------------------------------------------

Ref<OBURL> VXCloudSyncController::defaultGetURL() const {
    std::lock_guard g(_propertyLock);
    return _defaultGetURL;
}

Ref<OBURL> VXCloudSyncController::defaultSetURL() const {
    std::lock_guard g(_propertyLock);
    return _defaultSetURL;
}

std::string VXCloudSyncController::defaultDomain() const {
    std::lock_guard g(_propertyLock);
    return _defaultDomain;
}

void VXCloudSyncController::setDefaultGetURL(Ref<OBURL> url) {
    // The lock is released before urlsOrDomainChanged, which calls the getters: they take the same
    // non-recursive mutex and would deadlock if it were still held.
    bool changed;
    {
        std::lock_guard g(_propertyLock);
        changed = !sameURL(_defaultGetURL.get(), url.get());
        _defaultGetURL = std::move(url);
    }
    if (changed) urlsOrDomainChanged();
}

void VXCloudSyncController::setDefaultSetURL(Ref<OBURL> url) {
    bool changed;
    {
        std::lock_guard g(_propertyLock);
        changed = !sameURL(_defaultSetURL.get(), url.get());
        _defaultSetURL = std::move(url);
    }
    if (changed) urlsOrDomainChanged();
}

void VXCloudSyncController::setDefaultDomain(std::string domain) {
    bool changed;
    {
        std::lock_guard g(_propertyLock);
        changed = _defaultDomain != domain;
        _defaultDomain = std::move(domain);
    }
    if (changed) urlsOrDomainChanged();
}

// A new service, or a new place in it: what the old one ordered no longer holds.
void VXCloudSyncController::urlsOrDomainChanged() {
    // While the three defaults are still being filled in one by one nothing is reset; once all are
    // set, a change to one of them clears the clamps.
    if (!defaultGetURL() || !defaultSetURL() || defaultDomain().empty()) return;
    reset();
}

void VXCloudSyncController::setEnabled(bool enabled) {
    // The flag flips at once for readers on other threads, while starting or cancelling waits its
    // turn on the queue. Setting the value it already has does nothing.
    if (_enabled.exchange(enabled) == enabled) return;
    Ref<VXCloudSyncController> self(this);
    performBlock([self, enabled] {
        if (enabled) {
            self->processPendingTransactions();
        } else {
            self->cancelAllTransactions(VXCloudSyncError::cloudSyncDisabledErrorWithTransaction(nullptr).get());
        }
    });
}

// --- Queues -------------------------------------------------------------------------------------------

bool VXCloudSyncController::isOnQueue() const { return OBDispatchQueue::current() == _queue.get(); }

void VXCloudSyncController::performBlock(std::function<void()> block) { obDispatchAsync(_queue.get(), std::move(block)); }

void VXCloudSyncController::performBlockAndWait(const std::function<void()>& block) {
    // A processor's merge may come back here from the queue's own work: waiting there would never end.
    if (isOnQueue()) return block();
    obDispatchSync(_queue.get(), block);
}

bool VXCloudSyncController::isIdle() {
    auto idle = [this] { return !_currentTransaction && _pendingTransactions.empty(); };
    if (isOnQueue()) return idle();
    struct Answer {
        std::mutex lock;
        std::condition_variable cv;
        bool answered = false, idle = false;
    };
    // Shared, not on the stack: after a timeout the caller has returned, and the block still
    // writes its answer here later.
    auto answer = std::make_shared<Answer>();
    Ref<VXCloudSyncController> self(this);
    performBlock([self, answer, idle] {
        bool value = idle();
        std::lock_guard g(answer->lock);
        answer->idle = value;
        answer->answered = true;
        answer->cv.notify_all();
    });
    std::unique_lock guard(answer->lock);
    obClockWait(guard, answer->cv, OBClock::shared().now() + kIdleAnswerWait, [&] { return answer->answered; });
    return answer->answered && answer->idle;
}

void VXCloudSyncController::reset() {
    Ref<VXCloudSyncController> self(this);
    performBlock([self] { self->_clampsController->reset(); });
}

void VXCloudSyncController::beginBackgroundTask() {
    // At most one background task is held; a re-send comes through here again and would otherwise
    // lose the identifier of the task before.
    endBackgroundTask();
    Weak<VXCloudSyncController> weak(this);
    auto manager = OBBackgroundTaskManager::shared();
    _backgroundTaskIdentifier = manager->beginBackgroundTaskWithName_expirationHandler("VXCloudSyncController", [weak, manager] {
        // Expiry may come on another thread, and the identifier belongs to the queue, so ending
        // the task is posted there. The weak reference keeps the handler from holding the
        // controller alive.
        if (Ref<VXCloudSyncController> self = weak.lock())
            self->performBlock([self] { self->endBackgroundTask(); });
    });
}

void VXCloudSyncController::endBackgroundTask() {
    if (_backgroundTaskIdentifier == OBBackgroundTaskInvalid) return;
    OBBackgroundTaskManager::shared()->endBackgroundTask(_backgroundTaskIdentifier);
    _backgroundTaskIdentifier = OBBackgroundTaskInvalid;
}

// --- Scheduling ---------------------------------------------------------------------------------------

Ref<VXCloudSyncTransaction> VXCloudSyncController::makeTransaction(int32_t type, VXCloudSyncKeys keys, OBObject* processor, Ref<OBURL> url) {
    // The URL and domain are fixed here, so changing the defaults later does not redirect a
    // transaction already made.
    Ref<VXCloudSyncTransaction> t = VXCloudSyncTransaction::initWithType_domain_URL_keys(type, defaultDomain(), std::move(url), std::move(keys));
    t->setProcessor(processor);
    scheduleTransaction(t.get());
    return t;
}

Ref<VXCloudSyncTransaction> VXCloudSyncController::scheduleGetTransactionWithKeys_processor(VXCloudSyncKeys keys, OBObject* processor) {
    return makeTransaction(VXCloudSyncTransactionTypeGet, std::move(keys), processor, defaultGetURL());
}

Ref<VXCloudSyncTransaction> VXCloudSyncController::scheduleSetTransactionWithKeys_processor(VXCloudSyncKeys keys, OBObject* processor) {
    return makeTransaction(VXCloudSyncTransactionTypeSet, std::move(keys), processor, defaultSetURL());
}

void VXCloudSyncController::scheduleTransaction(VXCloudSyncTransaction* transaction) {
    if (!transaction) return;
    // The delegate is asked on the caller's thread, before the hop to the queue. A veto still goes
    // through failTransaction, so the processor and the delegate hear of it like other failures.
    Ref<OBObject> owner = delegate();
    auto* d = delegateAnswering(owner.get(), "cloudSyncController:shouldScheduleTransaction:");
    if (d && !d->cloudSyncController_shouldScheduleTransaction(this, transaction))
        return failTransaction(transaction, VXCloudSyncError::delegateCancelledErrorWithTransaction(transaction));
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncTransaction> t(transaction);
    performBlock([self, t] { self->queueTransaction(t); });
}

void VXCloudSyncController::queueTransaction(Ref<VXCloudSyncTransaction> t) {
    Ref<VXCloudSyncError> error;
    // The first failing check decides the error. The clamps come last, so a transaction with no
    // usable URL or domain is reported as that even during a back-off.
    if (!isEnabled()) {
        error = VXCloudSyncError::cloudSyncDisabledErrorWithTransaction(t.get());
    } else if (!isWebAddress(t->URL().get())) {
        // Only a web address of the bag is a place to send the account's values.
        error = VXCloudSyncError::transactionMissingURLErrorWithTransaction(t.get());
    } else if (t->domain().empty()) {
        error = VXCloudSyncError::transactionMissingDomainErrorWithTransaction(t.get());
    } else {
        _clampsController->canScheduleTransaction_error(t.get(), &error);
    }
    if (error) return failTransaction(t.get(), error);
    // Stamped after acceptance alone, so rejected transactions do not use up the rate window.
    _clampsController->setTimestampForTransaction(t.get());
    _pendingTransactions.push_back(t);
    processPendingTransactions();
}

// Does nothing while a transaction is current, so callers may use it after a change without
// checking first.
void VXCloudSyncController::processPendingTransactions() {
    if (_currentTransaction || _pendingTransactions.empty() || _cancellingAll) return;
    // The front is copied, not popped: the current transaction stays in the list, and
    // cancelAllTransactions reaches it through its snapshot.
    _currentTransaction = _pendingTransactions.front();
    processCurrentTransaction();
}

// While the user's consent is recent, the account check is skipped; the limit on repeated sign-ins
// applies only when this send is to authenticate.
bool VXCloudSyncController::checkAccount(VXCloudSyncTransaction* t, Ref<VXCloudSyncError>* outError) {
    if (!_clampsController->hasUserRecentlyAcceptedSync() && !_authenticationController->isAuthenticationValidForTransaction_error(t, outError))
        return false;
    if (_authenticationController->shouldAuthenticate() && _clampsController->hasAuthenticatedTooRecentlyForTransaction_error(t, outError))
        return false;
    return true;
}

void VXCloudSyncController::processCurrentTransaction() {
    Ref<VXCloudSyncTransaction> t = _currentTransaction;
    if (!t) return;
    // Makes a delayed re-send planned before this send stale, so the same transaction is not sent
    // twice.
    ++_sendGeneration;
    Ref<VXCloudSyncError> error;
    if (!checkAccount(t.get(), &error)) {
        // Nothing new goes out until the account question is answered.
        _clampsController->setDSIDCheckTimestamp();
        // The transaction stays current after this failure and holds back those behind it until
        // resolve retries or cancels it.
        return failTransaction(t.get(), error);
    }
    _currentRequest = VXCloudSyncRequest::initWithTransaction(t.get());
    _currentRequest->setDelegate(this);
    _currentRequest->setShouldAuthenticate(_authenticationController->shouldAuthenticate());
    _currentRequest->setDSID(_authenticationController->DSID());
    beginBackgroundTask();
    _currentRequest->start();
}

// --- The request's outcome ----------------------------------------------------------------------------

void VXCloudSyncController::cloudSyncOperation_scheduleURLOperation(VXCloudSyncRequest* request, VXCloudSyncStoreURLOperation* operation) {
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncRequest> r(request);
    Ref<VXCloudSyncStoreURLOperation> op(operation);
    // The block is looked at on the queue just before the operation is added, since networking may
    // have been stopped after this transaction was accepted.
    auto schedule = [self, r, op] {
        if (!self->_clampsController->isNetworkingBlocked()) return self->_operationQueue->addOperation(op.get());
        // A dropped request would leave its transaction current for ever.
        if (r->transaction() == self->_currentTransaction.get())
            self->failTransaction(r->transaction(), VXCloudSyncError::networkingBlockedErrorWithTransaction(r->transaction()));
    };
    isOnQueue() ? schedule() : performBlock(schedule);
}

void VXCloudSyncController::cloudSyncOperationOperationDidFinish(VXCloudSyncRequest* request) {
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncRequest> r(request);
    auto finish = [self, r] {
        // A late finish of a request whose transaction was cancelled is ignored, so it cannot end
        // the transaction that came after.
        if (r->transaction() == self->_currentTransaction.get()) self->finishCurrentTransaction();
    };
    isOnQueue() ? finish() : performBlock(finish);
}

void VXCloudSyncController::operation_didReceiveResponse(VIStoreURLOperation*, OBHTTPURLResponse* response) {
    if (!response || response->statusCode() != kKillSwitchHTTPStatus) return;
    Ref<VXCloudSyncController> self(this);
    performBlock([self] {
        self->_clampsController->setNetworkingBlocked();
        self->cancelAllTransactions(VXCloudSyncError::killSwitchErrorWithTransaction(nullptr).get());
        // Disabling comes last: its own cancel-all is queued behind this block, so these
        // transactions have already ended with the kill-switch error, not the disabled one.
        self->setEnabled(false);
    });
}

void VXCloudSyncController::operation_failedWithError(VIStoreURLOperation* operation, OBError* error) {
    auto* op = dynamic_cast<VXCloudSyncStoreURLOperation*>(operation);
    Ref<VXCloudSyncTransaction> t(op ? dynamic_cast<VXCloudSyncTransaction*>(op->sourceOperationContext()) : nullptr);
    int64_t code = error ? error->code() : 0;
    Ref<VXCloudSyncError> failure = code == kSignInCancelledCode    ? VXCloudSyncError::userCancelledSignInErrorWithTransaction(t.get())
                                    : code == kWrongCredentialsCode ? VXCloudSyncError::userEnteredWrongCredentialsErrorWithTransaction(t.get())
                                                                    : VXCloudSyncError::unknownErrorWithTransaction(t.get());
    Ref<VXCloudSyncController> self(this);
    performBlock([self, t, failure, code] {
        if (code == kSignInCancelledCode || code == kWrongCredentialsCode) {
            // Wrong credentials are recorded just like a cancelled sign-in, which makes the clamps
            // refuse new transactions.
            self->_clampsController->setUserCancelledSignIn();
            if (self->_authenticationController->shouldAuthenticate()) self->_clampsController->setAuthenticationRequest();
        }
        // A late failure of a transaction already ended or cancelled changes nothing.
        if (t && t == self->_currentTransaction) self->failTransaction(t.get(), failure);
    });
}

void VXCloudSyncController::operation_didAuthenticateWithDSID(VIStoreURLOperation* operation, const OBValue& dsid) {
    // The request goes out as the account just signed in.
    VXCloudSyncRequest::setAccountFieldsOnProperties(operation->requestProperties(), dsid);
}

void VXCloudSyncController::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    auto* op = dynamic_cast<VXCloudSyncStoreURLOperation*>(operation);
    Ref<VXCloudSyncTransaction> t(op ? dynamic_cast<VXCloudSyncTransaction*>(op->sourceOperationContext()) : nullptr);
    Ref<VXCloudSyncController> self(this);
    performBlock([self, t, output] {
        // The flag can already be off while the cancelling block is still waiting on the queue; an
        // answer arriving in between is dropped here, and that block ends the transaction.
        if (!self->_currentTransaction || !self->isEnabled() || t != self->_currentTransaction) return;
        self->handleOutput(t.get(), output);
    });
}

void VXCloudSyncController::handleOutput(VXCloudSyncTransaction* t, const OBValue& output) {
    Ref<VXCloudSyncDeserializer> d = VXCloudSyncDeserializer::initWithTransaction_response(t, output);
    d->setDelegate(this);
    // A version mismatch takes the merge path too: the returned values are merged first, and the
    // finish callback's reschedule flag then leads to the re-send.
    if (d->success() || d->versionMismatch()) {
        _authenticationController->resetAcceptedCredentials();
        _authenticationController->setShouldAuthenticate(false);
        if (_currentRequest) d->setSentVersions(_currentRequest->serializer()->sentVersions());
        if (!d->readValues()) return failTransaction(t, VXCloudSyncError::protocolErrorWithTransaction(t));
        // Stored before deserialize starts, because the finish callback ignores a deserializer
        // other than the current one and may run straight away on this queue.
        _currentDeserializer = d;
        return d->deserialize();
    }
    if (d->hasBackoff()) {
        // The same clamped number goes to the clamps and into the error, so the wait callers are
        // told is the wait that was set.
        double seconds = VXCloudSyncClampsController::clampedBackOff(double(d->retrySeconds()));
        _clampsController->backOffForTimeInterval(seconds);
        return cancelAllTransactions(VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(nullptr, seconds).get());
    }
    if (d->unsupportedClient()) {
        _clampsController->setNetworkingBlocked();
        return cancelAllTransactions(VXCloudSyncError::killSwitchErrorWithTransaction(t).get());
    }
    if (d->validationError()) {
        // New transactions wait 60 s, but those already accepted go on: this back-off is consulted
        // in queueTransaction, not when the next pending one starts, and cancelTransaction starts
        // that one at once.
        _clampsController->backOffForTimeInterval(kValidationBackOff);
        return cancelTransaction(t, VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(t, kValidationBackOff));
    }
    if (d->authenticationError()) return handleAuthenticationError(t);
    if (d->genericError()) {
        VX_LOG("CloudSync generic error {%@}", output.description());
        _clampsController->backOffForTimeInterval(kGenericErrorBackOff);
        return cancelAllTransactions(VXCloudSyncError::serverClampErrorWithTransaction_retrySeconds(nullptr, kGenericErrorBackOff).get());
    }
    VX_LOG("Cloudsync Error {%@}", output.description());
    // Left current, the transaction would block every later one: it ends as failed, with the status.
    failTransaction(t, VXCloudSyncError::unknownErrorWithTransaction_status(t, d->status()));
}

// Right after the user agreed to sync, a refused account goes again signed in, a few times, backing off;
// then (or at once otherwise) the transaction ends as an expired session.
void VXCloudSyncController::handleAuthenticationError(VXCloudSyncTransaction* t) {
    int32_t refusals = t->countAuthenticationRefusal();
    // With a limit of 2, the first refusal re-sends at once, the second after 0.5 s, and the third
    // ends the transaction.
    if (!_clampsController->hasUserRecentlyAcceptedSync() || refusals > kMaximumAuthenticationResends)
        return failTransaction(t, VXCloudSyncError::storeAccountSessionExpiredWithTransaction(t));
    // Without this, checkAccount could refuse the re-send as a sign-in too soon after the last
    // one, because the next line turns authentication on.
    _clampsController->clearAuthenticationRequest();
    _authenticationController->setShouldAuthenticate(true);
    resendCurrentTransactionAfter(resendBackOff(refusals));
}

// A set the service calls stale goes again with what the merge learnt; a service that always does ends it.
void VXCloudSyncController::resendAfterMismatch(VXCloudSyncTransaction* t) {
    int32_t resends = t->countMismatchResend();
    // With a limit of 3, re-sends go after 0, 0.5 and 1 s; a fourth mismatch ends the transaction
    // as a conflict.
    if (resends > kMaximumMismatchResends) {
        VX_LOG("CloudSync gave up a set the service keeps calling stale {%@}", t->description());
        return failTransaction(t, VXCloudSyncError::conflictErrorWithTransaction(t));
    }
    resendCurrentTransactionAfter(resendBackOff(resends));
}

double VXCloudSyncController::resendBackOff(int32_t resend) {
    // The exponent stops at 10, which keeps the shift in range: re-send 4 would wait 0.5 * 4 = 2
    // s, and from re-send 12 on the wait stays at 512 s.
    return resend <= 1 ? 0 : kResendBackOff * double(int64_t(1) << std::min(resend - 2, 10));
}

void VXCloudSyncController::resendCurrentTransactionAfter(double seconds) {
    if (seconds <= 0) return processCurrentTransaction();
    Weak<VXCloudSyncController> weak(this);
    Ref<VXCloudSyncTransaction> t = _currentTransaction;
    uint64_t generation = _sendGeneration;
    obDispatchAfterSeconds(seconds, _queue.get(), [weak, t, generation] {
        Ref<VXCloudSyncController> self = weak.lock();
        // Drops the re-send if the transaction ended, or if another send, such as a retry,
        // overtook it: both raise _sendGeneration past the captured value.
        if (!self || t != self->_currentTransaction || generation != self->_sendGeneration) return;
        self->processCurrentTransaction();
    });
}

void VXCloudSyncController::deserializeOperationDidFinish_shouldReschedule(VXCloudSyncDeserializer* deserializer, bool reschedule) {
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncDeserializer> d(deserializer);
    auto finished = [self, d, reschedule] {
        // Removal also clears _currentDeserializer, so the late finish of a merge whose
        // transaction was cancelled stops here.
        if (d != self->_currentDeserializer) return;
        d->setDelegate(nullptr);
        self->_currentDeserializer = nullptr;
        if (reschedule) return self->resendAfterMismatch(d->transaction());
        self->finishCurrentTransaction();
    };
    isOnQueue() ? finished() : performBlock(finished);
}

// The delegate hears on the main thread, the processor directly on this queue. A transaction the
// processor schedules from its callback is posted as a new block, so it is looked at only after
// this method is done.
void VXCloudSyncController::finishCurrentTransaction() {
    Ref<VXCloudSyncTransaction> t = _currentTransaction;
    if (!t) return;
    Weak<VXCloudSyncController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, t] {
        Ref<VXCloudSyncController> self = weak.lock();
        Ref<OBObject> owner = self ? self->delegate() : nullptr;
        if (auto* d = delegateAnswering(owner.get(), "cloudSyncController:transactionDidFinish:")) d->cloudSyncController_transactionDidFinish(self.get(), t.get());
    });
    if (t->processorRespondsTo("transactionDidFinish:success:error:")) t->processing()->transactionDidFinish_success_error(t.get(), true, nullptr);
    endBackgroundTask();
    // Must come before processPendingTransactions, which returns early while a transaction is
    // current.
    removeTransaction(t.get());
    processPendingTransactions();
}

// --- Failures and their resolution --------------------------------------------------------------------

void VXCloudSyncController::failTransaction(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError> error) {
    Ref<VXCloudSyncTransaction> t(transaction);
    // _currentTransaction belongs to the queue; testing isOnQueue first keeps a call from another
    // thread, such as the veto in scheduleTransaction, from reading it.
    if (isOnQueue() && t == _currentTransaction) endBackgroundTask();
    if (t->processorRespondsTo("transactionDidFinish:success:error:")) t->processing()->transactionDidFinish_success_error(t.get(), false, error.get());
    Weak<VXCloudSyncController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, error] {
        Ref<VXCloudSyncController> self = weak.lock();
        if (!self) return;
        Ref<OBObject> owner = self->delegate();
        auto* d = delegateAnswering(owner.get(), "cloudSyncController:transactionDidFailWithError:");
        // By returning true the delegate takes over the answer and gives it through
        // resolveError_resolution; until it does, a failed current transaction keeps those behind
        // it waiting. Otherwise the default resolution follows at once.
        if (d && d->cloudSyncController_transactionDidFailWithError(self.get(), error.get())) return;
        self->resolveError_resolution(error.get(), VXCloudSyncResolutionDefault);
    });
}

void VXCloudSyncController::resolveError_resolution(VXCloudSyncError* error, int64_t resolution) {
    if (!error) return;
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncError> e(error);
    performBlock([self, e, resolution] {
        // Set only while resolve runs, so that cancelTransaction removes transactions without
        // starting another round of failure reports.
        self->_resolvingError = true;
        self->resolve(e.get(), resolution);
        self->_resolvingError = false;
    });
}

void VXCloudSyncController::resolve(VXCloudSyncError* e, int64_t resolution) {
    // cancelTransaction takes the transaction off the list before it reports, so a cancellation
    // leaves nothing to resolve.
    if (e->isTransactionCancelledError()) return;
    // Lifts the hold that processCurrentTransaction put on new transactions when the account check
    // failed. It stays while a different transaction is current, as that one may have set it.
    if (!_currentTransaction || e->transaction() == _currentTransaction.get()) _clampsController->clearDSIDCheckTimestamp();
    bool current = e->transaction() && e->transaction() == _currentTransaction.get();
    // An account the service went on refusing after its re-sends signed in is not asked again: the transaction ends.
    bool refused = e->isAuthenticationError() && e->transaction() && e->transaction()->authenticationRefusals() > kMaximumAuthenticationResends;
    // By default only an authentication error of the current transaction is retried; a server
    // clamp, for example, is cancelled. An explicit retry works for other errors too, but not once
    // the account refusals have passed the limit of 2.
    if (!refused && (resolution == VXCloudSyncResolutionRetry || (resolution == VXCloudSyncResolutionDefault && e->isAuthenticationError() && current)))
        return retry(e);
    cancel(e);
}

void VXCloudSyncController::retry(VXCloudSyncError* e) {
    if (e->isAuthenticationError()) {
        // The fresh timestamp lets checkAccount skip the account check, so the current transaction
        // is sent again in place instead of being queued anew.
        _clampsController->setUserAcceptedSyncTimestamp();
        _authenticationController->resetAcceptedCredentials();
        if (_currentTransaction) processCurrentTransaction();
        return;
    }
    Ref<VXCloudSyncTransaction> t(e->transaction());
    if (!t) return;
    // Scheduling again runs the full admission, delegate and clamps included, so the earlier stamp
    // is cleared first.
    _clampsController->clearTimestampForTransaction(t.get());
    // A failed current transaction is still current: it goes to the end of the queue again, not beside itself.
    removeTransaction(t.get());
    scheduleTransaction(t.get());
    processPendingTransactions();
}

void VXCloudSyncController::cancel(VXCloudSyncError* e) {
    // An authentication error concerns the account the transactions share, so all are cancelled.
    // Another error ends its own transaction, and one that carries no transaction does nothing.
    if (e->isAuthenticationError()) return cancelAllTransactions(e);
    if (e->transaction()) cancelTransaction(e->transaction(), e);
}

void VXCloudSyncController::removeTransaction(VXCloudSyncTransaction* t) {
    if (t == _currentTransaction.get()) {
        // Voids a re-send that is still waiting out its back-off.
        ++_sendGeneration;
        _operationQueue->cancelAllOperations();
        endBackgroundTask();
        _currentTransaction = nullptr;
        _currentRequest = nullptr;
        if (_currentDeserializer) _currentDeserializer->setDelegate(nullptr);
        _currentDeserializer = nullptr;
    }
    std::erase_if(_pendingTransactions, [t](const Ref<VXCloudSyncTransaction>& p) { return p.get() == t; });
}

void VXCloudSyncController::cancelScheduledTransaction(VXCloudSyncTransaction* transaction) {
    if (!transaction) return;
    Ref<VXCloudSyncController> self(this);
    Ref<VXCloudSyncTransaction> t(transaction);
    performBlock([self, t] { self->cancelTransaction(t.get(), VXCloudSyncError::transactionCancelledErrorWithTransaction(t.get())); });
}

void VXCloudSyncController::cancelTransaction(VXCloudSyncTransaction* transaction, Ref<VXCloudSyncError> error) {
    // Keeps the transaction alive past removeTransaction, which may drop the last reference the
    // controller holds.
    Ref<VXCloudSyncTransaction> t(transaction);
    if (!error) error = VXCloudSyncError::transactionCancelledErrorWithTransaction(t.get());
    error->setTransaction(t.get());
    removeTransaction(t.get());
    if (!_resolvingError) failTransaction(t.get(), error);
    processPendingTransactions();
}

void VXCloudSyncController::cancelAllTransactions(VXCloudSyncError* error) {
    // A copy is needed because cancelTransaction erases from _pendingTransactions while the loop
    // runs.
    std::vector<Ref<VXCloudSyncTransaction>> snapshot = _pendingTransactions;
    // Nothing is started between the cancels: each would be cancelled before it went anywhere.
    _cancellingAll = true;
    for (const auto& t : snapshot) {
        // cancelTransaction writes the transaction into the error, so each needs its own copy; a
        // shared one would end up naming the last transaction for all of them.
        Ref<VXCloudSyncError> each = error->copy();
        cancelTransaction(t.get(), each);
    }
    _pendingTransactions.clear();
    _cancellingAll = false;
}

void VXCloudSyncController::obRegister(OBRegistry& r) {
    using C = VXCloudSyncController;
    // A controller made by name starts enabled but without URLs or domain, so the get and set
    // transactions it makes are rejected until those are set.
    r.def<C, OBObject>("VXCloudSyncController")
        .factory([] { return Ref<OBObject>(VXCloudSyncController::make()); })
        .exposed("isIdle", &C::isIdle)
        .exposed("reset", &C::reset)
        .exposed("isEnabled", &C::isEnabled)
        .exposed("setEnabled:", &C::setEnabled);
}
