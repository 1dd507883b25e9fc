/*
 * Keeps a local store of an account's purchases in step with a network service, over requests that
 * carry a session number. A fetch first reads its timing parameters, then sets the session up
 * (server-info, then login), polls for the latest revision, asks for the database entry and the
 * items, and writes them in one save. Requests go through sendStep, which rebuilds and resends
 * while classify asks for a retry, and each later stage depends on the session, revision or
 * database identifier an earlier one left behind. Fields shared between threads sit behind _lock,
 * which is released before callbacks run, while sending and store writing have a dispatch queue
 * each.
 */
#include "app/library/Purchases/FLPurchaseVLAPServer.h"

#include "app/library/Purchases/FLPurchaseVLAPItem.h"
#include "app/library/Purchases/FLPurchaseVLAPParser.h"
#include "app/library/Purchases/FLVLAPBuffer.h"
#include "app/library/Purchases/FLVLAPCode.h"
#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/Storage/OBError+TolanoExtras.h"
#include "app/library/Purchases/Storage/OBString+UnsignedLongLongValue.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/VSURLRequestProperties+FLVLAPAdditions.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBStoreKeys.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/net/OBHTTPHeaderFields.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

OB_REGISTERS(FLPurchaseVLAPServer);

namespace {

// Bounds on what the service's parameters and answers may ask of the client.
constexpr double kMinimumPollingSeconds = 60;
constexpr double kMaximumIntervalSeconds = 86400;

constexpr int64_t kTransientStoreErrorCode = 101;

// A function-local static, so the flag is one for the process however many servers exist, and it
// is initialised on first use whatever the order of static initialisation.
std::atomic<int>& expiredAlertShown() {
    static std::atomic<int> shown{0};
    return shown;
}

// The process's queue of the service's requests, made once.
VIOperationQueue* requestQueue() {
    // The queue is leaked on purpose of lifetime: it is never destroyed, so a request still
    // running at process exit does not meet a queue that static destruction has torn down.
    static VIOperationQueue* queue = [] {
        Ref<VIOperationQueue> made = VIOperationQueue::make("com.orivane.folians.VLAPServer.requests");
        // At most four requests run side by side; further ones wait in the queue.
        made->setMaxConcurrentOperationCount(4);
        return made.leak();
    }();
    return queue;
}

// Gives the first matching field. An absent header is nullopt while a present but empty one is an
// empty string, and classify relies on the difference where the mere presence of a header decides.
std::optional<std::string> headerValue(const VSURLConnectionResponse* response, std::string_view name) {
    // HTTP names compare without regard to case; a proxy or HTTP/2 may change it.
    for (const auto& [field, value] : response->allHeaderFields())
        if (obHTTPHeaderNameEquals(field, name)) return value.stringValue();
    return std::nullopt;
}

// Tells failures worth sending again from final ones. classify asks this just when there is no
// response, and a null error counts as not transient.
bool isTransient(const OBError* error) {
    if (!error) return false;
    return (error->domain() == VIErrorDomain && error->code() == kTransientStoreErrorCode) ||
           (error->domain() == OBURLErrorDomain && error->code() == -1001);
}

// The store account's token for a request that names the account: the service answers a
// request without it as signed out.
void addAccountToken(VSURLRequestProperties* properties) {
    // Runs on each send rather than when the request is built, so the token is the one the account
    // store holds at that moment. Without an account header, a known account or a token, the
    // request goes out unchanged.
    std::string account = properties->valueForHTTPHeaderField(VSHTTPHeaderStoreAccountIdentifier);
    if (account.empty()) return;
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> signedIn = store ? store->accountWithUniqueIdentifier(int64_t(std::strtoull(account.c_str(), nullptr, 10))) : nullptr;
    if (signedIn && !signedIn->secureToken().empty())
        properties->setValue_forHTTPHeaderField(signedIn->secureToken(), std::string(VSHTTPHeaderXToken));
}

// Loads the service's parameters from the store's bag. The error is dropped here: a failed load
// reaches the completion as whatever value came with it, and parameterValue turns anything but a
// dictionary into null, so callers fall back to their defaults.
void defaultBagLoader(bool fresh, const FLPurchaseVLAPServer::ValueCompletion& completion) {
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    // Invalidating has to come before the load, or the load could be answered from the values that
    // are to be replaced.
    if (fresh) bag->invalidate();
    bag->loadValueForKey_completionBlock(std::string(FLPurchaseVLAPBagKey),
                                         [completion](const OBValue& value, const Ref<OBError>&) { completion(value); });
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLPurchaseVLAPServer>(), key); }

}  // namespace

// --- Creation --------------------------------------------------------------------------------

FLPurchaseVLAPServer* FLPurchaseVLAPServer::sharedVLAPServer() {
    // Made once, on first use, and kept for the life of the process. A null from make is
    // remembered too, so on a system that is too old callers get null each time and must check for
    // it.
    static FLPurchaseVLAPServer* shared = [] {
        Ref<FLPurchaseVLAPServer> made = make();
        return made ? made.leak() : nullptr;
    }();
    return shared;
}

// Creation is split from the constructor because the observer needs a weak reference to a
// finished, owned object. Gives null when the system release is too old.
Ref<FLPurchaseVLAPServer> FLPurchaseVLAPServer::make() {
    if (!isQuillrunOrLater()) return nullptr;
    Ref<FLPurchaseVLAPServer> server = adopt(new FLPurchaseVLAPServer());
    // The notification centre keeps the block for as long as it is registered. A strong reference
    // in it would keep the server alive, and the destructor that removes the observer would never
    // run.
    Weak<FLPurchaseVLAPServer> weak(server.get());
    server->_storeObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSAccountStoreChangedNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (Ref<FLPurchaseVLAPServer> s = weak.lock()) s->storeChanged(n);
        });
    return server;
}

// The two queues have separate work: the update queue runs the store writes, the backoff queue
// runs the sending and judging of requests, so that the backoff state is read and changed from
// there.
FLPurchaseVLAPServer::FLPurchaseVLAPServer()
    : _backoff(FLPurchaseVLAPBackoff::make()),
      _updateItemsQueue(obDispatchQueueCreate("VLAP_Server_Update_Queue")),
      _backoffQueue(obDispatchQueueCreate("VLAP_Server_Backoff_Queue")),
      _bagLoader(defaultBagLoader) {}

FLPurchaseVLAPServer::~FLPurchaseVLAPServer() {
    if (_storeObservation) OBNotificationCenter::defaultCenter()->removeObserver(_storeObservation.get());
}

// --- Parameters ------------------------------------------------------------------------------

void FLPurchaseVLAPServer::setBagLoader(BagLoader loader) {
    std::lock_guard g(_lock);
    _bagLoader = std::move(loader);
    // Parameters from the former loader no longer count, so the next read asks the new loader for
    // a fresh bag.
    _hasBag = false;
}

void FLPurchaseVLAPServer::setArtworkImageCache(FLTolanoArtworkImageCache* cache) {
    std::lock_guard g(_lock);
    _artworkImageCache = Ref<FLTolanoArtworkImageCache>(cache);
}

// A cache set on this server wins over the shared one. The shared cache is asked for after the
// lock is released, and the result is a strong reference, so a later setArtworkImageCache cannot
// free it under the caller.
Ref<FLTolanoArtworkImageCache> FLPurchaseVLAPServer::artworkImageCache() const {
    {
        std::lock_guard g(_lock);
        if (_artworkImageCache) return _artworkImageCache;
    }
    return Ref<FLTolanoArtworkImageCache>(FLTolanoArtworkImageCache::sharedImageCache());
}

// Drops nothing by itself; it marks the bag so that the next parameter read asks for a fresh one.
void FLPurchaseVLAPServer::invalidateBag() {
    std::lock_guard g(_lock);
    _hasBag = false;
}

void FLPurchaseVLAPServer::serverParametersWithCompletionHandler(ValueCompletion completion) {
    // The loader is copied under the lock and called outside it. It may answer at once, and
    // completions come back into the server, for example to setBagDatabaseID, which takes the same
    // lock.
    BagLoader loader;
    bool fresh = false;
    {
        std::lock_guard g(_lock);
        loader = _bagLoader;
        // Of several reads after an invalidation, the first one claims the fresh load and the
        // others ask for the ordinary one, because the flag is set in the same locked step that
        // reads it.
        fresh = !_hasBag;
        _hasBag = true;
    }
    loader(fresh, std::move(completion));
}

// The prefixed name wins over the plain one, so a bag that holds both "base-url" and the prefixed
// "base-url" gives the prefixed value. Anything but a dictionary gives null.
OBValue FLPurchaseVLAPServer::parameterValue(const OBValue& parameters, const std::string& key) {
    if (!parameters.isDictionary()) return OBValue();
    OBValue prefixed = parameters[std::string(FLPurchaseVLAPBagKeyPrefix) + key];
    return prefixed.isNull() ? parameters[key] : prefixed;
}

void FLPurchaseVLAPServer::valueForVLAPBagKey_completion(const std::string& key, ValueCompletion completion) {
    serverParametersWithCompletionHandler([key, completion](const OBValue& parameters) { completion(parameterValue(parameters, key)); });
}

void FLPurchaseVLAPServer::timeIntervalFromVLAPBagKey_completion(const std::string& key, IntervalCompletion completion) {
    valueForVLAPBagKey_completion(key, [completion](const OBValue& value) {
        // A missing, non-numeric, infinite or NaN value becomes 0, which the callers below treat
        // as not set.
        double seconds = value.isNumber() ? value.doubleValue() : 0;
        completion(std::isfinite(seconds) ? seconds : 0);
    });
}

void FLPurchaseVLAPServer::appRefreshesOnLaunchWithCompletionHandler(Completion completion) {
    // Refreshing on focus is on unless the bag holds a number that says otherwise; a missing or
    // mistyped value counts as true.
    valueForVLAPBagKey_completion("update-on-app-focus-enabled",
                                  [completion](const OBValue& value) { completion(value.isNumber() ? value.boolValue() : true); });
}

// Looks under two parameter names, the second just when the first gives nothing positive. A
// positive value is held between a minute and a day, so 30 becomes 60 and 100000 becomes 86400.
// Without a value the result is 0, and a poll then counts as due as soon as the clock has passed
// the last one.
void FLPurchaseVLAPServer::pollingFrequencyWithCompletionHandler(IntervalCompletion completion) {
    Ref<FLPurchaseVLAPServer> self(this);
    timeIntervalFromVLAPBagKey_completion("update-polling-frequency-seconds", [self, completion](double seconds) {
        auto bounded = [completion](double s) {
            completion(s > 0 ? std::clamp(s, kMinimumPollingSeconds, kMaximumIntervalSeconds) : 0);
        };
        if (seconds > 0) return bounded(seconds);
        self->timeIntervalFromVLAPBagKey_completion("update-polling-frequency-secs", bounded);
    });
}

void FLPurchaseVLAPServer::databaseIDWithCompletionHandler(ValueCompletion completion) {
    // Passes on a number or null. The items and artwork requests put this identifier in their path
    // and are not sent without it.
    valueForVLAPBagKey_completion("database-id",
                                  [completion](const OBValue& value) { completion(value.isNumber() ? value : OBValue()); });
}

void FLPurchaseVLAPServer::forcedRefreshFrequencyWithCompletionHandler(IntervalCompletion completion) {
    // The parameter is in minutes and the result in seconds, with a day as the ceiling: 90 gives
    // 5400 and 2000 gives 86400. There is no lower bound but zero, which also stands for a missing
    // or negative value.
    timeIntervalFromVLAPBagKey_completion("forced-refresh-frequency-minutes", [completion](double minutes) {
        completion(minutes > 0 ? std::min(minutes * 60, kMaximumIntervalSeconds) : 0);
    });
}

// Finds the service's base address. When the bag has none and a user is signed in, the bag is
// invalidated and read once more; the second pass runs with retry false, so it cannot loop. A
// string that is not a web address gives null at once, without that second read.
void FLPurchaseVLAPServer::URLWithRetry_completion(bool retry, URLCompletion completion) {
    Ref<FLPurchaseVLAPServer> self(this);
    valueForVLAPBagKey_completion("base-url", [self, retry, completion](const OBValue& value) {
        if (value.isString()) {
            // The address comes from the network: only a web address may carry the account's requests.
            Ref<OBURL> url = OBURL::URLWithString(value.string());
            std::string scheme = url && url->scheme() ? *url->scheme() : std::string();
            // A URL scheme compares without regard to case, so "HTTPS" has to pass as "https"
            // does.
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), ::tolower);
            bool web = (scheme == "http" || scheme == "https") && url->host() && !url->host()->empty();
            return completion(web ? url : nullptr);
        }
        if (retry && BCUserAccount::isUserSignedInToMelodex()) {
            self->invalidateBag();
            return self->URLWithRetry_completion(false, completion);
        }
        completion(nullptr);
    });
}

void FLPurchaseVLAPServer::URLWithCompletionHandler(URLCompletion completion) { URLWithRetry_completion(true, std::move(completion)); }

// --- Session ---------------------------------------------------------------------------------

std::optional<int32_t> FLPurchaseVLAPServer::sessionID() const {
    std::lock_guard g(_lock);
    return _sessionID;
}

OBValue FLPurchaseVLAPServer::bagDatabaseID() const {
    std::lock_guard g(_lock);
    return _bagDatabaseID;
}

void FLPurchaseVLAPServer::setBagDatabaseID(OBValue identifier) {
    std::lock_guard g(_lock);
    _bagDatabaseID = std::move(identifier);
}

void FLPurchaseVLAPServer::setupWithReason_queue_completion(int32_t reason, OBDispatchQueue* queue, Completion completion) {
    // Setup is shared: callers that arrive while an attempt runs add their handler and wait for
    // its outcome. Server-info must succeed before login, and login leaves the session number that
    // the later requests carry. The attempt's steps and its handlers run on the queue of the
    // caller that started it.
    Ref<FLPurchaseVLAPServer> self(this);
    Ref<OBDispatchQueue> on(queue);
    obDispatchAsync(queue, [self, on, reason, completion] {
        if (self->isServerSetup()) {
            if (completion) completion(true);
            return;
        }
        {
            std::lock_guard g(self->_lock);
            // The handler is stored before the pending flag is tested, so a caller that finds an
            // attempt under way has already left its handler for that attempt to answer. A null
            // completion is not stored, since the handlers are later called without a check.
            if (completion) self->_setupCompletionHandlers.push_back(completion);
        }
        // The exchange tests and claims in one step, so of two callers arriving together one
        // starts the attempt and the other leaves.
        if (self->_isServerSetupPending.exchange(true)) return;
        // Answers arrive on other queues, so success and failure alike return to the caller's
        // queue before the handlers run.
        auto end = [self, on](bool ok) { obDispatchAsync(on.get(), [self, ok] { self->_sendSetupConfigurationHandlersWithSuccess(ok); }); };
        self->_configureWithReason_completion(reason, [self, on, reason, end](bool configured) {
            if (!configured) return end(false);
            obDispatchAsync(on.get(), [self, reason, end] {
                self->_loginWithReason_completion(reason, [self, end](bool loggedIn) {
                    if (loggedIn) {
                        // Artwork is fetched after login has succeeded, and setup does not wait
                        // for it. An answer that fails to log in starts no artwork work.
                        if (Ref<FLTolanoArtworkImageCache> artwork = self->artworkImageCache())
                            artwork->fetchAllImageAssetsIgnoringLocalCache(false);
                    }
                    end(loggedIn);
                });
            });
        });
    });
}

// Ends an attempt. The handlers are swapped out of the list under the lock and called after it is
// released, so a handler may itself call setup.
void FLPurchaseVLAPServer::_sendSetupConfigurationHandlersWithSuccess(bool success) {
    std::vector<Completion> handlers;
    {
        std::lock_guard g(_lock);
        handlers.swap(_setupCompletionHandlers);
    }
    // Both flags are settled before the handlers run: a handler that calls setup again finds it
    // done after a success, and can start a new attempt after a failure.
    _isServerSetup = success;
    _isServerSetupPending = false;
    for (const auto& handler : handlers) handler(success);
}

void FLPurchaseVLAPServer::resetWithQueue(OBDispatchQueue* queue) {
    Ref<FLPurchaseVLAPServer> self(this);
    obDispatchAsync(queue, [self] {
        // Forgets the session along with the setup flags, so the next setup goes through
        // server-info and login again. Until then the requests that need a session number are
        // refused by their own checks.
        self->_isServerSetup = false;
        self->_isServerSetupPending = false;
        std::lock_guard g(self->_lock);
        self->_sessionID.reset();
    });
}

void FLPurchaseVLAPServer::requestForPath_reason(const std::vector<std::string>& components, const std::string& query, int32_t reason,
                                                 std::function<void(Ref<VSURLRequestProperties>)> completion) {
    // Completes with null both when requests are not allowed at present and when there is no
    // usable base address. Callers turn that null into an answer without a retry, so a closed gate
    // does not lead to repeated sends.
    if (!_canMakeVLAPRequest()) return completion(nullptr);
    URLWithCompletionHandler([components, query, reason, completion](const Ref<OBURL>& base) {
        Ref<OBURL> url = base;
        // Components are added one at a time: {"databases", "12", "items"} becomes
        // base/databases/12/items.
        for (const auto& component : components)
            if (url) url = url->URLByAppendingPathComponent(component);
        if (!url) return completion(nullptr);
        std::string address = url->absoluteString();
        // The query is joined on as it stands, so callers must pass it already encoded and without
        // the question mark.
        if (!query.empty()) address += "?" + query;
        completion(newForBookVLAPRequestURL_reason(address, reason));
    });
}

// Runs one request and repeats it while the answer asks for a retry. The step builds its request
// anew on each pass, so a base address or account token that changed in between, as after a
// sign-in, is picked up.
void FLPurchaseVLAPServer::sendStep(Step step, std::function<void(VSURLConnectionResponse*)> done, int attempt) {
    Ref<FLPurchaseVLAPServer> self(this);
    step([self, step, done, attempt](VSURLConnectionResponse* response, OBError*, bool retry) {
        // A server that keeps asking (a sign-in it never accepts) cannot keep the step going for ever.
        if (retry && attempt < kMaximumSends) return self->sendStep(step, done, attempt + 1);
        // A retry still wanted when the sends are used up comes out as null, so done treats it as
        // no answer. The error itself is not passed on; done learns just whether there is a
        // response.
        done(retry ? nullptr : response);
    });
}

void FLPurchaseVLAPServer::_configureWithReason_completion(int32_t reason, Completion completion) {
    // First half of setup. It succeeds when the decoded answer is a dictionary with status 200 in
    // its body; that status is separate from the HTTP one, which classify has already judged.
    Ref<FLPurchaseVLAPServer> self(this);
    auto step = [self, reason](ResponseBlock block) {
        self->requestForPath_reason({"server-info"}, {}, reason, [self, block](Ref<VSURLRequestProperties> properties) {
            if (!properties) return block(nullptr, nullptr, false);
            properties->setHTTPMethod("GET");
            self->startRequest_responseBlock(properties.get(), block);
        });
    };
    sendStep(step, [self, completion](VSURLConnectionResponse* response) {
        OBValue answer = response ? FLPurchaseVLAPParser::decodeData(response->bodyData()) : OBValue();
        if (!answer.isDictionary()) return completion(false);
        int64_t status = answer[FLPurchaseVLAPStatusKey].longLongValue();
        // A reconnect answer fails this attempt and also closes the gate in _canMakeVLAPRequest
        // for the interval the answer names.
        if (status == FLPurchaseVLAPStatusReconnect) self->noteReconnect(answer);
        completion(status == 200);
    });
}

void FLPurchaseVLAPServer::_loginWithReason_completion(int32_t reason, Completion completion) {
    // Second half of setup. A successful login decodes to a bare number, the session; a dictionary
    // is a refusal, which may carry a reconnect interval.
    Ref<FLPurchaseVLAPServer> self(this);
    auto step = [self, reason](ResponseBlock block) {
        self->requestForPath_reason({"login"}, {}, reason, [self, block](Ref<VSURLRequestProperties> properties) {
            if (!properties) return block(nullptr, nullptr, false);
            self->startRequest_responseBlock(properties.get(), block);
        });
    };
    sendStep(step, [self, completion](VSURLConnectionResponse* response) {
        OBValue answer = response ? FLPurchaseVLAPParser::decodeData(response->bodyData()) : OBValue();
        if (answer.isNumber()) {
            // The guard ends with this branch, so the lock is free again when the completion below
            // runs.
            std::lock_guard g(self->_lock);
            self->_sessionID = int32_t(answer.longLongValue());
        } else if (answer.isDictionary() && answer[FLPurchaseVLAPStatusKey].longLongValue() == FLPurchaseVLAPStatusReconnect) {
            self->noteReconnect(answer);
        }
        completion(answer.isNumber());
    });
}

// --- Gates -----------------------------------------------------------------------------------

bool FLPurchaseVLAPServer::_canMakeVLAPRequest() {
    // The gate that requests pass before they are built. An expired client is refused first and
    // for good, while a reconnect time refuses just until it has passed.
    if (clientExpired()) return false;
    std::lock_guard g(_lock);
    if (!_VLAPReconnectAt) return true;
    // The bound is inclusive: with a wait of 120 seconds noted at clock time 1000, a request at
    // 1120 is still refused and one just after it goes out.
    if (_VLAPReconnectAt->timeIntervalSinceReferenceDate() >= OBClock::shared().now()) return false;
    // A wait that is over is cleared here, so VLAPReconnectAt gives no time once a request has
    // been let through.
    _VLAPReconnectAt.reset();
    return true;
}

void FLPurchaseVLAPServer::setVLAPReconnectToTimeIntervalSinceNow(double seconds) {
    // The interval comes from the network. An infinite or NaN value is ignored and leaves the wait
    // as it was, and the rest is held between zero and a day, so -5 becomes 0 and 1000000 becomes
    // 86400.
    if (!std::isfinite(seconds)) return;
    std::lock_guard g(_lock);
    _VLAPReconnectAt = OBClock::shared().date().dateByAddingTimeInterval(std::clamp(seconds, 0.0, kMaximumIntervalSeconds));
}

std::optional<OBDate> FLPurchaseVLAPServer::VLAPReconnectAt() const {
    std::lock_guard g(_lock);
    return _VLAPReconnectAt;
}

// Takes no lock itself, since the setter does; it must be called with _lock free.
void FLPurchaseVLAPServer::noteReconnect(const OBValue& answer) {
    setVLAPReconnectToTimeIntervalSinceNow(answer[FLPurchaseVLAPReconnectIntervalKey].doubleValue());
}

bool FLPurchaseVLAPServer::hasShownClientExpiredAlert() { return expiredAlertShown().load() != 0; }

void FLPurchaseVLAPServer::handleClientExpired() {
    // Every server stops for good; only the alert is once per process.
    _clientExpired = true;
    int expected = 0;
    // The flag is claimed before the alert is shown, so two servers that expire together put up
    // one alert. It also stays set when there is no host to present it, in which case the log line
    // stands in for the alert.
    if (!expiredAlertShown().compare_exchange_strong(expected, 1)) return;
    // Answers are judged on the backoff queue, while alerts have to be built and presented on the
    // main one.
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
            localized("Upgrade_Needed_Title"), localized("Tolano_Client_Expired_Message"), UXAlertControllerStyleAlert);
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel).get());
        if (FLLibraryServicesHost* host = FLLibraryServicesHost::sharedHost()) host->presentAlertController_animated(alert.get(), true);
        else VX_LOG("The purchase-history client is too old for the service; no host to tell the user");
    });
}

// The bag's values may differ from one account to the next, so a change in the account store makes
// the next read load them afresh. The notification's contents are not used.
void FLPurchaseVLAPServer::storeChanged(OBNotification*) { invalidateBag(); }

// --- Sending ---------------------------------------------------------------------------------

void FLPurchaseVLAPServer::startRequest_responseBlock(VSURLRequestProperties* properties, ResponseBlock block) {
    // Sends one request and gives its block a response, an error and whether to send again. The
    // sending and the judging both run on the backoff queue, with the network operation in between
    // on the request queue.
    Ref<FLPurchaseVLAPServer> self(this);
    // The work below runs later and adds a header, so it uses a copy and leaves the caller's
    // properties as they were.
    Ref<VSURLRequestProperties> request = properties->copy();
    obDispatchAsync(_backoffQueue.get(), [self, request, block] {
        // When the backoff refuses, nothing is sent, and the block gets no response and no retry,
        // so sendStep ends there instead of using up its sends.
        if (!self->_backoff->hasBackedOff()) return block(nullptr, nullptr, false);
        addAccountToken(request.get());
        Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(request.get());
        // classify decides by status and headers, so 401, 403 and 5xx answers are wanted as
        // responses and not as bare errors.
        operation->setLoadsHTTPFailures(true);
        // The base address is the bag's own.
        operation->setURLIsTrusted(true);
        // The completion block belongs to the operation and, through this holder, also owns it,
        // which keeps the operation alive until it completes. The holder is shared because the
        // block may be copied, and emptying it empties it for all copies.
        auto held = std::make_shared<Ref<VIStoreURLOperation>>(operation);
        operation->setCompletionBlock([self, held, block] {
            Ref<VIStoreURLOperation> done = std::move(*held);  // ends the operation's hold on itself
            Ref<VSURLConnectionResponse> response;
            // A response is built just when there is an HTTP answer and no error. Output that is
            // not data becomes an empty body, which fails later, when the caller looks at the
            // decoded answer.
            if (Ref<OBHTTPURLResponse> http = done->response(); http && !done->error()) {
                OBValue body = done->output();
                response = VSURLConnectionResponse::make(http->URL() ? http->URL()->absoluteString() : std::string(), http->statusCode(),
                                                         http->allHeaderFields(), body.isData() ? body.data() : OBData());
            }
            Ref<OBError> error = response ? nullptr : done->error();
            // Goes back to the backoff queue because classify changes the backoff state that the
            // check before sending reads.
            obDispatchAsync(self->_backoffQueue.get(), [self, response, error, block] { self->classify(response.get(), error.get(), block); });
        });
        requestQueue()->addOperation(operation.get());
    });
}

// Turns an answer into one of three outcomes: send again, stop with nothing, or hand the response
// on. The order matters: failures that feed the backoff come first, then the 403 answers with a
// special header, and the backoff is cleared only after those.
void FLPurchaseVLAPServer::classify(VSURLConnectionResponse* response, OBError* error, const ResponseBlock& block) {
    const int64_t status = response ? response->statusCode() : 0;
    // With a response in hand the error plays no part here; status is 0 when there is none, so the
    // status tests below then all fail.
    const bool transient = !response && isTransient(error);
    const bool serverError = status >= 500 && status <= 599;
    // The backoff records the failure, and its result is passed on as the retry flag, so it
    // decides whether sendStep goes round again.
    if (transient || serverError) return block(nullptr, nullptr, _backoff->failureIntervals(1));
    // Must be tested ahead of the retry header: an answer that has both means the client is
    // finished, not that it should wait. The header's value is not looked at.
    if (status == 403 && headerValue(response, "cloud-vlap-client-expired")) {
        handleClientExpired();
        return block(nullptr, nullptr, false);
    }
    if (status == 403) {
        if (auto retryAfter = headerValue(response, "retry-after")) {
            double seconds = std::atof(retryAfter->c_str());
            // Just a positive number of seconds sets a wait. A 403 with neither header falls
            // through and reaches the caller as an ordinary response.
            if (seconds > 0) setVLAPReconnectToTimeIntervalSinceNow(seconds);
            return block(nullptr, nullptr, false);
        }
    }
    // What gets this far ends a run of failures, including a failure without a response that is
    // not transient, which goes to the caller with its error.
    _backoff->clear();
    if (status != 401) return block(response, error, false);
    FLLibraryServicesHost* host = FLLibraryServicesHost::sharedHost();
    if (!host) return block(response, nullptr, false);
    Ref<FLPurchaseVLAPServer> self(this);
    // The sign-in finishes after this method has returned, and the parameter is a bare pointer, so
    // the block needs its own reference to the response.
    Ref<VSURLConnectionResponse> held(response);
    host->requestAuthenticationPolitely_completion(true, [self, held, block](bool signedIn) {
        // The invalidation has to come before the block, because the block starts the resend,
        // which reads the base address from the bag again. If the user does not sign in, the 401
        // response goes to the caller without a retry.
        if (signedIn) self->invalidateBag();
        block(held.get(), nullptr, signedIn);
    });
}

// --- Polling and fetching --------------------------------------------------------------------

namespace {

constexpr int32_t kForcedRefreshReason = 5;
constexpr int32_t kAppBecameActiveReason = 7;
constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";
constexpr std::string_view kServerRevisionKey = "vlmp.serverrevision";
constexpr std::string_view kListingKey = "vlmp.listing";
constexpr std::string_view kDeletedListingKey = "vlmp.deletedidlisting";
constexpr std::string_view kStoreIDKey = "com.orivane.melodex.mdxs-songid";
constexpr std::string_view kArtworkTokenKey = "com.orivane.melodex.cloud-artwork-token";
constexpr std::string_view kArtworkURLKey = "com.orivane.melodex.cloud-artwork-url";
constexpr std::string_view kFlavorListingKey = "com.orivane.melodex.item-flavor-listing";

// A clock set before 1970 gives a negative number, and converting that to an unsigned type is
// undefined in C++, so it is raised to 0 first.
uint32_t secondsSince1970() { return uint32_t(std::max(0.0, OBClock::shared().date().timeIntervalSince1970())); }

FLTolanoServerSource* cacheStore() { return FLTolanoServerSource::sharedSource(); }

// A number as its decimal text, a string as itself; anything else is no value.
OBValue decimalText(const OBValue& value) {
    if (value.isString()) return value;
    // Identifiers are matched as text throughout, so a number and a string of the same digits must
    // give the same key: 1234 and "1234" both become "1234".
    if (value.isInteger() || value.isReal()) return OBValue(std::to_string(value.unsignedLongLongValue()));
    return OBValue();
}

OBValue numberValue(const OBValue& value) {
    if (value.isNumber() || value.isString()) return OBValue(int64_t(value.longLongValue()));
    return OBValue();
}

Ref<FLPurchaseVLAPItem> itemRecord(const OBValue& value) { return value.objectAs<FLPurchaseVLAPItem>(); }

// Names how a value is converted before it is stored and how it is compared with the stored one.
enum class As { String, Number, Bool, Date };

// Sets the attribute only when the new value differs, comparing as the attribute's kind.
void setIfChanged(OBManagedObject* item, std::string_view attribute, OBValue value, As kind) {
    // Conversion comes before comparison, so a number that arrives as text is compared as a number
    // and not taken for a change. A value that does not fit its kind becomes null.
    if (kind == As::Number) value = numberValue(value);
    if (kind == As::Bool) value = value.isNumber() || value.isString() ? OBValue(value.longLongValue() != 0) : OBValue();
    if (kind == As::String) value = value.isString() ? value : OBValue();
    if (kind == As::Date && !value.isDate()) value = OBValue();
    OBValue current = item->valueForKey(attribute);
    if (value.isNull() && current.isNull()) return;
    bool same = false;
    // With null on one side alone, same stays false and the new value is written, so an entry that
    // lacks a key clears the attribute it had. Null on both sides has already returned.
    if (!value.isNull() && !current.isNull()) {
        switch (kind) {
            case As::String: same = current.isString() && current.string() == value.string(); break;
            case As::Number:
            case As::Bool: same = current.isNumber() && current.longLongValue() == value.longLongValue(); break;
            case As::Date: same = current.isDate() && current.date() == value.date(); break;
        }
    }
    // Writing equal values would mark the object as changed; skipping them keeps unchanged items
    // out of the save and out of its notification.
    if (!same) item->setValue_forKey(value, attribute);
}

// One row of the table below: an attribute of the stored item, the entry's key for it and the kind
// used to convert it. The views point at string literals, so rows must not be built from temporary
// strings.
struct Mapping {
    std::string_view attribute;
    std::string_view key;
    As kind;
};

// The attributes that come straight from one entry of the listing item.
constexpr Mapping kMappings[] = {
    {"version", "com.orivane.melodex.publication-version", As::String},
    {"displayVersion", "com.orivane.melodex.display-publication-version", As::String},
    {"pageProgressionDirection", "com.orivane.melodex.page-progression", As::Number},
    {"isDisabled", "vlap.songdisabled", As::Bool},
    {"isExplicit", "vlap.songcontentrating", As::Number},
    {"isHidden", "vlmp.itemhidden", As::Bool},
    {"artist", "vlap.songartist", As::String},
    {"sortedAuthor", "vlap.sortartist", As::String},
    {"genre", "vlap.songgenre", As::String},
    {"sortedTitle", "vlap.sortname", As::String},
    {"purchasedAt", "vlap.songdatepurchased", As::Date},
    {"expectedDate", "com.orivane.melodex.preorder-expected-date", As::Date},
};

// Brings a stored item into line with an entry, for new and known items alike. Attributes whose
// keys are missing from the entry are cleared, so an entry has to be complete and not a list of
// changes.
void applyMapping(FLTolanoServerItem* item, const FLPurchaseVLAPItem* entry) {
    setIfChanged(item, "storeID", decimalText(entry->objectForKey(kStoreIDKey)), As::String);
    // The entry's item identifier is kept as decimal text, the same form in which deletions and
    // artwork answers are later matched against it.
    setIfChanged(item, "cloudID", OBValue(std::to_string(entry->itemID())), As::String);
    setIfChanged(item, "purchasedTokenCode", decimalText(entry->objectForKey("com.orivane.melodex.cloud-purchased-token")), As::String);
    setIfChanged(item, "title", entry->name() ? OBValue(*entry->name()) : OBValue(), As::String);
    for (const Mapping& m : kMappings) setIfChanged(item, m.attribute, entry->objectForKey(m.key), m.kind);
    OBValue flavors = entry->objectForKey(kFlavorListingKey);
    // Of several flavors the last one supplies the download parameters and the file extension. An
    // empty or missing listing leaves this null, which clears both.
    OBValue last = flavors.isArray() && !flavors.array().empty() ? flavors.array().back() : OBValue();
    setIfChanged(item, "storeDownloadParameters", last["com.orivane.melodex.item-redownload-param-2"], As::String);
    setIfChanged(item, "fileExtension", last["vlap.songformat"], As::String);
}

// A write that has nothing to write: the updating domain's 400, no details.
bool failUpdating(Ref<OBError>* outError) {
    if (outError) *outError = OBError::make(std::string(FLTolanoUpdatingErrorDomain), 400, OBDictionary{});
    return false;
}

std::string nonEmptyString(const OBValue& value) { return value.isString() ? value.string() : std::string(); }

// The cached item of the entry's store id, its artwork address renewed when the token changed
// (and the old artwork dropped); else a new item with the entry's artwork address.
Ref<FLTolanoServerItem> cachedItemForEntry(const FLPurchaseVLAPItem* entry, const std::map<std::string, Ref<FLTolanoServerItem>>& byStoreID,
                                           OBManagedObjectContext* context, FLTolanoArtworkImageCache* artwork, bool* inserted) {
    const std::string storeID = decimalText(entry->objectForKey(kStoreIDKey)).stringValue();
    const std::string token = nonEmptyString(entry->objectForKey(kArtworkTokenKey));
    const std::string url = nonEmptyString(entry->objectForKey(kArtworkURLKey));
    // An entry without a store id is not looked up at all. The map may hold an item under the
    // empty string, and such entries would otherwise all be merged into it.
    auto known = storeID.empty() ? byStoreID.end() : byStoreID.find(storeID);
    if (known == byStoreID.end()) {
        Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context);
        *inserted = true;
        if (!token.empty()) item->setArtworkTokenCode(token);
        if (!url.empty()) item->setArtworkURLString(url);
        return item;
    }
    Ref<FLTolanoServerItem> item = known->second;
    // The address is renewed here just when the item and the entry both have token and address and
    // the tokens differ, as from "7" to "8". A known item without artwork is left so, and is
    // filled in by writeArtworkAnswer.
    if (!item->artworkTokenCode().empty() && !item->artworkURLString().empty() && !token.empty() && !url.empty() &&
        token != item->artworkTokenCode()) {
        item->setArtworkTokenCode(token);
        item->setArtworkURLString(url);
        // The cached picture belongs to the old token. Left in place it would pass for present,
        // and updateItemImageURLsIgnoringCache would skip the item unless told to ignore the
        // cache.
        if (artwork) artwork->removeImageForStoreID_error(storeID, nullptr);
    }
    return item;
}

// The account's visible items, fully loaded, in the context; none on a fetch error.
std::optional<std::vector<Ref<FLTolanoServerItem>>> visibleItems(FLTolanoServerSource* source, OBManagedObjectContext* context) {
    Ref<OBFetchRequest> request = source->itemsFetchRequest();
    // The callers read attributes of all the items, so they are loaded with the fetch and not one
    // object at a time.
    request->setReturnsObjectsAsFaults(false);
    Ref<OBError> error;
    OBValue fetched = context->executeFetchRequest_error(request.get(), &error);
    // An error is nullopt and an empty store is an empty list. The difference matters to a first
    // fetch, which has no items yet and must still go on.
    if (error) return std::nullopt;
    std::vector<Ref<FLTolanoServerItem>> items;
    for (const OBValue& each : fetched.array())
        if (Ref<FLTolanoServerItem> item = each.objectAs<FLTolanoServerItem>()) items.push_back(item);
    return items;
}


}  // namespace

// State of one fetch, shared by its chain of callbacks. The parameter callbacks fill in the
// intervals, then fetchWithPlan settles the account, the reason and whether the fetch is a full
// one.
struct FLPurchaseVLAPServer::FetchPlan {
    bool politely = true;
    int32_t reason = 0;
    Ref<OBDispatchQueue> queue;
    Completion completion;
    bool refreshOnFocus = true;
    double forcedRefresh = 0;
    double polling = 0;
    std::optional<uint64_t> account;
    bool full = false;

    void finish(bool success) {
        // The completion is moved out before it is sent to the queue, so a second call to finish
        // does nothing and the caller hears once. A null completion is allowed.
        Completion done = std::move(completion);
        if (done) obDispatchAsync(queue.get(), [done, success] { done(success); });
    }
};

std::optional<OBDate> FLPurchaseVLAPServer::lastPolledAt() const {
    std::lock_guard g(_lock);
    return _lastPolledAt;
}

void FLPurchaseVLAPServer::fetchAllItemsPolitely_reason_queue_completion(bool politely, int32_t reason, OBDispatchQueue* queue,
                                                                        Completion completion) {
    auto plan = std::make_shared<FetchPlan>();
    plan->politely = politely;
    plan->reason = reason;
    plan->queue = Ref<OBDispatchQueue>(queue);
    plan->completion = std::move(completion);
    Ref<FLPurchaseVLAPServer> self(this);
    obDispatchAsync(queue, [self, plan] {
        Ref<OBDispatchGroup> group = OBDispatchGroup::make();
        // Each load is entered before it starts and left in its callback. A load may answer at
        // once, so entering afterwards could let the group finish early, and a callback that never
        // came would hold the fetch up for good.
        group->enter();
        self->appRefreshesOnLaunchWithCompletionHandler([plan, group](bool refreshes) {
            plan->refreshOnFocus = refreshes;
            group->leave();
        });
        group->enter();
        self->forcedRefreshFrequencyWithCompletionHandler([plan, group](double seconds) {
            plan->forcedRefresh = seconds;
            group->leave();
        });
        group->enter();
        self->pollingFrequencyWithCompletionHandler([plan, group](double seconds) {
            plan->polling = seconds;
            group->leave();
        });
        group->enter();
        // Stored on the server and not in the plan, because the artwork request uses it as well.
        // It has to be in place before the items request, which is why it belongs to the group.
        self->databaseIDWithCompletionHandler([self, group](const OBValue& identifier) {
            self->setBagDatabaseID(identifier);
            group->leave();
        });
        // Runs once the four loads have answered, so fetchWithPlan can read the plan's fields
        // without a lock.
        group->notify(plan->queue.get(), [self, plan] { self->fetchWithPlan(plan); });
    });
}

void FLPurchaseVLAPServer::fetchWithPlan(std::shared_ptr<FetchPlan> plan) {
    // The account is noted once, at the start, and the date of a successful update is filed under
    // it at the end.
    plan->account = BCUserAccount::storeAccountID();
    OBValue lastUpdate;
    if (plan->account)
        lastUpdate = OBUserDefaults::standardUserDefaults()->dictionaryForKey(kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary)
                         [std::to_string(*plan->account)];
    const double now = OBClock::shared().now();
    std::optional<OBDate> polled = lastPolledAt();
    // Worked out from the last poll answered: polled at 1000 with an interval of 60, the next poll
    // is due once the clock is past 1060. Before a first poll there is no time, which counts as
    // due.
    std::optional<double> nextPoll = polled ? std::optional<double>(polled->timeIntervalSinceReferenceDate() + plan->polling) : std::nullopt;
    std::optional<double> nextForced =
        lastUpdate.isDate() ? std::optional<double>(lastUpdate.date().timeIntervalSinceReferenceDate() + plan->forcedRefresh) : std::nullopt;
    // Coming to the foreground makes a poll due ahead of its time, provided the bag allows
    // refreshing on focus.
    const bool pollDue = !nextPoll || (plan->refreshOnFocus && plan->reason == kAppBecameActiveReason) || *nextPoll < now;
    // No recorded update for this account means due. An interval of 0 also makes a past update due
    // at once, since its own date is already behind the clock.
    const bool forcedDue = !nextForced || *nextForced < now;
    // A forced refresh goes ahead of politeness: it replaces the caller's reason and marks the
    // plan full, so neither the poll interval nor an unchanged revision can end it early.
    if (forcedDue) {
        plan->reason = kForcedRefreshReason;
        plan->full = true;
    } else if (plan->politely && !pollDue) {
        // Nothing to do yet counts as success, without any request to the service.
        return plan->finish(true);
    }
    Ref<FLPurchaseVLAPServer> self(this);
    // Setup answers at once when a session already exists, so this costs requests just the first
    // time or after a reset.
    setupWithReason_queue_completion(plan->reason, plan->queue.get(), [self, plan](bool setUp) {
        if (!setUp) return plan->finish(false);
        self->_pollLatestRevisionWithReason_completion(plan->reason, [self, plan](bool polled, uint64_t latest) {
            if (!polled) return plan->finish(false);
            obDispatchAsync(plan->queue.get(), [self, plan, latest] { self->fetchAfterPoll(plan, latest); });
        });
    });
}

void FLPurchaseVLAPServer::fetchAfterPoll(std::shared_ptr<FetchPlan> plan, uint64_t latest) {
    // Stays null without a store, and the database request then refuses to go on, since it needs a
    // number.
    OBValue local;
    if (FLTolanoServerSource* source = cacheStore()) local = _localServerDatabaseRevisionInMoc(source->newManagedObjectContext().get());
    {
        std::lock_guard g(_lock);
        // The poll counts from the moment it is answered. If a later stage fails, a polite fetch
        // still waits out the interval before it polls again.
        _lastPolledAt = OBClock::shared().date();
    }
    // The shortcut for an unchanged history: with 41 stored and 41 at the service a polite fetch
    // ends here, while 42 goes on. An impolite or full fetch goes on either way.
    if (!plan->full && plan->politely && local.unsignedLongLongValue() == latest) return plan->finish(true);
    Ref<FLPurchaseVLAPServer> self(this);
    _fetchDatabaseWithReason_localServerRevision_latestVersion_completionHandler(
        plan->reason, local, latest, [self, plan, local, latest](bool fetched, const OBValue& database) {
            if (!fetched) return plan->finish(false);
            obDispatchAsync(plan->queue.get(), [self, plan, local, latest, database] { self->fetchItemsAndWrite(plan, local, latest, database); });
        });
}

void FLPurchaseVLAPServer::fetchItemsAndWrite(std::shared_ptr<FetchPlan> plan, const OBValue& local, uint64_t latest, const OBValue& database) {
    FLTolanoServerSource* source = cacheStore();
    if (!source) return plan->finish(false);
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    std::optional<std::vector<Ref<FLTolanoServerItem>>> visible = visibleItems(source, context.get());
    if (!visible) return plan->finish(false);
    // Items that share both token and identifier are sent once. Keeping duplicates out also keeps
    // the request's declared sizes, which are worked out from the number of pairs, as small as the
    // real list.
    std::set<std::pair<std::string, std::string>> seen;
    OBArray pairs;
    for (const auto& item : *visible) {
        std::string cloudID = item->cloudID();
        // Without an identifier the service could not tell which item is meant, so the item is
        // left out of the request.
        if (cloudID.empty()) continue;
        std::string token = nonEmptyString(item->valueForKey("purchasedTokenCode"));
        if (!seen.emplace(token, cloudID).second) continue;
        OBDictionary pair{{"clientID", OBValue(cloudID)}};
        // A missing token is left out of the pair, and itemsRequestBody then writes 0 in its
        // place.
        if (!token.empty()) pair.set("tokenCode", OBValue(token));
        pairs.emplace_back(std::move(pair));
    }
    Ref<FLPurchaseVLAPServer> self(this);
    _fetchItemsWithLocalVersion_serverVersion_reason_tokenPairs_completionHandler(
        local, latest, plan->reason, pairs, [self, plan, latest, database](bool fetched, const OBValue& answer) {
            if (!fetched) return plan->finish(false);
            obDispatchAsync(plan->queue.get(), [self, plan, latest, database, answer] {
                Ref<OBError> failure;
                if (!self->_updatePersistentServerRevision_database_items_error(latest, database, answer, &failure)) {
                    // A failure can come without an error object, for instance when there is no
                    // store to write to, so the description is guarded.
                    VX_LOG("The purchase history could not be written: %@", failure ? failure->description() : std::string("no error"));
                    logRecursively(failure.get());
                    return plan->finish(false);
                }
                // The date is recorded after the save has succeeded. A fetch that fails on the way
                // leaves the old date, so a refresh that was due stays due.
                if (plan->account) {
                    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
                    // One dictionary holds the dates of all accounts, so it is read, changed for
                    // this account and written back whole; setting a new one would lose the
                    // others.
                    OBDictionary dates = defaults->dictionaryForKey(kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary);
                    dates.set(std::to_string(*plan->account), OBValue(OBClock::shared().date()));
                    defaults->setObject(OBValue(std::move(dates)), kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary);
                    defaults->synchronize();
                }
                plan->finish(true);
            });
        });
}

void FLPurchaseVLAPServer::postForPath(const std::vector<std::string>& components, const std::string& query, int32_t reason,
                                       OBData body, std::string_view contentType, std::function<void(const OBValue&)> completion) {
    // Shared path of the requests with a body. The completion gets the decoded dictionary when its
    // own status is 200, and null otherwise, so callers need not tell network failures, reconnects
    // and refusals apart.
    Ref<FLPurchaseVLAPServer> self(this);
    std::string type(contentType);
    // Path, query, body and type are captured by value because the step may run again long after
    // this call has returned.
    auto step = [self, components, query, reason, body, type](ResponseBlock block) {
        self->requestForPath_reason(components, query, reason, [self, body, type, block](Ref<VSURLRequestProperties> properties) {
            if (!properties) return block(nullptr, nullptr, false);
            properties->setHTTPBody(OBValue(body));
            properties->setValue_forHTTPHeaderField(type, "Content-Type");
            self->startRequest_responseBlock(properties.get(), block);
        });
    };
    sendStep(step, [self, completion](VSURLConnectionResponse* response) {
        OBValue answer = response ? FLPurchaseVLAPParser::decodeData(response->bodyData()) : OBValue();
        if (!answer.isDictionary()) return completion(OBValue());
        if (answer[FLPurchaseVLAPStatusKey].longLongValue() == FLPurchaseVLAPStatusReconnect) {
            self->noteReconnect(answer);
            return completion(OBValue());
        }
        // The status must be a number as well as equal 200, so an answer without a status is
        // refused.
        completion(answer[FLPurchaseVLAPStatusKey].isNumber() && answer[FLPurchaseVLAPStatusKey].longLongValue() == 200 ? answer : OBValue());
    });
}

void FLPurchaseVLAPServer::_pollLatestRevisionWithReason_completion(int32_t reason, RevisionCompletion completion) {
    std::optional<int32_t> session = sessionID();
    // The session comes from login, so setup has to have succeeded. The gate is checked here as
    // well as when the request is built, which saves reading the store for a request that could
    // not go out.
    if (!session || !_canMakeVLAPRequest()) return completion(false, 0);
    // Text sent when there is no account or no stored revision; the revision-number field is then
    // still present in the form.
    std::string revision = "(null)";
    if (FLTolanoServerSource* source = cacheStore(); source && BCUserAccount::storeAccountID()) {
        Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
        if (Ref<FLTolanoServerInfo> info = source->serverInfoForDSID_fromManagedObjectContext_error(*BCUserAccount::storeAccountID(), context.get(), nullptr))
            revision = info->databaseVersion();
    }
    std::string body = "session-id=" + std::to_string(*session) + "&revision-number=" + revision;
    postForPath({"update"}, {}, reason, OBData::fromString(body), kFormContentType, [completion](const OBValue& answer) {
        const OBValue& latest = answer[kServerRevisionKey];
        // An answer without a numeric revision is a failure and not revision 0, which could be
        // mistaken for a real one when compared with the stored revision.
        if (!latest.isNumber()) return completion(false, 0);
        completion(true, latest.unsignedLongLongValue());
    });
}

void FLPurchaseVLAPServer::_fetchDatabaseWithReason_localServerRevision_latestVersion_completionHandler(int32_t reason, const OBValue& localRevision,
                                                                                                     uint64_t latestRevision,
                                                                                                     AnswerCompletion completion) {
    std::optional<int32_t> session = sessionID();
    if (!localRevision.isNumber() || !session || !_canMakeVLAPRequest()) return completion(false, OBValue());
    // The target revision and the one already held travel together: with 40 stored and 42 at the
    // service the form ends in "revision-number=42&delta=40".
    std::string body = "session-id=" + std::to_string(*session) + "&revision-number=" + std::to_string(latestRevision) +
                       "&delta=" + std::to_string(localRevision.unsignedLongLongValue());
    postForPath({"databases"}, {}, reason, OBData::fromString(body), kFormContentType, [completion](const OBValue& answer) {
        const OBValue& listing = answer[kListingKey];
        // Without a database entry there is nothing to file the items under.
        if (!listing.isArray() || listing.array().empty() || !itemRecord(listing.array().back())) return completion(false, OBValue());
        // The last entry of the listing is the database used, the same one whose type was checked
        // above.
        completion(true, listing.array().back());
    });
}

OBData FLPurchaseVLAPServer::itemsRequestBody(uint32_t now, uint32_t sessionID, uint32_t latest, uint32_t local, const OBArray& tokenPairs) {
    // The message declares its sizes ahead of the contents, so they are computed and not measured.
    // Code and size take 8 bytes, so a 32-bit field takes 12, a 64-bit one 16 and an 8-bit one 9.
    Ref<FLVLAPBuffer> buffer = FLVLAPBuffer::make();
    const uint32_t pairs = uint32_t(tokenPairs.size());
    // The five fixed fields take 4 x 12 + 9 = 57 bytes. With pairs, the list's own header adds 8,
    // giving 65, and each pair takes 36, so two pairs declare 137. A field added here must be
    // added to these numbers too.
    buffer->appendHeader_size(FLVLAPCode("adsr"), pairs ? 65 + 36 * pairs : 57);
    buffer->appendUInt32_withCode(now, FLVLAPCode("mstc"));
    buffer->appendUInt32_withCode(sessionID, FLVLAPCode("mlid"));
    buffer->appendUInt8_withCode(2, FLVLAPCode("mikd"));
    buffer->appendUInt32_withCode(latest, FLVLAPCode("musr"));
    buffer->appendUInt32_withCode(local, FLVLAPCode("mder"));
    if (pairs) {
        // The list is left out altogether when there are no pairs, which is why the smaller size
        // above has no room for its header.
        buffer->appendHeader_size(FLVLAPCode("aetl"), 36 * pairs);
        for (const OBValue& pair : tokenPairs) {
            // A pair holds a 12-byte token and a 16-byte identifier, 28 in all; its own 8-byte
            // header makes up the 36 counted above.
            buffer->appendHeader_size(FLVLAPCode("aeti"), 28);
            const OBValue& token = pair["tokenCode"];
            buffer->appendUInt32_withCode(token.isString() ? uint32_t(unsignedLongLongValue(token.string())) : 0, FLVLAPCode("aeto"));
            buffer->appendUInt64_withCode(unsignedLongLongValue(pair["clientID"].stringValue()), FLVLAPCode("mild"));
        }
    }
    return buffer->data();
}

OBData FLPurchaseVLAPServer::artworkRequestBody(uint32_t now, uint32_t sessionID, const std::vector<uint64_t>& cloudIDs) {
    Ref<FLVLAPBuffer> buffer = FLVLAPBuffer::make();
    const uint32_t count = uint32_t(cloudIDs.size());
    // Two 12-byte fields and the 8-byte header of the list make 32, and each identifier takes 16,
    // so three identifiers declare 80.
    buffer->appendHeader_size(FLVLAPCode("aeBA"), 32 + 16 * count);
    buffer->appendUInt32_withCode(now, FLVLAPCode("mstc"));
    buffer->appendUInt32_withCode(sessionID, FLVLAPCode("mlid"));
    buffer->appendHeader_size(FLVLAPCode("mida"), 16 * count);
    for (uint64_t cloudID : cloudIDs) buffer->appendUInt64_withCode(cloudID, FLVLAPCode("mild"));
    return buffer->data();
}

void FLPurchaseVLAPServer::_fetchItemsWithLocalVersion_serverVersion_reason_tokenPairs_completionHandler(
    const OBValue& localRevision, uint64_t latestRevision, int32_t reason, const OBArray& tokenPairs, AnswerCompletion completion) {
    // The request needs the session from login, the database identifier from the bag and a stored
    // revision. The path uses the bag's identifier; the database entry fetched before serves to
    // file the items locally.
    std::optional<int32_t> session = sessionID();
    OBValue database = bagDatabaseID();
    if (!localRevision.isNumber() || !database.isNumber() || !session || !_canMakeVLAPRequest()) return completion(false, OBValue());
    OBData body = itemsRequestBody(secondsSince1970(), uint32_t(*session), uint32_t(latestRevision),
                                   uint32_t(localRevision.unsignedLongLongValue()), tokenPairs);
    postForPath({"databases", std::to_string(database.unsignedLongLongValue()), "items"},
                "includePreorders=1&includeHiddenItems=1&includeOrivanePubBooks=1", reason, std::move(body), FLPurchaseVLAPTaggedContentType,
                [completion](const OBValue& answer) { completion(answer.isDictionary(), answer); });
}

OBValue FLPurchaseVLAPServer::_localServerDatabaseRevisionInMoc(OBManagedObjectContext* context) {
    std::optional<uint64_t> account = BCUserAccount::storeAccountID();
    FLTolanoServerSource* source = cacheStore();
    // Signed out, without an account or without a store, the stored revision counts as 0. The
    // result is a number on each path here, which the later requests insist on.
    if (!BCUserAccount::isUserSignedInToMelodex() || !account || !source) return OBValue(uint64_t(0));
    Ref<OBError> error;
    Ref<FLTolanoServerInfo> info = source->serverInfoForDSID_fromManagedObjectContext_error(*account, context, &error);
    // A failed read is logged and also gives 0, so the fetch goes on as if no history were stored.
    if (error) VX_LOG("The purchase history's revision could not be read: %@", error->description());
    return OBValue(uint64_t(info ? unsignedLongLongValue(info->databaseVersion()) : 0));
}

bool FLPurchaseVLAPServer::_updatePersistentServerRevision_database_items_error(uint64_t revision, const OBValue& database,
                                                                               const OBValue& items, Ref<OBError>* outError) {
    bool written = false;
    // Waits for the write to finish, which is why the block may capture by reference. It must not
    // be called from work already on the update queue, which would then be waiting for itself if
    // the queue is serial.
    obDispatchSync(_updateItemsQueue.get(), [&] {
        FLTolanoServerSource* source = cacheStore();
        if (!source) return;
        const OBValue& answered = items[kServerRevisionKey];
        // The items answer may name a newer revision than the poll did. Storing its own number
        // keeps the stored revision matched to the items that were received.
        const uint64_t stored = answered.isNumber() ? answered.unsignedLongLongValue() : revision;
        Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
        Ref<OBManagedObject> server, record;
        // Each step needs what the one before it produced, and the first failure stops the chain.
        // All of them change one context that is saved last, so a failure on the way leaves the
        // store without a half-written history or a revision ahead of its items.
        written = _updatePersistentServerRevision_moc_error(stored, context.get(), &server, outError) &&
                  _updatePersistentDatabase_server_moc_error(database, server.get(), context.get(), &record, outError) &&
                  _updatePersistentItems_moc_database_error(items, context.get(), record.get(), outError) &&
                  _saveInMoc_error(context.get(), outError);
    });
    return written;
}

bool FLPurchaseVLAPServer::_updatePersistentServerRevision_moc_error(uint64_t revision, OBManagedObjectContext* context,
                                                                     Ref<OBManagedObject>* server, Ref<OBError>* outError) {
    std::optional<uint64_t> account = BCUserAccount::storeAccountID();
    if (!account) {
        return failUpdating(outError);
    }
    Ref<OBError> error;
    Ref<FLTolanoServerInfo> info = cacheStore()->serverInfoForDSID_fromManagedObjectContext_error(*account, context, &error);
    // No record without an error is a first use and leads to a new record; no record with an error
    // stops, since inserting then could duplicate a record that merely could not be read.
    if (!info && error) {
        if (outError) *outError = error;
        return false;
    }
    if (!info) {
        info = FLTolanoServerInfo::initIntoManagedObjectContext(context);
        info->setUserUID(std::to_string(*account));
    }
    // Changes the context alone; the new revision reaches the store with the items, in the common
    // save.
    info->setDatabaseVersion(std::to_string(revision));
    *server = info;
    return true;
}

bool FLPurchaseVLAPServer::_updatePersistentDatabase_server_moc_error(const OBValue& database, OBManagedObject* server,
                                                                      OBManagedObjectContext* context, Ref<OBManagedObject>* record,
                                                                      Ref<OBError>* outError) {
    // Must run after the revision step, which fails when there is no account and supplies the
    // server record that a new database is attached to.
    Ref<FLPurchaseVLAPItem> entry = itemRecord(database);
    if (!entry) {
        return failUpdating(outError);
    }
    const std::string identifier = std::to_string(entry->itemID());
    Ref<OBError> error;
    Ref<FLTolanoServerDatabase> found = cacheStore()->serverDatabaseForDSID_withIdentifier_fromManagedObjectContext_error(
        *BCUserAccount::storeAccountID(), identifier, context, &error);
    if (!found && error) {
        if (outError) *outError = error;
        return false;
    }
    if (!found) {
        found = FLTolanoServerDatabase::initIntoManagedObjectContext(context);
        // The link to the server is set just on creation; a database found for this account
        // already has one.
        found->setServer(obCast<FLTolanoServerInfo>(Ref<OBObject>(server)).get());
        found->setIdentifier(identifier);
    }
    *record = found;
    return true;
}

bool FLPurchaseVLAPServer::_updatePersistentItems_moc_database_error(const OBValue& items, OBManagedObjectContext* context,
                                                                     OBManagedObject* database, Ref<OBError>* outError) {
    if (!items.isDictionary()) return failUpdating(outError);
    // Takes in all the stored items and not merely the visible ones, so an entry for a hidden item
    // finds its record and does not create a second.
    Ref<OBFetchRequest> request = cacheStore()->allItemsFetchRequest();
    request->setReturnsObjectsAsFaults(false);
    Ref<OBError> error;
    OBValue cached = context->executeFetchRequest_error(request.get(), &error);
    if (error) {
        if (outError) *outError = error;
        return false;
    }
    std::vector<Ref<FLTolanoServerItem>> all;
    std::map<std::string, Ref<FLTolanoServerItem>> byStoreID;
    for (const OBValue& each : cached.array())
        if (Ref<FLTolanoServerItem> item = each.objectAs<FLTolanoServerItem>()) {
            all.push_back(item);
            byStoreID[item->storeID()] = item;  // the last match wins
        }
    Ref<FLTolanoArtworkImageCache> artwork = artworkImageCache();
    for (const OBValue& value : items[kListingKey].array()) {
        Ref<FLPurchaseVLAPItem> entry = itemRecord(value);
        // An entry of another type is skipped and does not fail the whole answer.
        if (!entry) continue;
        bool inserted = false;
        Ref<FLTolanoServerItem> item = cachedItemForEntry(entry.get(), byStoreID, context, artwork.get(), &inserted);
        applyMapping(item.get(), entry.get());
        // Tested after the mapping, because the mapping may just have set or cleared these values.
        // A known item that fails the test is kept but not filed under the database again.
        if (!nonEmptyString(item->valueForKey("purchasedTokenCode")).empty() && !item->storeID().empty()) {
            database->addObject_toRelationship(item.get(), "items");
            if (inserted) {
                all.push_back(item);
                // Makes a second entry with the same store id in one answer update this item
                // instead of inserting another; adding it to the list lets the deletions below
                // reach it as well.
                byStoreID[item->storeID()] = item;
            }
        } else if (inserted) {
            // An entry the library could never show would stay in the store with no account.
            context->deleteObject(item.get());
        }
    }
    std::set<std::string> deleted;
    // Deletions come after the listing, since the mapping writes the hidden flag too: an item both
    // listed and deleted in one answer ends up hidden.
    for (const OBValue& identifier : items[kDeletedListingKey].array()) deleted.insert(decimalText(identifier).stringValue());
    if (!deleted.empty())
        for (const auto& item : all)
            if (deleted.count(item->cloudID()) && !item->isHidden()) item->setIsHidden(true);
    return true;
}

bool FLPurchaseVLAPServer::_saveInMoc_error(OBManagedObjectContext* context, Ref<OBError>* outError) {
    Weak<FLPurchaseVLAPServer> weak(this);
    // The observer is for this context alone and is in place just around the save, so saves made
    // elsewhere are not announced through it. It must be registered before save, which is when the
    // notification is posted.
    Ref<OBObject> observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, context, nullptr, [weak](OBNotification* n) {
            if (Ref<FLPurchaseVLAPServer> self = weak.lock()) self->contextDidSave(n);
        });
    bool saved = context->save(outError);
    OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    return saved;
}

void FLPurchaseVLAPServer::contextDidSave(OBNotification* notification) {
    // Posts the save again under the client's own name with the same object and user info, so
    // listeners need not know which short-lived context did the saving.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(kTolanoVLAPClientMOCDidSaveNotification,
                                                                                notification->object(), notification->userInfo());
}

void FLPurchaseVLAPServer::updateItemImageURLsIgnoringCache(bool ignoreCache) {
    std::optional<int32_t> session = sessionID();
    OBValue database = bagDatabaseID();
    FLTolanoServerSource* source = cacheStore();
    // Unlike a fetch, this does not set the session up itself. Called before setup and a fetch
    // have left a session and a database identifier, it returns without doing anything.
    if (!isServerSetup() || !session || !database.isNumber() || !source || !_canMakeVLAPRequest()) return;
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    std::optional<std::vector<Ref<FLTolanoServerItem>>> visible = visibleItems(source, context.get());
    if (!visible) return;
    Ref<FLTolanoArtworkImageCache> artwork = artworkImageCache();
    std::vector<uint64_t> cloudIDs;
    for (const auto& item : *visible) {
        if (item->cloudID().empty()) continue;
        // Pictures already cached are not asked for again unless the caller wants the cache
        // ignored; without a cache object each item with an identifier is asked for.
        if (!ignoreCache && artwork && artwork->imageExistsForStoreID(item->storeID())) continue;
        cloudIDs.push_back(unsignedLongLongValue(item->cloudID()));
    }
    // With nothing to ask about, no request is sent.
    if (cloudIDs.empty()) return;
    Ref<FLPurchaseVLAPServer> self(this);
    postForPath({"databases", std::to_string(database.unsignedLongLongValue()), "extra_data", "cloud-artwork-info"}, {}, kForcedRefreshReason,
                artworkRequestBody(secondsSince1970(), uint32_t(*session), cloudIDs), FLPurchaseVLAPTaggedContentType,
                [self](const OBValue& answer) {
                    if (!answer.isDictionary()) return;
                    // Goes to the same queue as the purchase writes, so both kinds of store change
                    // pass through one place.
                    obDispatchAsync(self->_updateItemsQueue.get(), [self, answer] { self->writeArtworkAnswer(answer); });
                });
}

void FLPurchaseVLAPServer::writeArtworkAnswer(const OBValue& answer) {
    FLTolanoServerSource* source = cacheStore();
    if (!source) return;
    // The answer arrives long after the request, so the items are fetched anew in a context of
    // their own and not taken from the one that built the request.
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    std::optional<std::vector<Ref<FLTolanoServerItem>>> visible = visibleItems(source, context.get());
    if (!visible) return;
    // Answers name items by identifier and not by store id, so the lookup uses the same decimal
    // text as the stored cloudID.
    std::map<std::string, Ref<FLTolanoServerItem>> byCloudID;
    for (const auto& item : *visible) byCloudID[item->cloudID()] = item;
    Ref<FLTolanoArtworkImageCache> artwork = artworkImageCache();
    bool changed = false;
    for (const OBValue& value : answer[kListingKey].array()) {
        Ref<FLPurchaseVLAPItem> entry = itemRecord(value);
        if (!entry) continue;
        auto found = byCloudID.find(std::to_string(entry->itemID()));
        const std::string token = nonEmptyString(entry->objectForKey("full-token"));
        const std::string url = nonEmptyString(entry->objectForKey("full-url"));
        // Token and address are used together or not at all; half an answer would pair a new token
        // with an old address.
        if (found == byCloudID.end() || token.empty() || url.empty()) continue;
        FLTolanoServerItem* item = found->second.get();
        // Has to come before the new token is stored, since it compares with the old one. An item
        // without a token gets its address without any picture being dropped.
        if (!item->artworkTokenCode().empty() && item->artworkTokenCode() != token && artwork)
            artwork->removeImageForStoreID_error(item->storeID(), nullptr);
        item->setArtworkTokenCode(token);
        item->setArtworkURLString(url);
        changed = true;
    }
    Ref<OBError> saveError;
    // When no entry matched there is no save, and so no notification to listeners.
    if (changed && !_saveInMoc_error(context.get(), &saveError))
        VX_LOG("The artwork addresses could not be saved: %@", saveError ? saveError->description() : std::string());
}

void FLPurchaseVLAPServer::obRegister(OBRegistry& r) {
    // No factory is given, so the registered way to an instance is the shared one. The strings are
    // the names under which callers reach these methods at run time, so they must change together
    // with those callers.
    r.def<FLPurchaseVLAPServer, OBObject>("FLPurchaseVLAPServer")
        .factory(nullptr)
        .classMethod("sharedVLAPServer", &FLPurchaseVLAPServer::sharedVLAPServer)
        .exposed("setupWithReason:queue:completion:", &FLPurchaseVLAPServer::setupWithReason_queue_completion)
        .exposed("resetWithQueue:", &FLPurchaseVLAPServer::resetWithQueue)
        .exposed("handleClientExpired", &FLPurchaseVLAPServer::handleClientExpired)
        .exposed("storeChanged:", &FLPurchaseVLAPServer::storeChanged)
        .exposed("isServerSetup", &FLPurchaseVLAPServer::isServerSetup)
        .exposed("isServerSetupPending", &FLPurchaseVLAPServer::isServerSetupPending)
        .exposed("fetchAllItemsPolitely:reason:queue:completion:", &FLPurchaseVLAPServer::fetchAllItemsPolitely_reason_queue_completion)
        .exposed("updateItemImageURLsIgnoringCache:", &FLPurchaseVLAPServer::updateItemImageURLsIgnoringCache)
        .exposed("contextDidSave:", &FLPurchaseVLAPServer::contextDidSave);
}
