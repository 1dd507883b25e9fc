/*
 * Queues taste updates, one operation after another, and acts on each outcome: it records the
 * expiry, schedules a background refresh, runs the caller's completion and posts a change
 * notification. A change of active account clears the cached responses and the pending refresh,
 * then starts a new update if someone is signed in. After setup, the account, expiry, refresh and
 * notify token are guarded by a concurrent access queue, with plain blocks for reading and barrier
 * blocks for writing. The underscore helpers that touch this state take no lock of their own, so
 * they must be called from within a barrier.
 */
#include "vendord/taste/MediaContentTasteUpdateController.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSScheduledActivity.h"
#include "vendord/taste/MediaContentTasteUpdateOperation.h"

#include <cmath>
#include <mutex>

OB_REGISTERS(MediaContentTasteUpdateController);

namespace {
constexpr const char* kLog = "[MediaContentTasteUpdateController]";
constexpr std::string_view kDaemonDomain = "com.orivane.vendord";
// Posted in place of a real revision when the account changes. It is the largest 32-bit unsigned
// value, 2^32 - 1.
constexpr uint64_t kAccountChangedRevision = 4294967295u;
}  // namespace

MediaContentTasteUpdateController* MediaContentTasteUpdateController::sharedController() {
    static Ref<MediaContentTasteUpdateController> shared = make();
    return shared.get();
}

Ref<MediaContentTasteUpdateController> MediaContentTasteUpdateController::make() {
    Ref<MediaContentTasteUpdateController> controller = adopt(new MediaContentTasteUpdateController());
    // Setup runs after the object has been adopted, because it hands out a weak reference to it.
    controller->setUp();
    return controller;
}

MediaContentTasteUpdateController::~MediaContentTasteUpdateController() {
    if (_accountObservation) OBNotificationCenter::defaultCenter()->removeObserver(_accountObservation.get());
    // The flag decides and not the token's value, since the token starts as 0 and that alone does
    // not say whether registration succeeded.
    if (_hasValidDidChangeNotifyToken) PSNotifyCenter::shared()->cancel(_didChangeNotifyToken);
}

std::optional<int64_t> MediaContentTasteUpdateController::activeAccountUniqueID() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    // A missing store and a store with nobody signed in both come out as no account.
    Ref<VSAccount> active = store ? store->activeAccount() : nullptr;
    return active ? std::optional<int64_t>(active->uniqueIdentifier()) : std::nullopt;
}

void MediaContentTasteUpdateController::setUp() {
    _accessQueue = obDispatchQueueCreate("com.orivane.vendord.MediaContentTasteUpdateController.accessQueue", OBDispatchQueueConcurrent);
    _operationQueue = VIOperationQueue::make("com.orivane.vendord.MediaContentTasteUpdateController.operationQueue");
    // One operation at a time, so two updates do not work on the cached response together.
    _operationQueue->setMaxConcurrentOperationCount(1);
    _currentAccountUniqueID = activeAccountUniqueID();
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kDaemonDomain));
    OBValue recorded = defaults->objectForKey(MediaContentTasteAccountUniqueIDKey);
    std::optional<int64_t> cachedAccount = recorded.isNumber() ? std::optional<int64_t>(recorded.longLongValue()) : std::nullopt;
    // The cache may outlive the process, so the account it was recorded for is compared with the
    // one active now. If 5 is recorded and 7 is active, or nobody is, the cache is dropped and the
    // record rewritten. If both are absent they are equal and nothing is touched.
    if (cachedAccount != _currentAccountUniqueID) {
        MediaContentTasteUpdateOperation::removeAllCachedResponses();
        defaults->setObject(_currentAccountUniqueID ? OBValue(*_currentAccountUniqueID) : OBValue(), MediaContentTasteAccountUniqueIDKey);
    }
    removeBackgroundRefresh();
    // The observer block holds the controller weakly; a strong reference would keep it alive and
    // its destructor, which removes the observer, would not run.
    Weak<MediaContentTasteUpdateController> weak(this);
    _accountObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSAccountStoreChangedNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<MediaContentTasteUpdateController> self = weak.lock()) self->_accountStoreDidChangeNotification();
        });
}

void MediaContentTasteUpdateController::removeBackgroundRefresh() {
    // Registering in check-in mode and letting go forgets any refresh an earlier run left with the launcher.
    if (_refresh) _refresh->unregister();
    _refresh = nullptr;
}

std::optional<double> MediaContentTasteUpdateController::expirationDate() const {
    std::optional<double> date;
    // Waits for any barrier in progress, so a caller sees the date from before or after a change.
    // It must not be called from a block already running in a barrier on this queue.
    obDispatchSync(_accessQueue.get(), [&] { date = _expirationDate; });
    return date;
}

void MediaContentTasteUpdateController::updateMediaContentTasteWithRequest_completionHandler(VSVMediaContentTasteUpdateRequest* request,
                                                                                           Completion completion) {
    Ref<MediaContentTasteUpdateOperation> operation = MediaContentTasteUpdateOperation::make();
    // A null request, as the background refresh and the account change pass, leaves the operation
    // at its defaults, with no item updates from here.
    if (request) {
        operation->setContentTasteItemUpdates(request->contentTasteItemUpdates());
        operation->setShouldInvalidateLocalCache(request->shouldInvalidateLocalCache());
    }
    VSDebugLog(2, "%@ Kick off content taste refresh operation, invalidate local cache: %d", std::string(kLog),
               int(operation->shouldInvalidateLocalCache()));
    std::vector<Ref<OBOperation>> queued = _operationQueue->operations();
    // Depending on the last queued operation makes the order explicit: with A and B queued, C
    // waits for B, which already waits for A.
    if (!queued.empty()) operation->addDependency(queued.back().get());
    Weak<MediaContentTasteUpdateController> weak(this);
    // The block is stored in the operation itself, so it holds a raw pointer; a strong reference
    // would form a cycle.
    MediaContentTasteUpdateOperation* raw = operation.get();
    operation->setCompletionBlock([weak, raw, completion = std::move(completion)] {
        Ref<VSVMediaContentTasteUpdateResponse> response = raw->response();
        Ref<OBError> error = raw->error();
        Ref<MediaContentTasteUpdateController> self = weak.lock();
        if (self && response)
            obDispatchBarrierSync(self->_accessQueue.get(), [&] {
                // Without an account no refresh is scheduled, so an answer that arrives after
                // sign-out does not bring one back. An unchanged date, as when a cached answer is
                // served again, keeps the refresh already registered.
                if (self->_currentAccountUniqueID && self->_expirationDate != response->expirationDate) {
                    self->_expirationDate = response->expirationDate;
                    self->_addBackgroundRefreshTask();
                }
            });
        // Runs outside the barrier, so the caller's code may read expirationDate(), which already
        // reflects this answer. It runs even if the controller is gone.
        if (completion) completion(response, error);
        // A cached answer brings nothing new, so clients are not told. A fresh answer posts its
        // revision, and a failure without a response posts revision 0.
        if (self && !(response && response->isCachedResponse))
            obDispatchBarrierSync(self->_accessQueue.get(), [&] { self->_sendChangeNotificationWithRevisionID(response ? response->revisionID : 0); });
    });
    _operationQueue->addOperation(operation.get());
}

// Registers for the token on first use and tries again on the next call if that failed. The state
// is set before the post, so a client woken by it reads the new revision; without a token the post
// still goes out, but carries no new state.
void MediaContentTasteUpdateController::_sendChangeNotificationWithRevisionID(uint64_t revision) {
    if (!_hasValidDidChangeNotifyToken)
        _hasValidDidChangeNotifyToken =
            PSNotifyCenter::shared()->registerCheck(VSVMediaContentTasteControllerItemsDidChangeGlobalNotificationName, &_didChangeNotifyToken) == 0;
    if (_hasValidDidChangeNotifyToken) PSNotifyCenter::shared()->setState(_didChangeNotifyToken, revision);
    PSNotifyCenter::shared()->post(VSVMediaContentTasteControllerItemsDidChangeGlobalNotificationName);
}

void MediaContentTasteUpdateController::_addBackgroundRefreshTask() {
    // Whole seconds from now, never negative: 3600.4 seconds ahead gives 3600, and a date 12
    // seconds past gives 0. The caller must have set _expirationDate, which is dereferenced here
    // unchecked.
    double delay = std::max(0.0, std::round(*_expirationDate - OBDate::now().timeIntervalSinceReferenceDate()));
    // The activity does not repeat; a later answer with a different expiry registers the next one.
    OBDictionary criteria{{std::string(PSScheduledActivityRepeatingKey), false},
                          {std::string(PSScheduledActivityDelayKey), int64_t(delay)},
                          {std::string(PSScheduledActivityGracePeriodKey), int64_t(30 * 60)},
                          {std::string(PSScheduledActivityPriorityKey), std::string(PSScheduledActivityPriorityUtility)}};
    VSDebugLog(2, "%@ Adding background job to fire %lf seconds from now (at %lf)", std::string(kLog), delay,
               *_expirationDate);
    Weak<MediaContentTasteUpdateController> weak(this);
    _refresh = PSScheduledActivity::registerActivity(MediaContentTasteUpdateActivityIdentifier, OBValue(criteria), nullptr,
                                                     [weak](PSScheduledActivity* activity) {
                                                         // The handler is also called for states other than
                                                         // run, and those must not start an update.
                                                         if (activity->state() != PSScheduledActivityStateRun) return;
                                                         Ref<MediaContentTasteUpdateController> self = weak.lock();
                                                         if (!self) return;
                                                         VSDebugLog(2, "%@ Starting perioidic task to refresh content taste", std::string(kLog));
                                                         // This only queues the update, so the activity is
                                                         // marked done without waiting for the answer.
                                                         self->updateMediaContentTasteWithRequest_completionHandler(nullptr, nullptr);
                                                         if (!activity->setState(PSScheduledActivityStateDone))
                                                             VSDebugLog(2, "%@ Could not set state of the activity to WYRE_ACTIVITY_STATE_DONE.",
                                                                        std::string(kLog));
                                                     });
}

void MediaContentTasteUpdateController::_accountStoreDidChangeNotification() {
    std::optional<int64_t> active = activeAccountUniqueID();
    bool changed = false;
    obDispatchBarrierSync(_accessQueue.get(), [&] {
        // The store also posts changes that leave the active account as it was; those must keep
        // the cache and the refresh.
        if (active == _currentAccountUniqueID) return;
        changed = true;
        VSDebugLog(2, "%@ Account store changed.", std::string(kLog));
        removeBackgroundRefresh();
        // With the old date forgotten, the new account's first dated answer counts as different
        // even if it expires at the same moment, so a refresh gets scheduled again.
        _expirationDate.reset();
        _currentAccountUniqueID = active;
        MediaContentTasteUpdateOperation::removeAllCachedResponses();
        // Recorded together with clearing the cache, so the next start finds the two in agreement
        // and does not clear it again.
        OBUserDefaults::makeWithSuiteName(std::string(kDaemonDomain))
            ->setObject(active ? OBValue(*active) : OBValue(), MediaContentTasteAccountUniqueIDKey);
        _sendChangeNotificationWithRevisionID(kAccountChangedRevision);
    });
    // Started after the barrier has ended, since the update's completion needs the access queue
    // itself. After a sign-out there is no account to fetch for, so clients get only the
    // notification.
    if (changed && active) updateMediaContentTasteWithRequest_completionHandler(nullptr, nullptr);
}

void MediaContentTasteUpdateController::obRegister(OBRegistry& r) {
    using C = MediaContentTasteUpdateController;
    // Exposes the shared instance and the update call by selector name; the rest of the class is
    // reachable from C++ only.
    r.def<C, OBObject>("MediaContentTasteUpdateController")
        .classMethod("sharedController", &C::sharedController)
        .exposed("updateMediaContentTasteWithRequest:completionHandler:", &C::updateMediaContentTasteWithRequest_completionHandler);
}
