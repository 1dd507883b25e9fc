/*
 * Drives updates of the purchase cache and reacts to the events that call for one. A request
 * passes the sign-in, host and network checks on the caller's thread, then moves to the worker
 * queue, where it either starts a run or joins the one in progress. A run sets the server up,
 * fetches the items and comes back to the worker queue to answer the waiting completions. Account
 * changes also empty the cache and reset the server. The account and the reset handler are guarded
 * by the lock, while the completion list belongs to the worker queue.
 */
#include "app/library/Purchases/TolanoVLAPClient.h"

#include "app/library/Purchases/FLPurchaseVLAPServer.h"
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(TolanoVLAPClient);

namespace {

// At most this many artwork-address refreshes between two resets.
constexpr uint64_t kMaximumTimebombRetries = 2;

FLTolanoServerSource* cacheStore() { return FLTolanoServerSource::sharedSource(); }

}  // namespace

TolanoVLAPClient* TolanoVLAPClient::sharedClient() {
    // The reference is leaked on purpose of lifetime: the shared client is never destroyed, so its
    // observers stay registered until the process ends.
    static TolanoVLAPClient* shared = makeWithServer(FLPurchaseVLAPServer::sharedVLAPServer()).leak();
    return shared;
}

bool TolanoVLAPClient::isSupported() { return isQuillrunOrLater(); }

void TolanoVLAPClient::registerDefaults() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Registered defaults are only a fallback, so a dictionary that was saved earlier still
        // wins over this empty one.
        OBUserDefaults::standardUserDefaults()->registerDefaults(
            OBDictionary{{std::string(kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary), OBValue(OBDictionary{})}});
    });
}

Ref<TolanoVLAPClient> TolanoVLAPClient::makeWithServer(FLPurchaseVLAPServer* server) {
    registerDefaults();
    Ref<TolanoVLAPClient> client = adopt(new TolanoVLAPClient(Ref<FLPurchaseVLAPServer>(server)));
    // Observing starts once a Ref owns the object, because the blocks work through a weak
    // reference to it. The client registered last is the shared provider, so making another one
    // takes the role over from this one.
    client->startObserving();
    TolanoVLAPClientServices::setSharedClient(client.get());
    return client;
}

// The account read here is the baseline that the first store change is compared with.
TolanoVLAPClient::TolanoVLAPClient(Ref<FLPurchaseVLAPServer> server)
    : _server(std::move(server)),
      _serverWorkerQueue(obDispatchQueueCreate("Tolano_VLAP_Server_Worker_Queue")),
      _currentAccountNumber(BCUserAccount::storeAccountID()) {}

TolanoVLAPClient::~TolanoVLAPClient() {
    for (const auto& observation : _observations) OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    // A client made later may have taken over the registration, and destroying this one must not
    // remove that.
    if (TolanoVLAPClientServices::sharedClient() == this) TolanoVLAPClientServices::setSharedClient(nullptr);
}

void TolanoVLAPClient::startObserving() {
    // A strong reference in the blocks would let the observations, which the client itself holds,
    // keep it alive for good. Locking the weak one keeps the client alive just for the length of a
    // handler.
    Weak<TolanoVLAPClient> weak(this);
    auto observe = [&](std::string_view name, void (TolanoVLAPClient::*handler)(OBNotification*)) {
        _observations.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [weak, handler](OBNotification* n) {
                if (Ref<TolanoVLAPClient> self = weak.lock()) (self.get()->*handler)(n);
            }));
    };
    observe(kNetworkReachabilityChangedNotification, &TolanoVLAPClient::reachabilityChanged);
    observe(VSAccountStoreChangedNotification, &TolanoVLAPClient::storeChanged);
    observe(UXApplicationDidBecomeActiveNotification, &TolanoVLAPClient::applicationBecameActive);
    observe(kTolanoArtworkDidTimebombNotification, &TolanoVLAPClient::tolanoArtworkTimebombed);
}

// --- Updating --------------------------------------------------------------------------------

void TolanoVLAPClient::updatePolitely_reason_completion(bool politely, int32_t reason, Completion completion) {
    FLLibraryServicesHost* host = FLLibraryServicesHost::sharedHost();
    FLReachability* reachability = FLReachability::reachabilityForInternetConnection();
    // With no host there is nobody to refuse, so that check passes. A network that still needs a
    // connection to be made counts as unavailable.
    const bool allowed = BCUserAccount::isUserSignedInToMelodex() && (!host || host->canUpdateTolano()) &&
                         reachability->currentReachabilityStatus() != 0 && !reachability->connectionRequired();
    if (!allowed) {
        if (completion) completion(false);
        return;
    }
    Ref<TolanoVLAPClient> self(this);
    obDispatchAsync(_serverWorkerQueue.get(), [self, politely, reason, completion] {
        // Added before the pending check, so a caller who joins a running update is answered as
        // well. Its own politely and reason values are dropped: a forced request that joins a
        // polite run gets the polite run's result.
        if (completion) self->_completionHandlers.push_back(completion);
        // Coalesced: the running update's result answers this call too.
        if (self->_isUpdatePending) return;
        self->_isUpdatePending = true;
        self->runUpdate(politely, reason);
    });
}

void TolanoVLAPClient::runUpdate(bool politely, int32_t reason) {
    Ref<TolanoVLAPClient> self(this);
    if (!_skipLoadingCheck) {
        // The count runs on a global queue so that a slow store does not hold up the worker queue.
        // The context is made inside the block because it is confined to the thread that uses it.
        obDispatchAsync(obDispatchGetGlobalQueue(), [self] {
            FLTolanoServerSource* source = cacheStore();
            if (!source) return;
            Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
            Ref<OBFetchRequest> request = source->itemsFetchRequest();
            // Only empty or not empty matters, so counting may stop at one item.
            request->setFetchLimit(1);
            Ref<OBError> error;
            // A failed count must not pass for an empty cache, hence the check of the error
            // besides the zero.
            if (context->countForFetchRequest_error(request.get(), &error) == 0 && !error) self->setInitiallyLoading(true);
        });
    }
    // All outcomes of a run go through here: no server, failed setup and the fetch's own result. A
    // path that skipped it would leave the update pending, and later callers would queue up
    // without an answer. The extra dispatch puts the completion work on the worker queue whichever
    // queue the result arrives on.
    auto finish = [self](bool success) {
        obDispatchAsync(self->_serverWorkerQueue.get(), [self, success] { self->_sendCompletionHandlersWithSuccess(success); });
    };
    if (!_server) return finish(false);
    _server->setupWithReason_queue_completion(reason, _serverWorkerQueue.get(), [self, politely, reason, finish](bool setUp) {
        if (!setUp) return finish(false);
        self->_server->fetchAllItemsPolitely_reason_queue_completion(politely, reason, self->_serverWorkerQueue.get(), finish);
    });
}

void TolanoVLAPClient::_sendCompletionHandlersWithSuccess(bool success) {
    // Cleared before the handlers run, so a handler that asks for another update starts a new run
    // and does not join the one just finished.
    _isUpdatePending = false;
    if (_initiallyLoadingTolano) {
        setInitiallyLoading(false);
        // Once an initial load has ended, successful or not, later runs no longer count the cache,
        // and the loading state is not raised again by them.
        _skipLoadingCheck = true;
    }
    std::vector<Completion> handlers;
    // Taking the list out leaves the member empty for the next run, so no completion is called
    // twice.
    handlers.swap(_completionHandlers);
    for (const auto& handler : handlers) handler(success);
}

void TolanoVLAPClient::setInitiallyLoading(bool loading) {
    // Observers hear about real changes only. The will and did calls have to enclose the
    // assignment so that they see the old value and then the new one.
    if (_initiallyLoadingTolano == loading) return;
    obWillChangeValueForKey(this, "initiallyLoadingTolano");
    _initiallyLoadingTolano = loading;
    obDidChangeValueForKey(this, "initiallyLoadingTolano");
}

bool TolanoVLAPClient::resetPoliteTimers() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The dictionary covers all accounts, so replacing it with an empty one forgets them together.
    // The result says whether the change was saved, which a truncation of the cache depends on for
    // its own success.
    defaults->setObject(OBValue(OBDictionary{}), kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary);
    return defaults->synchronize();
}

// --- The cache -------------------------------------------------------------------------------

Ref<OBFetchRequest> TolanoVLAPClient::allItemsFetchRequest() { return cacheStore()->allItemsFetchRequest(); }
Ref<OBFetchRequest> TolanoVLAPClient::itemsFetchRequest() { return cacheStore()->itemsFetchRequest(); }
Ref<OBFetchRequest> TolanoVLAPClient::fetchRequestForStoreID(const std::string& storeID) { return cacheStore()->fetchRequestForStoreIDs({storeID}); }
Ref<OBFetchRequest> TolanoVLAPClient::fetchRequestForStoreIDs(const std::vector<std::string>& storeIDs) {
    return cacheStore()->fetchRequestForStoreIDs(storeIDs);
}
Ref<OBPredicate> TolanoVLAPClient::predicateForItems(bool includeHiddenItems) { return cacheStore()->predicateForItems(includeHiddenItems); }
Ref<OBManagedObjectContext> TolanoVLAPClient::newManagedObjectContext() { return cacheStore()->newManagedObjectContext(); }
OBPersistentStoreCoordinator* TolanoVLAPClient::persistentStoreCoordinator() { return cacheStore()->persistentStoreCoordinator(); }

Ref<GFImage> TolanoVLAPClient::imageForStoreID(const std::string& storeID) {
    FLTolanoArtworkImageCache* artwork = FLTolanoArtworkImageCache::sharedImageCache();
    return artwork ? artwork->imageForStoreID(storeID) : nullptr;
}

// --- Properties ------------------------------------------------------------------------------

void TolanoVLAPClient::setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

void TolanoVLAPClient::setResetTolanoStatusHandler(ResetHandler handler) {
    if (!handler) return;
    std::lock_guard g(_lock);
    _resetTolanoStatusHandler = std::move(handler);
}

std::optional<uint64_t> TolanoVLAPClient::currentAccountNumber() const {
    std::lock_guard g(_lock);
    return _currentAccountNumber;
}

// --- Notifications ---------------------------------------------------------------------------

void TolanoVLAPClient::storeChanged(OBNotification*) {
    // Reset before the accounts are compared, so a store change that leaves the account as it was
    // still allows artwork refreshes again.
    _timebombRetries = 0;
    std::optional<uint64_t> now = BCUserAccount::storeAccountID();
    std::optional<uint64_t> before;
    ResetHandler handler;
    {
        // Comparing and replacing under one lock makes a repeated notification harmless: after a
        // change from 42 to 7, a second one finds 7 on both sides and returns. The handler is
        // copied out so that it runs without the lock, which is not recursive and which
        // currentAccountNumber() takes too.
        std::lock_guard g(_lock);
        before = _currentAccountNumber;
        if (before == now) return;
        _currentAccountNumber = now;
        handler = _resetTolanoStatusHandler;
    }
    // Signing in from signed out keeps the cache; signing out or switching accounts empties it.
    if (before) {
        Ref<OBError> error;
        // Truncation comes before the server reset and the update below, so that items fetched for
        // the new account are not wiped with the old ones.
        if (FLTolanoServerSource* source = cacheStore(); source && !source->truncateDatabaseError(&error))
            VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
                "-[TolanoVLAPClient storeChanged:]", __FILE__, __LINE__, "Could not truncate database. error: %@",
                error ? error->description() : std::string("(null)"));
    }
    if (_server) _server->resetWithQueue(_serverWorkerQueue.get());
    if (handler) {
        Weak<TolanoVLAPClient> weak(this);
        // The update waits until the handler calls this block, that is, until the purchase status
        // has been cleaned up. With no handler set, no update starts from here. If the client is
        // gone by then, the block does nothing.
        handler([weak] {
            if (Ref<TolanoVLAPClient> self = weak.lock())
                self->updatePolitely_reason_completion(true, TolanoVLAPUpdateReasonAccountChanged, nullptr);
        });
    }
    // The strong reference keeps the weakly held delegate alive during the call. An unset
    // delegate, or one that does not adopt the interface, casts to null and is passed over.
    Ref<OBObject> hold = delegate();
    if (auto* d = dynamic_cast<TolanoVLAPClientDelegate*>(hold.get())) d->clientDetectedStoreChange(this);
}

void TolanoVLAPClient::reachabilityChanged(OBNotification* notification) {
    // Notifications whose object is missing or is not a reachability object are ignored.
    if (!notification || !obCast<FLReachability>(Ref<OBObject>(notification->object()))) return;
    _timebombRetries = 0;
    // The server is reset first, so the update that follows starts from a fresh setup and not from
    // state left by the lost connection.
    if (_server) _server->resetWithQueue(_serverWorkerQueue.get());
    updatePolitely_reason_completion(true, TolanoVLAPUpdateReasonReachability, nullptr);
}

void TolanoVLAPClient::applicationBecameActive(OBNotification*) {
    updatePolitely_reason_completion(true, TolanoVLAPUpdateReasonBecameActive, nullptr);
}

void TolanoVLAPClient::tolanoArtworkTimebombed(OBNotification*) {
    if (_timebombRetries.fetch_add(1) <= kMaximumTimebombRetries && _server) _server->updateItemImageURLsIgnoringCache(false);
}

// Two registered names lead to the same loading getter; the one without "is" matches the key used
// in the change notices, so observers can read the value under the key they watch.
void TolanoVLAPClient::obRegister(OBRegistry& r) {
    r.def<TolanoVLAPClient, OBObject>("TolanoVLAPClient")
        .factory(nullptr)
        .adopts("TolanoVLAPClientServices")
        .classMethod("sharedClient", &TolanoVLAPClient::sharedClient)
        .classMethod("isSupported", &TolanoVLAPClient::isSupported)
        .exposed("updatePolitely:reason:completion:", &TolanoVLAPClient::updatePolitely_reason_completion)
        .exposed("resetPoliteTimers", &TolanoVLAPClient::resetPoliteTimers)
        .exposed("isUpdatePending", &TolanoVLAPClient::isUpdatePending)
        .exposed("isInitiallyLoadingTolano", &TolanoVLAPClient::isInitiallyLoadingTolano)
        .exposed("initiallyLoadingTolano", &TolanoVLAPClient::isInitiallyLoadingTolano)
        .exposed("reachabilityChanged:", &TolanoVLAPClient::reachabilityChanged)
        .exposed("storeChanged:", &TolanoVLAPClient::storeChanged)
        .exposed("applicationBecameActive:", &TolanoVLAPClient::applicationBecameActive)
        .exposed("tolanoArtworkTimebombed:", &TolanoVLAPClient::tolanoArtworkTimebombed);
}
