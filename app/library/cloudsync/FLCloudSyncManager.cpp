/*
 * Decides when annotations and collections are exchanged with the key-value service, and answers
 * for the transactions as delegate of both the controller and the processors. Get-all and set-all
 * pass a gate: while the store's addresses are unknown the request is noted, the bag is loaded,
 * and setStoreURLs later sends what waited. Scheduling makes a new processor for each transaction.
 * Failures come back through the delegate calls and end in a prompt, the generic error handler or
 * the kill switch. Waiting requests, the state of the bag load and the last set-all time are
 * guarded by _lock, which is released before calling out.
 */
#include "app/library/cloudsync/FLCloudSyncManager.h"

#include "app/library/cloudsync/DXAnnotationCloudSyncNode.h"
#include "app/library/cloudsync/FLCloudSyncProcessor.h"
#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/cloudsync/VXCloudSyncErrorHandler.h"
#include "app/library/cloudsync/FLCloudSyncUserPrompting.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <cmath>
#include <condition_variable>

OB_REGISTERS(FLCloudSyncManager);

namespace {

// In seconds: a set-all that finished within the last 15 minutes keeps
// setAllIfHaventDoneSoInAWhile quiet.
constexpr double kSetAllInterval = 900.0;
// In seconds: the longest that disableCloudSyncAfterTimeout takes to notice that the controller
// has gone idle.
constexpr double kDisablePollingStep = 0.25;

// Changed once from 0 to 1: two failing transactions show one alert.
std::atomic<int> gKillSwitchAlertShown{0};

const Ref<OBLog>& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("com.orivane.folians", "CloudSync");
    return l;
}

std::string localized(const char* key) { return OBBundle::localizedStringForClass(obClassOf<FLCloudSyncManager>(), key); }

// The store controller's bag addresses: an object that answers them by name.
Ref<OBURL> storeURL(OBObject* storeController, const char* selector) {
    const OBSel sel = obSel(selector);
    // A missing object, or one without this selector, gives a null address, which setStoreURLs
    // counts as not known.
    if (!storeController || !obRespondsToSelector(storeController, sel)) return nullptr;
    return obSend<Ref<OBURL>>(storeController, sel);
}

}  // namespace

// The reference is leaked on purpose of lifetime: the instance is never destroyed, so its
// destructor does not call the notification center while the process is shutting down.
FLCloudSyncManager* FLCloudSyncManager::sharedInstance() {
    static FLCloudSyncManager* shared = [] {
        Ref<FLCloudSyncManager> m = make();
        return m.leak();
    }();
    return shared;
}

Ref<FLCloudSyncManager> FLCloudSyncManager::make() {
    Ref<FLCloudSyncManager> m = adopt(new FLCloudSyncManager());
    m->loadCloudSyncController();
    m->loadErrorHandler();
    // The notification center keeps the block for as long as the observation stands. A strong
    // reference in it would keep the manager alive, and the destructor that removes the
    // observation would never run.
    Weak<FLCloudSyncManager> weak(m.get());
    m->_storeURLsObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kDXStoreBookmarkUrlsChangedNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (Ref<FLCloudSyncManager> self = weak.lock()) self->_bookmarkUrlsChanged(n);
        });
    return m;
}

FLCloudSyncManager::~FLCloudSyncManager() {
    if (_storeURLsObservation) OBNotificationCenter::defaultCenter()->removeObserver(_storeURLsObservation.get());
}

void FLCloudSyncManager::loadCloudSyncController() {
    if (_cloudSyncController) return;
    _cloudSyncController = VXCloudSyncController::make();
    VXCloudSyncStoreAuthenticationController* auth = _cloudSyncController->authenticationController();
    auth->setAcceptedDSIDUserDefaultsKey(std::string(FLCloudSyncManagerLastDsid));
    auth->setAcceptedDSIDTextUserDefaultsKey(std::string(FLCloudSyncManagerLastDsidText));
    // The store's bag, when this process has it already; otherwise the first get or set loads it.
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    // This can come before the domain and the delegate are set because no get or set is waiting
    // yet, so setStoreURLs stores the addresses and schedules nothing.
    if (Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(context.get()))
        setStoreURLs(bag->urlForKey("kvs-getall"), bag->urlForKey("kvs-putall"));
    _cloudSyncController->setDefaultDomain(std::string(FLCloudSyncManagerDefaultDomain));
    _cloudSyncController->setDelegate(this);
}

void FLCloudSyncManager::loadErrorHandler() {
    if (!_cloudSyncErrorHandler) _cloudSyncErrorHandler = VXCloudSyncErrorHandler::initWithGenericHandles();
}

void FLCloudSyncManager::setLibrary(FLLibrary* library) { _library = library; }
void FLCloudSyncManager::setAnnotationProvider(DXAnnotationProvider* provider) { _annotationProvider = provider; }

// --- The store's addresses ----------------------------------------------------------------------------

void FLCloudSyncManager::setStoreURLs(Ref<OBURL> getAllURL, Ref<OBURL> setAllURL) {
    // Worked out before the moves below take the references away. One address without the other
    // counts as not known, and requests then go on waiting.
    const bool known = getAllURL && setAllURL;
    _cloudSyncController->setDefaultGetURL(std::move(getAllURL));
    _cloudSyncController->setDefaultSetURL(std::move(setAllURL));
    bool get = false, set = false;
    {
        std::lock_guard g(_lock);
        _storeURLsKnown = known;
        // The waiting flags are read and cleared in one locked step, so two address changes that
        // arrive together cannot both send the same request.
        if (known) {
            get = std::exchange(_getAllWaiting, false);
            set = std::exchange(_setAllWaiting, false);
        }
    }
    // Called after the lock is released, because both methods take _lock again in
    // deferUntilStoreURLs. If a get and a set were waiting, local changes are scheduled first and
    // the server's are asked for second.
    if (set) this->setAll();
    if (get) this->getAll();
}

// Runs one load at a time. A caller that arrives during a load adds its completion and shares the
// result.
void FLCloudSyncManager::loadStoreURLsFromBag(BagCompletion completion) {
    {
        std::lock_guard g(_lock);
        // Queued before the check for a running load; the other way round, a caller arriving in
        // the middle of one would never hear back. An empty completion is dropped here, so the
        // loop that calls them needs no check.
        if (completion) _bagCompletions.push_back(std::move(completion));
        if (_bagLoadStarted) return;
        _bagLoadStarted = true;
    }
    static const Ref<VIOperationQueue> queue = VIOperationQueue::make("com.orivane.folians.FLCloudSyncManager.bag");
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    Weak<FLCloudSyncManager> weak(this);
    // The operation owns its completion block, so a strong reference to the operation inside it
    // would be a cycle that frees neither.
    Weak<VILoadURLBagOperation> weakLoad(load.get());
    load->setCompletionBlock([weak, weakLoad] {
        Ref<VILoadURLBagOperation> done = weakLoad.lock();
        Ref<VIURLBag> bag = done ? done->URLBag() : nullptr;
        // Completions tell success from failure by this error alone: it is null exactly when there
        // is a bag, so a load that ends with neither a bag nor an error gets one made for it.
        Ref<OBError> error = bag ? nullptr : (done && done->error() ? done->error() : OBError::make("VSErrorDomain", 0, "The store's bag could not be loaded."));
        // The load finishes on the operation's side; the new addresses, the requests they release
        // and the completions are all handled on the main queue.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, bag, error] {
            Ref<FLCloudSyncManager> self = weak.lock();
            if (!self) return;
            std::vector<BagCompletion> completions;
            bool say = false;
            {
                std::lock_guard g(self->_lock);
                // The flag is cleared and the list taken under the same lock. A caller before this
                // point is in the list, and one after it starts a new load, so none is lost
                // between the two.
                self->_bagLoadStarted = false;
                completions.swap(self->_bagCompletions);
                // The first failure turns the flag from false to true and is logged; a second
                // finds true and stays silent. A bag resets the flag, so a later outage is logged
                // again.
                say = !bag && !std::exchange(self->_bagFailureSaid, true);
                if (bag) self->_bagFailureSaid = false;
            }
            // Without a bag the next get or set tries again; the user hears of it once, not per try.
            if (bag) self->setStoreURLs(bag->urlForKey("kvs-getall"), bag->urlForKey("kvs-putall"));
            else if (say) log()->error("CloudSync could not load the store's bag");
            // Called without the lock, so a completion may call back into the manager, and after
            // setStoreURLs, so it finds the bag's addresses in place.
            for (const BagCompletion& c : completions) c(error);
        });
    });
    queue->addOperation(load.get());
}

void FLCloudSyncManager::_bookmarkUrlsChanged(OBNotification* notification) {
    Ref<OBObject> store = notification ? notification->object() : nullptr;
    // If the object answers neither selector the addresses become unknown again, and the next
    // get-all or set-all loads the bag. A notification without an object leaves the present
    // addresses alone.
    if (store) setStoreURLs(storeURL(store.get(), "bookmarkGetAllUrl"), storeURL(store.get(), "bookmarkSetAllUrl"));
    // New addresses repeat a get-all that was asked for before; they do not start the first one.
    if (_didInitialGetAll) getAll();
}

// True means the request was noted and the caller must not schedule it. There is one flag for each
// type, so five calls to getAll while the addresses are unknown end as a single get-all.
bool FLCloudSyncManager::deferUntilStoreURLs(int32_t type) {
    {
        std::lock_guard g(_lock);
        if (_storeURLsKnown) return false;
        (type == VXCloudSyncTransactionTypeGet ? _getAllWaiting : _setAllWaiting) = true;
    }
    // Outside the locked block, since loadStoreURLsFromBag takes _lock itself.
    loadStoreURLsFromBag();
    return true;
}

// --- Scheduling ---------------------------------------------------------------------------------------

Ref<FLCloudSyncProcessor> FLCloudSyncManager::newProcessor() {
    // The library and the annotation provider are read at each scheduling, so one that is set
    // later applies from the next transaction on.
    Ref<FLCloudSyncProcessor> p = FLCloudSyncProcessor::processorWithDelegate(this);
    p->setCloudSyncController(_cloudSyncController.get());
    if (_library) p->setLibrary(_library.get());
    if (_annotationProvider) p->setAnnotationProvider(_annotationProvider.get());
    return p;
}

void FLCloudSyncManager::schedule(int32_t type, VXCloudSyncKeys keys) {
    Ref<FLCloudSyncProcessor> p = newProcessor();
    if (type == VXCloudSyncTransactionTypeGet) _cloudSyncController->scheduleGetTransactionWithKeys_processor(std::move(keys), p.get());
    else _cloudSyncController->scheduleSetTransactionWithKeys_processor(std::move(keys), p.get());
}

void FLCloudSyncManager::getAll() {
    // Set before the gate, so a get-all that is still waiting already counts as asked for when
    // _bookmarkUrlsChanged looks.
    _didInitialGetAll = true;
    if (deferUntilStoreURLs(VXCloudSyncTransactionTypeGet)) return;
    schedule(VXCloudSyncTransactionTypeGet, std::nullopt);
}

void FLCloudSyncManager::setAll() {
    if (deferUntilStoreURLs(VXCloudSyncTransactionTypeSet)) return;
    schedule(VXCloudSyncTransactionTypeSet, std::nullopt);
}

void FLCloudSyncManager::getForBook(const std::string& assetID) {
    if (assetID.empty() || !FLSyncUserDefaults::isAnnotationSyncEnabled()) return;
    std::vector<std::string> keys;
    // Either key can be missing: the node gives none for a record it found to be in a newer
    // format. The user annotations and the reading place otherwise travel in one transaction.
    for (const auto& key : {DXAnnotationCloudSyncNode::userAnnotationsKeyForAssetID(assetID),
                            DXAnnotationCloudSyncNode::globalAnnotationsKeyForAssetID(assetID)})
        if (key) keys.push_back(*key);
    // Nothing is scheduled when no key is left. An empty list must not be confused with absent
    // keys, which stand for a get-all.
    if (!keys.empty()) schedule(VXCloudSyncTransactionTypeGet, std::move(keys));
}

void FLCloudSyncManager::getGlobalAnnotationsForBooks(const std::vector<std::string>& assetIDs) {
    if (assetIDs.empty() || !FLSyncUserDefaults::isAnnotationSyncEnabled()) return;
    // Collects the reading places of all the books into one transaction, leaving out books without
    // a key.
    std::vector<std::string> keys;
    for (const std::string& assetID : assetIDs)
        if (auto key = DXAnnotationCloudSyncNode::globalAnnotationsKeyForAssetID(assetID)) keys.push_back(*key);
    if (!keys.empty()) schedule(VXCloudSyncTransactionTypeGet, std::move(keys));
}

// The processor picks the dirty keys of every book and record.
void FLCloudSyncManager::setForBook(const std::string&) { setAll(); }

std::optional<OBDate> FLCloudSyncManager::lastSuccessfulSetAllTimestamp() const {
    std::lock_guard g(_lock);
    return _lastSuccessfulSetAllTimestamp;
}

void FLCloudSyncManager::setAllIfHaventDoneSoInAWhile() {
    std::optional<OBDate> last = lastSuccessfulSetAllTimestamp();
    // Repeats an earlier set-all but never makes the first one. The absolute value covers a clock
    // that was set back: a last success at 10:00 and a clock now at 9:00 give -3600 seconds, and
    // 3600 > 900 sends.
    if (last && std::fabs(OBClock::shared().date().timeIntervalSinceDate(*last)) > kSetAllInterval) setAll();
}

// Blocks the calling thread until the controller is idle or the time is up, then disables the
// controller in either case. With a timeout of 1 second it looks about four times.
void FLCloudSyncManager::disableCloudSyncAfterTimeout(double seconds) {
    const double deadline = OBClock::shared().now() + seconds;
    std::mutex lock;
    // Nothing notifies this condition and the predicate stays false, so each wait lasts its full
    // step. It serves as a sleep measured by OBClock, and the local mutex guards no data.
    std::condition_variable never;
    while (!_cloudSyncController->isIdle() && deadline > OBClock::shared().now()) {
        std::unique_lock guard(lock);
        obClockWait(guard, never, OBClock::shared().now() + kDisablePollingStep, [] { return false; });
    }
    _cloudSyncController->setEnabled(false);
}

void FLCloudSyncManager::setSyncingEnabledUserDefaults(bool enabled) {
    FLSyncUserDefaults::setAnnotationSyncEnabled(enabled);
    FLSyncUserDefaults::setCollectionSyncEnabled(enabled);
}

void FLCloudSyncManager::cloudSyncAccountChanged() {
    Ref<FLLibrary> library = _library ? _library : FLLibrary::defaultLibrary();
    if (!library) return;
    // The block holds its own reference to the library, so the library outlives the wait for the
    // worker queue.
    library->performNamed_workerQueueBlock("cloudSyncAccountChanged", [library](OBManagedObjectContext* context) {
        // The null predicate takes in every asset. The four values describe records of the account
        // used before, so they are cleared; an asset that has none of them is not written to.
        for (const Ref<FLLibraryAsset>& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, context))
            for (const char* key : {kFLLibraryAssetBookmarksServerMaxModificationDateKey, kFLLibraryAssetBookmarksServerVersionKey,
                                    kFLLibraryAssetLocationServerMaxModificationDateKey, kFLLibraryAssetLocationServerVersionKey})
                if (!asset->valueForKey(key).isNull()) asset->setValue_forKey(OBValue(), key);
    });
}

// --- The controller's delegate ------------------------------------------------------------------------

bool FLCloudSyncManager::cloudSyncController_shouldScheduleTransaction(VXCloudSyncController*, VXCloudSyncTransaction* transaction) {
    const bool annotations = FLSyncUserDefaults::isAnnotationSyncEnabled();
    const VXCloudSyncKeys& keys = transaction->keys();
    // A transaction with a single key needs the annotation switch; any other goes ahead if either
    // switch is on. With annotations off and collections on, a get for one key is stopped and a
    // set-all is let through.
    if (keys && keys->size() == 1) return annotations;
    return annotations || FLSyncUserDefaults::isCollectionSyncEnabled();
}

void FLCloudSyncManager::cloudSyncController_transactionDidFinish(VXCloudSyncController*, VXCloudSyncTransaction* transaction) {
    // A set that names its keys does not count: it says nothing about the other records, and
    // setAllIfHaventDoneSoInAWhile measures from the last full one.
    if (transaction->type() == VXCloudSyncTransactionTypeSet && !transaction->keys()) {
        std::lock_guard g(_lock);
        _lastSuccessfulSetAllTimestamp = OBClock::shared().date();
    }
    // The helper is held weakly by the manager, so hold keeps it alive while the raw pointer below
    // is in use.
    Ref<OBObject> hold;
    if (FLCloudSyncProcessorHelper* h = helper(hold))
        h->processor_transactionDidFinish(dynamic_cast<FLCloudSyncProcessor*>(transaction->processor().get()), transaction);
}

bool FLCloudSyncManager::cloudSyncController_transactionDidFailWithError(VXCloudSyncController*, VXCloudSyncError* error) {
    const bool handled = handleFailure(error);
    // The observer sees every failure, after it has been dealt with, and cannot change the answer
    // given to the controller.
    if (_failureObserver) _failureObserver(error);
    return handled;
}

bool FLCloudSyncManager::handleFailure(VXCloudSyncError* error) {
    // The order decides who gets an error. Account errors go to the prompt and never reach the
    // generic handler, and the kill switch is looked at only when that handler declines. It still
    // returns false, with or without the alert.
    switch (error->code()) {
    case VXCloudSyncErrorStoreAccountSessionExpired:
    case VXCloudSyncErrorStoreAccountLoggedOut:
    case VXCloudSyncErrorNoStoreAccount:
    case VXCloudSyncErrorUnknownStoreAccount:
        handleAuthenticationError(error);
        return true;
    default:
        break;
    }
    if (_cloudSyncErrorHandler->canHandleError(error)) {
        handleWithErrorHandler(error);
        return true;
    }
    if (error->code() == VXCloudSyncErrorKillSwitch) {
        int expected = 0;
        if (gKillSwitchAlertShown.compare_exchange_strong(expected, 1)) showKillSwitchAlert();
    }
    return false;
}

void FLCloudSyncManager::handleAuthenticationError(VXCloudSyncError* error) {
    // The prompt may be answered much later, so the block holds the controller and the error
    // itself and does not need the manager.
    Ref<VXCloudSyncController> controller = _cloudSyncController;
    Ref<VXCloudSyncError> e(error);
    // Every way out resolves the error once: an unknown account is retried without a prompt, a
    // missing host cancels, and otherwise the user's answer picks retry or cancel.
    if (error->code() == VXCloudSyncErrorUnknownStoreAccount) return controller->resolveError_resolution(error, VXCloudSyncResolutionRetry);
    Ref<OBObject> hold;
    FLCloudSyncUserPrompting* h = host(hold);
    if (!h) return controller->resolveError_resolution(error, VXCloudSyncResolutionCancel);
    h->requestAuthenticationPolitely_completion(true, [controller, e](bool authenticated) {
        controller->resolveError_resolution(e.get(), authenticated ? VXCloudSyncResolutionRetry : VXCloudSyncResolutionCancel);
    });
}

void FLCloudSyncManager::handleWithErrorHandler(VXCloudSyncError* error) {
    Weak<FLCloudSyncManager> weak(this);
    Ref<VXCloudSyncError> e(error);
    _cloudSyncErrorHandler->handleError_withController_completionBlock(
        error, _cloudSyncController.get(), [weak, e](VXCloudSyncErrorHandle*, bool accepted) {
            Ref<FLCloudSyncManager> self = weak.lock();
            if (!self) return;
            // Two outcomes need work here. Declining an authentication error turns both switches
            // off and tells the helper; accepting a change of account forgets the server's
            // versions and dates. Other outcomes change nothing in the manager.
            if (!accepted && e->isAuthenticationError()) {
                setSyncingEnabledUserDefaults(false);
                Ref<OBObject> hold;
                // The error may carry no transaction, and the helper is then told with a null
                // processor.
                VXCloudSyncTransaction* t = e->transaction();
                if (FLCloudSyncProcessorHelper* h = self->helper(hold))
                    h->processor_changedSyncingEnabled(t ? dynamic_cast<FLCloudSyncProcessor*>(t->processor().get()) : nullptr, false);
            } else if (accepted && e->isAccountsChangedError()) {
                self->cloudSyncAccountChanged();
            }
        });
}

void FLCloudSyncManager::showKillSwitchAlert() {
    // With the switches off nothing more is scheduled until the user turns sync on again.
    setSyncingEnabledUserDefaults(false);
    // Writes the switches out at once, so that sync is still off if the app ends while the alert
    // is showing.
    OBUserDefaults::standardUserDefaults()->synchronize();
    log()->notice("CloudSync was turned off by the server; the app needs an upgrade");
    Ref<OBObject> hold;
    FLCloudSyncUserPrompting* h = host(hold);
    // The switches were turned off before this point, so sync stops even when there is no host to
    // show the alert.
    if (!h) return;
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Upgrade_Needed_Title"), localized("Upgrade_Needed_Message"), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("OK"), UXAlertActionStyleCancel, nullptr).get());
    h->presentAlertController_animated(alert.get(), true);
}

// True from the first kill-switch failure on, also when no host was there to present the alert.
bool FLCloudSyncManager::killSwitchAlertWasShown() { return gKillSwitchAlertShown.load() != 0; }
void FLCloudSyncManager::resetKillSwitchAlertForTesting() { gKillSwitchAlertShown = 0; }

// --- The processors' delegate -------------------------------------------------------------------------

FLCloudSyncProcessorHelper* FLCloudSyncManager::helper(Ref<OBObject>& hold) const {
    // The caller owns hold, and the returned pointer is good for as long as hold is. The result is
    // null when the object is gone or does not implement this interface.
    hold = _processorHelper.lock();
    return dynamic_cast<FLCloudSyncProcessorHelper*>(hold.get());
}

FLCloudSyncUserPrompting* FLCloudSyncManager::host(Ref<OBObject>& hold) const {
    // The same object as the helper, asked for its other role; it may fill one and not the other.
    hold = _processorHelper.lock();
    return dynamic_cast<FLCloudSyncUserPrompting*>(hold.get());
}

bool FLCloudSyncManager::processor_dispatchAsyncWithName_block(FLCloudSyncProcessor* processor, const std::string& name,
                                                               std::function<void()> block) {
    Ref<OBObject> hold;
    FLCloudSyncProcessorHelper* h = helper(hold);
    // Without a helper the block is not run, and false tells the processor so.
    return h && h->processor_dispatchAsyncWithName_block(processor, name, std::move(block));
}

bool FLCloudSyncManager::isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) {
    Ref<OBObject> hold;
    FLCloudSyncProcessorHelper* h = helper(hold);
    // This is the helper's answer, not the user default read in shouldScheduleTransaction; with no
    // helper, sync counts as off. The annotation switch below follows the same rule.
    return h && h->isCollectionSyncEnabledWithProcessor(processor);
}

bool FLCloudSyncManager::isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) {
    Ref<OBObject> hold;
    FLCloudSyncProcessorHelper* h = helper(hold);
    return h && h->isAnnotationSyncEnabledWithProcessor(processor);
}

void FLCloudSyncManager::obRegister(OBRegistry& r) {
    using C = FLCloudSyncManager;
    // The null factory leaves sharedInstance as the registered way to get a manager. The strings
    // are the names by which messages find these methods, so a renamed method must keep its
    // string.
    r.def<C, OBObject>("FLCloudSyncManager")
        .factory(nullptr)
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("getForBook:", &C::getForBook)
        .exposed("getAll", &C::getAll)
        .exposed("setAll", &C::setAll)
        .exposed("setAllIfHaventDoneSoInAWhile", &C::setAllIfHaventDoneSoInAWhile)
        .exposed("cloudSyncAccountChanged", &C::cloudSyncAccountChanged)
        .exposed("_bookmarkUrlsChanged:", &C::_bookmarkUrlsChanged)
        .exposed("cloudSyncController:shouldScheduleTransaction:", &C::cloudSyncController_shouldScheduleTransaction)
        .exposed("cloudSyncController:transactionDidFailWithError:", &C::cloudSyncController_transactionDidFailWithError)
        .exposed("cloudSyncController:transactionDidFinish:", &C::cloudSyncController_transactionDidFinish)
        .exposed("processor:dispatchAsyncWithName:block:", &C::processor_dispatchAsyncWithName_block)
        .exposed("isCollectionSyncEnabledWithProcessor:", &C::isCollectionSyncEnabledWithProcessor)
        .exposed("isAnnotationSyncEnabledWithProcessor:", &C::isAnnotationSyncEnabledWithProcessor);
}
