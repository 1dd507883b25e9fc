/*
 * Serves play activity messages from clients and flushes the pending events of one endpoint,
 * Chimro, on a timer or on request. Each message passes a shared entitlement check on the global
 * queue, calls the default controller and is answered when that call completes. The started flag,
 * the flush count and the timer are shared state, changed in barrier blocks on a concurrent access
 * queue. A flush switches the timer off; once no flush is left, the timer comes back if events are
 * still pending. Pending events do not enable it before start() has run.
 */
#include "vendord/playactivity/DaemonPlayActivityController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/URLBagTimer.h"
#include "vendord/playactivity/PlayActivityFeedFlushOperation.h"

#include <mutex>

OB_REGISTERS(DaemonPlayActivityController);

namespace {
constexpr const char* kClassName = "DaemonPlayActivityController";
const std::string Chimro(VSVPlayActivityControllerEndpointIdentifierChimro);

// Guards the slot below, both when the default controller is first created and when it is
// replaced.
std::mutex sharedLock;
// The slot is built on first use, so it does not depend on the order in which other files' statics
// are set up.
Ref<DaemonPlayActivityController>& sharedSlot() {
    static Ref<DaemonPlayActivityController> shared;
    return shared;
}

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

// Filters by class, so a string sent where a number belongs is not converted but treated like a
// missing value.
OBValue number(const VSWyreMessage* message, const char* key) { return VSWyreDictionaryCopyObjectWithClass(message, key, "OBNumber"); }


// Waits for one base-class call, then sends the reply from the global queue.
struct Pending {
    // Callers enter the group before they start the call and leave it once in its completion. A
    // group nobody has entered notifies at once, which would send the reply before there is a
    // result.
    Ref<OBDispatchGroup> group = obDispatchGroupCreate();
    // Shared, because the completion may fill it after the Pending on the handler's stack is gone.
    std::shared_ptr<OBDictionary> values = std::make_shared<OBDictionary>();
    void replyWhenDone(DaemonPlayActivityController::ReplySender send) {
        // A local copy lets the block capture the shared pointer itself; capturing this would
        // leave it pointing at a Pending that no longer exists.
        auto values = this->values;
        obDispatchGroupNotify(group.get(), obDispatchGetGlobalQueue(), [send = std::move(send), values] { send(*values); });
    }
};

// The persistent identifiers of message 148: signed numbers, 0 skipped; none without one.
std::optional<std::vector<int64_t>> persistentIDsOf(const OBValue& array) {
    if (!array.isArray()) return std::nullopt;
    std::vector<int64_t> ids;
    for (const OBValue& element : array.array()) {
        // The bound applies to the identifiers collected, not to the elements looked at: skipped
        // ones do not count. For example [5, 0, "x", -7] gives 5 and -7.
        if (ids.size() >= size_t(VSVPlayActivityMaximumEventsPerAcquisition)) break;
        if (element.isInteger() && element.longLongValue() != 0) ids.push_back(element.longLongValue());
    }
    // A list with nothing usable in it is reported like a missing list, so the caller never
    // receives an empty one.
    if (ids.empty()) return std::nullopt;
    return ids;
}
}  // namespace

DaemonPlayActivityController::DaemonPlayActivityController() = default;

// Creates the controller on first use. If that fails the slot stays empty and the next call tries
// again. The pointer is borrowed: the slot holds the reference, and
// setDefaultPlayActivityController lets go of it.
DaemonPlayActivityController* DaemonPlayActivityController::defaultPlayActivityController() {
    std::lock_guard g(sharedLock);
    Ref<DaemonPlayActivityController>& shared = sharedSlot();
    if (!shared) shared = initWithWritingStyle_databasePath(1, defaultDatabasePath());
    return shared.get();
}

void DaemonPlayActivityController::setDefaultPlayActivityController(DaemonPlayActivityController* controller) {
    std::lock_guard g(sharedLock);
    // Setting null empties the slot, after which the next request for the default controller
    // builds a new one.
    sharedSlot() = Ref<DaemonPlayActivityController>(controller);
}

Ref<DaemonPlayActivityController> DaemonPlayActivityController::initWithWritingStyle_databasePath(int64_t style, const std::string& path) {
    Ref<DaemonPlayActivityController> controller = adopt(new DaemonPlayActivityController());
    // On failure the local reference is the only one, so the half-made controller is destroyed
    // here and the caller gets null.
    return controller->initWithWritingStyle(style, path) ? controller : nullptr;
}

bool DaemonPlayActivityController::initWithWritingStyle(int64_t style, const std::string& path) {
    // Comes first, so a failed base leaves no queues and no observer behind for the destructor to
    // undo.
    if (!initBase(style, path)) return false;
    // Concurrent, so plain blocks may read side by side; whatever changes the flush state must go
    // in as a barrier.
    _accessQueue = obDispatchQueueCreate("com.orivane.vendord.DaemonPlayActivityController.accessQueue", OBDispatchQueueConcurrent);
    // Completion handlers run here and not on the access queue, so a handler may call the
    // synchronous getters below without waiting for itself.
    _calloutQueue = obDispatchQueueCreate("com.orivane.vendord.DaemonPlayActivityController.calloutQueue");
    _flushOperationQueue = VIOperationQueue::make("com.orivane.vendord.DaemonPlayActivityController.flushOperationQueue");
    // Flushes run one after another. The automatic adjustment is switched off so that the limit
    // stays at one.
    _flushOperationQueue->setMaxConcurrentOperationCount(1);
    _flushOperationQueue->setAdjustsMaxConcurrentOperationCount(false);
    // The notification centre keeps the block for as long as the observation lasts. A strong
    // reference would keep the controller alive, and its destructor, which removes the
    // observation, would never run.
    Weak<DaemonPlayActivityController> weak(this);
    // Passing this as the object limits the observation to changes of this controller. Without a
    // queue the block runs on the posting thread, so the handler moves to the access queue itself.
    _revisionObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSVPlayActivityControllerEndpointRevisionInformationDidChangeNotification, this, nullptr, [weak](OBNotification* notification) {
            if (Ref<DaemonPlayActivityController> self = weak.lock()) self->_playActivityControllerEndpointRevisionInformationDidChangeNotification(notification);
        });
    return true;
}

DaemonPlayActivityController::~DaemonPlayActivityController() {
    if (_revisionObservation) OBNotificationCenter::defaultCenter()->removeObserver(_revisionObservation.get());
    // Reads the state without the access queue: blocks queued there hold a strong reference, so
    // none can be outstanding once the destructor runs.
    if (_isChimroFlushTimerEnabled && _chimroFlushTimer) _chimroFlushTimer->invalidate();
}

// --- Messages ---------------------------------------------------------------------------

void DaemonPlayActivityController::observeWyreServer(VSWyreServer* server) {
    // The class is the observer, not an instance, so a message goes to whichever controller is the
    // default when it is handled.
    OBClass* cls = obClassNamed(kClassName);
    server->addObserver_selector_forMessage(cls, obSel("acquirePendingPlayActivityEventsForEndpointIdentifierWithMessage:connection:"), 147);
    server->addObserver_selector_forMessage(cls, obSel("completePendingPlayEventsForSessionTokenWithResultWithMessage:connection:"), 148);
    server->addObserver_selector_forMessage(cls, obSel("recordPlayActivityEventsWithMessage:connection:"), 149);
    server->addObserver_selector_forMessage(cls, obSel("removePlayActivityEventsUpToRevisionWithMessage:connection:"), 150);
    server->addObserver_selector_forMessage(cls, obSel("setRevisionInformationForEndpointIdentifierWithMessage:connection:"), 151);
    server->addObserver_selector_forMessage(cls, obSel("flushPendingEventsWithMessage:connection:"), 185);
}

// The common frame of the message handlers. It leaves the delivering thread at once and holds the
// message and channel until the reply is sent. The handler is called for an unentitled client too,
// because the key of the error differs: "2" when acquiring, "0" in the others.
void DaemonPlayActivityController::_handleMessage_connection_withReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, Handler handler) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(obDispatchGetGlobalQueue(), [request, channel, handler = std::move(handler)] {
        // Either of the two entitlements is enough.
        bool entitled = VSWyreConnectionHasEntitlement(channel.get(), kVSMelodexStorePrivateEntitlement) ||
                        VSWyreConnectionHasEntitlement(channel.get(), kVSMelodexStoreEntitlementMetrics);
        if (!entitled) VSDebugLog(1, "%@: Rejecting message from unentitled client", std::string(kClassName));
        handler(entitled, [request, channel](const OBDictionary& values) {
            Ref<VSWyreMessage> reply = request->createReply();
            // A message that yields no reply object has still been carried out; its result is
            // dropped.
            if (!reply) return;
            for (const auto& [key, value] : values) VSWyreDictionarySetObject(reply.get(), key, value);
            channel->sendMessage(reply.get());
        });
    });
}

void DaemonPlayActivityController::acquirePendingPlayActivityEventsForEndpointIdentifierWithMessage_connection(VSWyreMessage* message,
                                                                                                               VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_withReplyBlock(message, connection, [request](bool entitled, ReplySender send) {
        if (!entitled) return send({{"2", OBValue(VSError(VSErrorNotEntitled))}});
        OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBString");
        // A missing or mistyped endpoint gets an empty reply, without events, token or error.
        if (!endpoint.isString()) return send({});
        Pending pending;
        obDispatchGroupEnter(pending.group.get());
        auto values = pending.values;
        Ref<OBDispatchGroup> group = pending.group;
        // Captures the values and the group one by one, since it may run after this handler and
        // its Pending are gone.
        auto done = [values, group](const Events& events, uint64_t token, const Ref<OBError>& error) {
            if (!error) {
                values->set("0", OBValue(VSVPlayActivityEvent::wyreArrayWithEvents(events)));
                values->set("1", token);
            } else {
                // A failed acquisition hands out token 0, which message 148 refuses, so the client
                // cannot complete a session it never got.
                values->set("1", uint64_t(0));
                values->set("2", OBValue(error));
            }
            obDispatchGroupLeave(group.get());
        };
        DaemonPlayActivityController* shared = defaultPlayActivityController();
        // The flag under "3" decides whether the account counts. The number under "2" could not do
        // so alone, since a missing one and account 0 look the same.
        if (number(request.get(), "3").boolValue())
            shared->acquirePendingPlayActivityEventsForEndpointIdentifier_withStoreAccountID_completionHandler(
                endpoint.string(), number(request.get(), "2").unsignedLongLongValue(), done);
        else
            shared->acquirePendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(endpoint.string(), done);
        // May come after the completion has already run: the group is then balanced again and the
        // notification fires at once.
        pending.replyWhenDone(std::move(send));
    });
}

namespace {
// The frame of the messages whose reply is an error under "0": call(completion) unless the
// precondition fails (an empty reply at once).
void replyWithError(VSWyreMessage* message, VSWyreChannel* connection,
                    std::function<bool(const Ref<VSWyreMessage>&, VSVPlayActivityController::ErrorHandler)> call) {
    Ref<VSWyreMessage> request(message);
    DaemonPlayActivityController::_handleMessage_connection_withReplyBlock(
        message, connection, [request, call = std::move(call)](bool entitled, DaemonPlayActivityController::ReplySender send) {
            if (!entitled) return send({{"0", OBValue(VSError(VSErrorNotEntitled))}});
            Pending pending;
            obDispatchGroupEnter(pending.group.get());
            auto values = pending.values;
            Ref<OBDispatchGroup> group = pending.group;
            // The contract for call: true means that the completion runs exactly once, perhaps
            // before call returns; false means that it never runs.
            bool called = call(request, [values, group](const Ref<OBError>& error) {
                // Success stores nothing, so the client reads an empty reply as success.
                if (error) values->set("0", OBValue(error));
                obDispatchGroupLeave(group.get());
            });
            // The completion will not come, so the reply is sent directly instead of waiting on
            // the group.
            if (!called) return send({});
            pending.replyWhenDone(std::move(send));
        });
}
}  // namespace

void DaemonPlayActivityController::completePendingPlayEventsForSessionTokenWithResultWithMessage_connection(VSWyreMessage* message,
                                                                                                            VSWyreChannel* connection) {
    replyWithError(message, connection, [](const Ref<VSWyreMessage>& request, ErrorHandler done) {
        uint64_t token = number(request.get(), "2").unsignedLongLongValue();
        // 0 is the token of a failed acquisition and names no session.
        if (token == 0) return false;
        std::optional<std::vector<int64_t>> ids = persistentIDsOf(VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray"));
        // Missing identifiers do not stop the call: they are passed on as no list, together with
        // the token and the result.
        defaultPlayActivityController()->completePendingPlayActivityEventPersistentIDs_forSessionToken_withResult_completionHandler(
            ids, token, number(request.get(), "3").longLongValue(), std::move(done));
        return true;
    });
}

void DaemonPlayActivityController::recordPlayActivityEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    replyWithError(message, connection, [](const Ref<VSWyreMessage>& request, ErrorHandler done) {
        OBValue array = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBArray");
        // Past the bound the whole call is refused, without reading what it holds.
        if (array.isArray() && array.array().size() > VSVPlayActivityMaximumEventsPerRecord) {
            // Completes before this function returns, and true makes the frame send the error.
            // Returning false would send an empty reply, which reads as success.
            done(VSError(VSErrorInvalidArgument, "too many play events in one message"));
            return true;
        }
        Events events = VSVPlayActivityEvent::eventsWithWyreArray(array);
        // No event could be read from the array, so there is nothing to record and the store is
        // not touched.
        if (events.empty()) return false;
        defaultPlayActivityController()->recordPlayActivityEvents_withCompletionHandler(events, std::move(done));
        return true;
    });
}

void DaemonPlayActivityController::removePlayActivityEventsUpToRevisionWithMessage_connection(VSWyreMessage* message,
                                                                                              VSWyreChannel* connection) {
    replyWithError(message, connection, [](const Ref<VSWyreMessage>& request, ErrorHandler done) {
        uint64_t revision = number(request.get(), "1").unsignedLongLongValue();
        // A missing revision reads as 0 and ends here, before anything is removed.
        if (revision == 0) return false;
        defaultPlayActivityController()->removePlayActivityEventsUpToRevision_withCompletionHandler(revision, std::move(done));
        return true;
    });
}

void DaemonPlayActivityController::setRevisionInformationForEndpointIdentifierWithMessage_connection(VSWyreMessage* message,
                                                                                                     VSWyreChannel* connection) {
    replyWithError(message, connection, [](const Ref<VSWyreMessage>& request, ErrorHandler done) {
        OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(request.get(), "3", "OBString");
        if (!endpoint.isString()) return false;
        // The version token is optional: without a string the call gets no token, and the revision
        // is set all the same. Only the endpoint is required, and a revision of 0 is passed on,
        // unlike in message 150.
        OBValue token = VSWyreDictionaryCopyObjectWithClass(request.get(), "2", "OBString");
        defaultPlayActivityController()->setCurrentRevision_revisionVersionToken_forEndpointIdentifier_withCompletionHandler(
            number(request.get(), "1").unsignedLongLongValue(), token.isString() ? std::optional<std::string>(token.string()) : std::nullopt,
            endpoint.string(), std::move(done));
        return true;
    });
}

void DaemonPlayActivityController::flushPendingEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    _handleMessage_connection_withReplyBlock(message, connection, [request](bool entitled, ReplySender send) {
        if (!entitled) return send({{"0", OBValue(VSError(VSErrorNotEntitled))}});
        OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(request.get(), "1", "OBString");
        if (!endpoint.isString()) return send({});
        // Needs no Pending, because the flush calls its handler itself. The reply therefore waits
        // for the flush to end, or comes straight away for an endpoint other than Chimro.
        defaultPlayActivityController()->flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(
            endpoint.string(), [send](const Ref<OBError>& error) { send(error ? OBDictionary{{"0", OBValue(error)}} : OBDictionary{}); });
    });
}

// --- Flushing ---------------------------------------------------------------------------

void DaemonPlayActivityController::start() {
    Ref<DaemonPlayActivityController> self(this);
    obDispatchBarrierAsync(_accessQueue.get(), [self] {
        // Set before the reload, which returns without doing anything while the flag is false.
        self->_isStarted = true;
        self->_reloadChimroFlushTimer();
    });
}

void DaemonPlayActivityController::flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint,
                                                                                                           ErrorHandler handler) {
    // Other endpoints have nothing to flush here and count as done without an error. The handler
    // is still called asynchronously, so it never runs inside the caller's own call.
    if (endpoint != Chimro) {
        if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), [handler] { handler(nullptr); });
        return;
    }
    Ref<DaemonPlayActivityController> self(this);
    obDispatchBarrierAsync(_accessQueue.get(), [self, handler = std::move(handler)] { self->_flushWithTimerReset_completionHandler(true, handler); });
}

// Creates the timer when it is first needed. It may write the member, so it belongs in a barrier
// block on the access queue, as do its callers.
URLBagTimer* DaemonPlayActivityController::chimroFlushTimer() {
    if (!_chimroFlushTimer) {
        _chimroFlushTimer = URLBagTimer::playActivityFeedFlushTimer();
        // The controller owns the timer and the timer owns this block, so a strong reference would
        // close a cycle.
        Weak<DaemonPlayActivityController> weak(this);
        _chimroFlushTimer->setEventBlock([weak] {
            Ref<DaemonPlayActivityController> self = weak.lock();
            if (!self) return;
            // The timer fires outside the access queue, so the flush is sent there. It passes
            // false because a flush started by the timer does not reset it.
            obDispatchBarrierAsync(self->_accessQueue.get(), [self] { self->_flushWithTimerReset_completionHandler(false, nullptr); });
        });
    }
    return _chimroFlushTimer.get();
}

// Must run in a barrier block on the access queue. The timer is off, the flush counted and the
// assertion taken before the operation is queued, so even one that finishes at once finds
// something to undo.
void DaemonPlayActivityController::_flushWithTimerReset_completionHandler(bool reset, ErrorHandler handler) {
    _setChimroFlushTimerEnabled(false);
    // Counts overlapping flushes. With two under way the first to end brings it from 2 to 1 and
    // the timer stays off; the second brings it to 0, and the reload looks for pending events
    // again.
    _flushingTransactionCount += 1;
    Daemon::daemon()->takeKeepAliveAssertion(std::string(DaemonPlayActivityFlushAssertion));
    Ref<PlayActivityFeedFlushOperation> operation = PlayActivityFeedFlushOperation::initWithPlayActivityController(this);
    Ref<DaemonPlayActivityController> self(this);
    Weak<PlayActivityFeedFlushOperation> weakOperation(operation.get());
    // Holds the controller strongly until the flush has ended, but the operation weakly, since the
    // operation owns this block.
    operation->setCompletionBlock([self, weakOperation, handler] {
        Ref<PlayActivityFeedFlushOperation> finished = weakOperation.lock();
        // Read before moving to the access queue, because nothing in the next block keeps the
        // operation alive.
        Ref<OBError> error = finished ? finished->responseError() : nullptr;
        obDispatchBarrierAsync(self->_accessQueue.get(), [self, error, handler] {
            if (self->_flushingTransactionCount > 0) {
                // Lowered before the reload, which gives up as long as a flush is still counted.
                self->_flushingTransactionCount -= 1;
                self->_reloadChimroFlushTimer();
            }
            // Pairs with the assertion taken when this flush began, so each flush under way holds
            // the daemon with one of its own.
            Daemon::daemon()->releaseKeepAliveAssertion(std::string(DaemonPlayActivityFlushAssertion));
            if (handler) obDispatchAsync(self->_calloutQueue.get(), [handler, error] { handler(error); });
        });
    });
    _flushOperationQueue->addOperation(operation.get());
    // If the timer was enabled, disabling it above has dropped it, so this makes a new one. It
    // stays in the member, and a later enable starts that same timer.
    if (reset) chimroFlushTimer()->reset();
}

void DaemonPlayActivityController::_setChimroFlushTimerEnabled(bool enabled) {
    // Repeated reloads with events still pending end here, so they do not start a running timer
    // again and push its flush back.
    if (enabled == _isChimroFlushTimerEnabled) return;
    VSDebugLog(2, "[DaemonPlayActivityController] Setting Chimro flush timer enabled: %@", std::string(yesNo(enabled)));
    _isChimroFlushTimerEnabled = enabled;
    if (enabled) {
        chimroFlushTimer()->start();
    } else if (_chimroFlushTimer) {
        // Uses the member and not the accessor, which would create a timer just to stop it.
        // Dropping it makes the next use build a fresh one.
        _chimroFlushTimer->invalidate();
        _chimroFlushTimer = nullptr;
    }
}

// Enables or disables the timer by whether Chimro has pending events. The question is answered
// asynchronously, so nothing has changed yet when this returns.
void DaemonPlayActivityController::_reloadChimroFlushTimer() {
    VSDebugLog(2, "[DaemonPlayActivityController] Reloading Chimro flush timer with started: %@ flushing transaction count: %td",
               std::string(yesNo(_isStarted)), int64_t(_flushingTransactionCount));
    if (!_isStarted || _flushingTransactionCount != 0) return;
    Ref<DaemonPlayActivityController> self(this);
    getHasPendingPlayEventsForEndpointIdentifier_withCompletionHandler(Chimro, [self](bool pending, const Ref<OBError>&) {
        // A barrier, because this block changes the timer, while the reload itself may have been
        // called from a plain block.
        obDispatchBarrierAsync(self->_accessQueue.get(), [self, pending] {
            // Checked again, since a flush may have begun while the answer was on its way.
            // Enabling the timer now would let it fire in the middle of that flush.
            if (!self->_isStarted || self->_flushingTransactionCount != 0) return;
            VSDebugLog(2, "[DaemonPlayActivityController] Has pending play events for Chimro: %@", std::string(yesNo(pending)));
            self->_setChimroFlushTimerEnabled(pending);
        });
    });
}

void DaemonPlayActivityController::_playActivityControllerEndpointRevisionInformationDidChangeNotification(OBNotification* notification) {
    // Revisions of other endpoints have no bearing on the Chimro timer, so they do not cause a
    // query.
    if (notification->userInfo()[std::string(VSVPlayActivityControllerUserInfoKeyEndpointIdentifier)] != OBValue(Chimro)) return;
    Ref<DaemonPlayActivityController> self(this);
    // A plain block is enough: the reload only reads the state here and makes its change later in
    // a barrier of its own.
    obDispatchAsync(_accessQueue.get(), [self] { self->_reloadChimroFlushTimer(); });
}

bool DaemonPlayActivityController::isChimroFlushTimerEnabled() {
    bool enabled = false;
    // Waits for the barriers queued before it, so a start() or flush requested earlier is already
    // reflected. Calling it from a block on the access queue could wait forever.
    obDispatchSync(_accessQueue.get(), [&] { enabled = _isChimroFlushTimerEnabled; });
    return enabled;
}

uint64_t DaemonPlayActivityController::flushingTransactionCount() {
    uint64_t count = 0;
    // Includes flushes still waiting for their turn in the operation queue, so it can exceed one
    // although they run singly.
    obDispatchSync(_accessQueue.get(), [&] { count = _flushingTransactionCount; });
    return count;
}

void DaemonPlayActivityController::obRegister(OBRegistry& r) {
    using C = DaemonPlayActivityController;
    // The selector strings have to match those in observeWyreServer letter for letter, because
    // messages are routed by name. A renamed method needs both places changed.
    r.def<C, VSVPlayActivityController>("DaemonPlayActivityController")
        .classMethod("defaultPlayActivityController", &C::defaultPlayActivityController)
        .classMethod("observeWyreServer:", &C::observeWyreServer)
        .classMethod("acquirePendingPlayActivityEventsForEndpointIdentifierWithMessage:connection:",
                     &C::acquirePendingPlayActivityEventsForEndpointIdentifierWithMessage_connection)
        .classMethod("completePendingPlayEventsForSessionTokenWithResultWithMessage:connection:",
                     &C::completePendingPlayEventsForSessionTokenWithResultWithMessage_connection)
        .classMethod("recordPlayActivityEventsWithMessage:connection:", &C::recordPlayActivityEventsWithMessage_connection)
        .classMethod("removePlayActivityEventsUpToRevisionWithMessage:connection:", &C::removePlayActivityEventsUpToRevisionWithMessage_connection)
        .classMethod("setRevisionInformationForEndpointIdentifierWithMessage:connection:",
                     &C::setRevisionInformationForEndpointIdentifierWithMessage_connection)
        .classMethod("flushPendingEventsWithMessage:connection:", &C::flushPendingEventsWithMessage_connection)
        .exposed("start", &C::start);
}
