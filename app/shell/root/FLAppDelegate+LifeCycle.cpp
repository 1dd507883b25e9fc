// The application delegate while the app runs: going to the background and back, termination, memory
// warnings, the saving of state, the notifications it follows inside the process and system-wide, the
// internet's reachability, the cloud-restore state and the store's remote notifications.

#include "app/shell/root/FLAppDelegate.h"

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/datasources/FLLibraryDataSourceProofing.h"
#include "app/library/datasources/FLLibraryDataSourceYFAsset.h"
#include "app/library/services/FLDatabaseBackupFileManager.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/shell/activity/FLUserActivityManager.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/root/FLAppDelegateDataSources.h"
#include "app/store/FLBookPurchaseAction.h"
#include "app/store/FLStoreController.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/rekeep/RKManager.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXDynamicCast.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Follows the app through its running life: it saves and quiets things on the way to the
// background, wakes them on return, and reacts to notices from inside the process and from the
// system. Notices are registered from two tables and mostly end in a few shared steps, such as a
// cloud sync or a refresh of the update count. Starting and ending the observations mirror each
// other and are guarded by one flag. Work that may outlive the caller holds the delegate weakly,
// or strongly where it must finish, and is passed to the main queue when it touches the cloud or
// the interface.
const Ref<OBLog>& lifeCycleLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "lifecycle");
    return log;
}

// The status bar's "frame" observation is told apart from any other by this address.
char statusBarFrameContext;

// A message to an object of the app that this program may not hold, or that another part adds later.
void sendIfItAnswers(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    // A null receiver, or one without the method, is passed over silently, and any result is
    // dropped. Callers therefore need no check of their own.
    const OBSel sel = obSel(selector);
    if (receiver && obRespondsToSelector(receiver, sel)) obSendBoxed(receiver, sel, arguments);
}

// The system-wide reactions find the delegate through the shared application, never through a pointer
// kept at registration: a notice that comes after the delegate went finds nobody.
void syncferryBegan() {
    // Each link may be missing: the delegate, its data sources or the desktop sync. The notice is
    // then ignored.
    if (FLAppDelegate* self = FLAppDelegate::delegate())
        if (FLAppDelegateDataSources* sources = self->dataSources(); sources && sources->desktopSync())
            sources->desktopSync()->syncferryStarted();
}
void syncferryFinished() {
    if (FLAppDelegate* self = FLAppDelegate::delegate())
        if (FLAppDelegateDataSources* sources = self->dataSources(); sources && sources->desktopSync())
            sources->desktopSync()->syncferryEnded();
}
void managedBooksChanged() {
    if (FLAppDelegate* self = FLAppDelegate::delegate())
        if (Ref<FLLibrary> library = self->mainLibrary()) library->managedBooksDidChange();
}

// A plain function pointer can capture nothing, which keeps the table constant and forces each
// reaction to look the delegate up afresh.
struct SystemWideObservation {
    std::string_view name;
    void (*react)();
};
const SystemWideObservation kSystemWideObservations[] = {
    {"com.orivane.sync.books.began", &syncferryBegan},
    {"com.orivane.sync.books.finished", &syncferryFinished},
    {PSManagedBooksDidChangeNotification, &managedBooksChanged},
};

// The notification centre calls back by selector, so each name in this table must also be exposed
// in registerLifeCycle.
struct InProcessObservation {
    std::string_view name;
    std::string_view selector;
};
const InProcessObservation kInProcessObservations[] = {
    {FLStoreEnabledChangedNotification, "storeChangedNotification:"},
    {FLPurchaseCompletedNotification, "purchaseCompletedNotification:"},
    {FLTriggerCloudSyncGetNotification, "triggerCloudSyncGet:"},
    {FLTriggerCloudSyncSetNotification, "triggerCloudSyncSet:"},
};

// A network that is there but must first be connected does not count: status 1 with a connection
// required gives false, as do status 0 and a null object.
bool isReachableWithoutConnecting(FLReachability* reachability) {
    return reachability && reachability->currentReachabilityStatus() != 0 && !reachability->connectionRequired();
}

// The application's background tasks are the process's.
UXBackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expiry) {
    return OBBackgroundTaskManager::shared()->beginBackgroundTaskWithExpirationHandler(std::move(expiry));
}
void endBackgroundTask(UXBackgroundTaskIdentifier task) { OBBackgroundTaskManager::shared()->endBackgroundTask(task); }

// A background task that two paths may end (the work's completion on any thread, the platform's expiry on
// the main thread): whichever comes first ends it, the other does nothing.
struct SharedBackgroundTask {
    // The invalid value means that no task has been begun or that it has already been ended.
    std::atomic<UXBackgroundTaskIdentifier> identifier{UXBackgroundTaskInvalid};
    void end() {
        // Reading and clearing are one atomic step. If the identifier is 7 and two threads call
        // end(), one gets 7 and ends it, while the other gets the invalid value and does nothing.
        const UXBackgroundTaskIdentifier task = identifier.exchange(UXBackgroundTaskInvalid);
        if (task != UXBackgroundTaskInvalid) endBackgroundTask(task);
    }
};

}  // namespace

// --- The platform's callbacks ---------------------------------------------------------------------------------

void FLAppDelegate::applicationDidEnterBackground(UXApplication*) {
    if (FLUserActivityManager* activities = FLUserActivityManager::sharedInstance()) activities->didEnterBackground();
    // Taken before the work is queued, since the block runs only after this callback has returned
    // and needs the app to be kept running until then.
    const UXBackgroundTaskIdentifier task = beginBackgroundTask(nullptr);
    // A strong reference, so the delegate lasts until the block has saved the state and ended the
    // task.
    Ref<FLAppDelegate> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, task] {
        if (Ref<FLLibrary> library = self->mainLibrary()) library->clearAgingDocumentInbox();
        // saveState() begins a background task of its own for the backup, so ending this one on
        // the next line does not cut the backup short.
        self->saveState();
        endBackgroundTask(task);
    });
    // Done at once and not in the queued block, so sound stops without waiting for the main queue.
    _interruptReadAloud(true);
    // The app is suspended from here on: system-wide notices meant to be dropped meanwhile are.
    if (PSNotifyCenter* center = PSNotifyCenter::shared(); center && !center->isSuspended()) {
        // Reached only when the centre was not suspended already. The flag records that this
        // delegate did it, so that resumeNotifyCenter() never lifts a suspension made by someone
        // else.
        center->suspend();
        _suspendedNotifyCenter = true;
    }
}

void FLAppDelegate::applicationWillEnterForeground(UXApplication*) {
    // The centre comes back first, so notices posted during the steps below are no longer dropped.
    resumeNotifyCenter();
    if (FLUserActivityManager* activities = FLUserActivityManager::sharedInstance()) activities->willEnterForeground();
    _resumeFromBackground();
}

void FLAppDelegate::resumeNotifyCenter() {
    // Reads and clears the flag together, so a second call, from the foreground or from the end of
    // the observations, does nothing.
    if (!std::exchange(_suspendedNotifyCenter, false)) return;
    if (PSNotifyCenter* center = PSNotifyCenter::shared()) center->resume();
}

void FLAppDelegate::_resumeFromBackground() {
    // The store controller is used only if there is one; coming back to the foreground does not
    // make it.
    if (_storeController) {
        _storeController->refreshUpdateCount();
        _storeController->downloadQueueReload();
    }
    _interruptReadAloud(false);
    // A get and not a set: returning fetches what changed meanwhile, while saveState() sends. The
    // null notification is fine because the handler ignores its argument.
    triggerCloudSyncGet(nullptr);
    if (_ubiquityStatusMonitor) _ubiquityStatusMonitor->restartObserving();
}

void FLAppDelegate::applicationWillTerminate(UXApplication*) {
    // Comes before the sync is disabled below, because saving also triggers a cloud sync.
    saveState();
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance())
        sync->disableCloudSyncAfterTimeout(kCloudSyncIdleWaitAtTermination);
    // The class is looked up by name and the message goes to the class itself, so the step is
    // skipped where the program has no such class.
    if (OBClass* content = obClassNamed("FLPlayableContentManager"); content && obRespondsToSelector(content, obSel("teardown")))
        obSendBoxed(content, obSel("teardown"));
    // Comes last, as the steps above still use what the delegate holds.
    _cleanup();
}

void FLAppDelegate::applicationDidReceiveMemoryWarning(UXApplication*) { _purgeWebCachesOnMemoryWarning(); }

void FLAppDelegate::_interruptReadAloud(bool interrupt) {
    // The root tab controller as the launch made it: none is made here.
    Ref<OBObject> presenter;
    // Starts a walk from the root to the reader: the root's book presenter, its open book, the
    // container that presents it and the asset controller inside. A wrong type or a missing link
    // anywhere leaves the reader null, and nothing is interrupted.
    if (OBObject* main = _mainViewController.get(); main && obRespondsToSelector(main, obSel("bookPresenter")))
        presenter = obSendBoxed(main, obSel("bookPresenter")).object();
    auto* books = VXDynamicCast<FLBookFlowController>(presenter);
    Ref<UXViewController> open = books ? books->bookPresenterCurrentlyOpenBook() : nullptr;
    auto* container = VXDynamicCast<FLAssetPresentingViewController>(open);
    auto* reader = container ? VXDynamicCast<FLBookViewController>(container->assetPresenterAssetViewController()) : nullptr;
    if (!reader) return;
    // Holds the reader through the calls below, in case one of them lets go of the controllers
    // that own it.
    Ref<FLBookViewController> held(reader);
    // False for a reader whose book is not there yet as well as for a book without overlays; the
    // soundtrack is handled in either case.
    const bool readsAloud = held->book() && held->book()->hasMediaOverlayElements();
    // The two branches are not exact opposites. Read-aloud is paused and resumed and the
    // soundtrack stopped and played again, but other playing media is only stopped and stays so on
    // return.
    if (interrupt) {
        if (readsAloud) held->pauseReadAloud();
        held->stopSoundtrack();
        held->stopPlayingMedia(nullptr);
    } else {
        if (readsAloud) held->resumeReadAloud();
        held->playCurrentSoundtrack();
    }
}

// --- Saving state ------------------------------------------------------------------------------------------------

void FLAppDelegate::saveState() {
    // Sent by name, so a null root, or one that does not save state, is passed over.
    sendIfItAnswers(_mainViewController.get(), "saveState");
    triggerCloudSync(true);
    OBUserDefaults::standardUserDefaults()->synchronize();
    // Shared by the expiry handler, the worker block and the backup's completion, since any of
    // them may be the last to need it.
    auto task = std::make_shared<SharedBackgroundTask>();
    task->identifier = beginBackgroundTask([task] { task->end(); });
    // The library and the provider are taken here and held by the block, so the worker never has
    // to reach into the delegate.
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<DXAnnotationProvider> provider(_sharedAnnotationProvider);
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault), [library, provider, task] {
        Ref<FLDatabaseBackupFileManager> backup = FLDatabaseBackupFileManager::initWithLibrary_annotationProvider(library.get(), provider.get());
        // Without a backup object no completion will ever come, so the task is ended here instead
        // of being left to expire.
        if (!backup) return task->end();
        // The rewrite may go on after this block returns, so the task is ended in its completion
        // and not after the call.
        backup->rewriteBackupFileWithCompletionBlock([task] { task->end(); });
    });
}

// --- Observations ------------------------------------------------------------------------------------------------

void FLAppDelegate::_startObservingNotifications() {
    // A second start would register every notice twice and each reaction would run twice.
    if (_observingNotifications) return;
    _observingNotifications = true;
    if (PSNotifyCenter* center = PSNotifyCenter::shared())
        for (const SystemWideObservation& observation : kSystemWideObservations) {
            int token = -1;
            void (*react)() = observation.react;
            // Delivered on the main queue, with the token argument ignored. The drop behaviour
            // goes with the suspension in applicationDidEnterBackground: a notice posted while the
            // centre is suspended is lost and not delivered late.
            const uint32_t status = center->registerDispatch(
                observation.name, &token, obDispatchGetMainQueue(), [react](int) { react(); }, PSNotifySuspensionBehaviorDrop);
            // Only tokens that were really registered are kept for cancelling. One failure is
            // logged and the other notices are still followed.
            if (status == PSNotifyStatusOK) _systemWideTokens.push_back(token);
            else lifeCycleLog()->error("The system-wide notice %s cannot be followed (%u)", std::string(observation.name), status);
        }
    if (FLAppDelegateDataSources* sources = _dataSources.get(); sources && sources->proofing()) sources->proofing()->startSession();
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    for (const InProcessObservation& observation : kInProcessObservations)
        center->addObserver_selector_name_object(this, obSel(observation.selector), observation.name, nullptr);
    // The block runs later, so it holds the delegate weakly and does not lengthen its life.
    Weak<FLAppDelegate> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLAppDelegate> self = weak.lock();
        // The observations may have been ended between queuing and running. Without this check the
        // block would add an observer and start a notifier that the ending had already passed by.
        if (!self || !self->_observingNotifications) return;
        OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
            self.get(), obSel("networkReachabilityChanged:"), kNetworkReachabilityChangedNotification, nullptr);
        // Started after the observer is added, so that its first change is not missed.
        self->networkReachability()->startNotifier();
    });
    _beginObservingSkyvaultRestoreStatus();
}

void FLAppDelegate::_endObservingNotifications() {
    if (!_observingNotifications) return;
    // Cleared first, so that a block still queued by the start sees it and gives up.
    _observingNotifications = false;
    _endObservingSkyvaultRestoreStatus();
    // Removes the delegate for all names at once, including the reachability observer that was
    // added later from the queue.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    // Uses the field and not networkReachability(), which would make an object just to stop it.
    if (_networkReachability) _networkReachability->stopNotifier();
    if (FLAppDelegateDataSources* sources = _dataSources.get(); sources && sources->proofing()) sources->proofing()->stopSession();
    // The list is emptied before the first cancel, so no token can be cancelled twice.
    if (PSNotifyCenter* center = PSNotifyCenter::shared())
        for (int token : std::exchange(_systemWideTokens, {})) center->cancel(token);
    // What the delegate suspended it lets go of with its observations.
    resumeNotifyCenter();
}

void FLAppDelegate::storeChangedNotification(OBNotification*) {
    if (_storeController) _storeController->refreshUpdateCount();
}

void FLAppDelegate::purchaseCompletedNotification(OBNotification*) {
    // A second later, as the store's count settles: on the run loop of the main thread that heard of the
    // purchase; a worker's run loop may never run again, so from a worker the main queue takes it.
    Weak<FLAppDelegate> weak(this);
    // Weak, because the delegate may go during the delay; the refresh then finds nobody and does
    // nothing.
    auto refresh = [weak] {
        if (Ref<FLAppDelegate> self = weak.lock(); self && self->_storeController) self->_storeController->refreshUpdateCount();
    };
    if (OBThread::isMainThread())
        OBTimer::scheduledTimerWithTimeInterval_repeats_block(kUpdateCountRefreshDelay, false, [refresh](OBTimer*) { refresh(); });
    else
        obDispatchAfterSeconds(kUpdateCountRefreshDelay, obDispatchGetMainQueue(), refresh);
}

// False asks for a get and true for a set. The notification is unused, so these can be called
// directly with null.
void FLAppDelegate::triggerCloudSyncGet(OBNotification*) { triggerCloudSync(false); }
void FLAppDelegate::triggerCloudSyncSet(OBNotification*) { triggerCloudSync(true); }

// --- Reachability -----------------------------------------------------------------------------------------------

FLReachability* FLAppDelegate::networkReachability() {
    // Made at the first request and kept, so the notifier that is started and the one later
    // stopped are the same object.
    if (!_networkReachability) _networkReachability = FLReachability::reachabilityForInternetConnection();
    return _networkReachability;
}

// Asks for the current status at each call and may be the call that makes the reachability object.
bool FLAppDelegate::isConnectedToInternet() { return isReachableWithoutConnecting(networkReachability()); }

void FLAppDelegate::networkReachabilityChanged(OBNotification* notification) {
    // Passes only changes that bring the network up: a null notification, an object of another
    // class and a lost connection all end here.
    if (!notification || !isReachableWithoutConnecting(VXDynamicCast<FLReachability>(notification->object()))) return;
    // The cloud's opt-in and welcome are main-thread work; the reachability here posts from its own queue.
    Weak<FLAppDelegate> weak(this);
    auto cloudWork = [weak] {
        Ref<FLAppDelegate> self = weak.lock();
        if (!self) return;
        if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance()) sync->setAllIfHaventDoneSoInAWhile();
        // With the cloud in use its sources are reloaded. Without it, or without a monitor, the
        // user is opted in or shown the welcome.
        if (self->_ubiquityStatusMonitor && self->_ubiquityStatusMonitor->isUbiquityEnabled()) self->_reloadUbiquityDataSources();
        else self->_optInOrShowWelcomeScreen();
    };
    // On the main thread the work is done before the call returns; from another thread it is
    // queued and the caller does not wait.
    if (OBThread::isMainThread()) cloudWork();
    else obDispatchAsync(obDispatchGetMainQueue(), std::move(cloudWork));
}

// --- The cloud-restore state -------------------------------------------------------------------------------------

void FLAppDelegate::_beginObservingSkyvaultRestoreStatus() {
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int token = -1;
    Weak<FLAppDelegate> weak(this);
    // Without a notify centre the status counts as failed, so that case goes through the same
    // logging and the same token reset as a refused registration.
    const uint32_t status = center ? center->registerDispatch(kRKManagerRestoreStateChangedNotification, &token, obDispatchGetMainQueue(),
                                                              [weak](int) {
                                                                  if (Ref<FLAppDelegate> self = weak.lock()) self->_skyvaultStatusChanged();
                                                              })
                                   : uint32_t(PSNotifyStatusFailed);
    if (status != PSNotifyStatusOK) lifeCycleLog()->error("The cloud-restore state cannot be followed (%u)", status);
    // -1 stands for no registration. Zero is treated as a valid token, which is why the checks
    // elsewhere compare with 0 and not with truth.
    _skyvaultRestoreToken = status == PSNotifyStatusOK ? token : -1;
    // The registration only tells of later changes, so the present state is read once here. With
    // no token this settles the flag at not restoring.
    _skyvaultStatusChanged();
}

void FLAppDelegate::_skyvaultStatusChanged() {
    uint64_t state = 0;
    PSNotifyCenter* center = PSNotifyCenter::shared();
    // When the state cannot be read it is set to 0 again, so a value left behind by a failed read
    // is never used.
    if (_skyvaultRestoreToken < 0 || !center || center->getState(_skyvaultRestoreToken, &state) != PSNotifyStatusOK) state = 0;
    // States 1 and 2 count as restoring and any other does not: going from 1 to 2 leaves the flag
    // true, and going from 2 to 0 clears it.
    const bool restoring = state == 1 || state == 2;
    if (restoring != _restoringFromSkyvault) _restoringFromSkyvault = restoring;
}

void FLAppDelegate::_endObservingSkyvaultRestoreStatus() {
    if (_skyvaultRestoreToken >= 0)
        if (PSNotifyCenter* center = PSNotifyCenter::shared()) center->cancel(_skyvaultRestoreToken);
    // A second end then cancels nothing, and a later _skyvaultStatusChanged() reads no state. The
    // restoring flag itself keeps its last value here.
    _skyvaultRestoreToken = -1;
}

// --- Remote notifications ----------------------------------------------------------------------------------------

namespace {
// The store UI's push handler, when this program has it.
OBObject* remoteNotificationController() {
    // Looked up by name, so the app builds and runs without the class. The three callbacks below
    // then do nothing.
    OBClass* cls = obClassNamed("VURemoteNotificationController");
    if (!cls || !obRespondsToSelector(cls, obSel("sharedInstance"))) return nullptr;
    return obSendBoxed(cls, obSel("sharedInstance")).object().get();
}
}  // namespace

void FLAppDelegate::application_didReceiveRemoteNotification(UXApplication*, const OBDictionary& userInfo) {
    OBObject* controller = remoteNotificationController();
    if (!controller) return;
    // A push payload is JSON of at most 4 KiB; anything larger (or not JSON) did not come from the push service.
    std::optional<OBData> json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(userInfo), 0, nullptr);
    // The size is that of the dictionary written out again as JSON. A payload of exactly the limit
    // passes and one byte more is dropped; one that cannot be written as JSON is dropped too and
    // logged as 0 bytes.
    if (!json || json->size() > kMaximumRemoteNotificationBytes) {
        lifeCycleLog()->error("A remote notification of %zu bytes was dropped", json ? json->size() : size_t(0));
        return;
    }
    sendIfItAnswers(controller, "handleNotificationDictionary:", {OBValue(userInfo)});
}

void FLAppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(UXApplication*, const OBData& token) {
    // A null controller needs no check here, because sendIfItAnswers ignores it.
    sendIfItAnswers(remoteNotificationController(), "handleRegistrationSuccessWithToken:", {OBValue(token)});
}

void FLAppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(UXApplication*, OBError* error) {
    sendIfItAnswers(remoteNotificationController(), "handleRegistrationFailureWithError:", {OBValue(Ref<OBObject>(error))});
}

// --- The status bar's frame ------------------------------------------------------------------------------------

void FLAppDelegate::observeStatusBarFrame(UXView* bar) {
    // Ends any earlier observation first, so one bar at most is followed and a null bar simply
    // stops the following.
    endStatusBarObservation();
    if (!bar) return;
    // The options are 0 because the handler reads the new frame from the bar itself and not from
    // the change dictionary.
    obAddObserver(bar, this, "frame", 0, &statusBarFrameContext);
    // Weak, so that observing does not keep a replaced bar alive.
    _observedStatusBar = Weak<UXView>(bar);
}

void FLAppDelegate::endStatusBarObservation() {
    // The removal passes the same context as the adding, so it takes off this observation and no
    // other. If the bar has already gone there is nothing to remove it from.
    if (Ref<UXView> bar = _observedStatusBar.lock()) obRemoveObserver(bar.get(), this, "frame", &statusBarFrameContext);
    _observedStatusBar = Weak<UXView>();
}

void FLAppDelegate::impl_observeValueForKeyPath(const std::string&, OBObject* object, const OBDictionary&, void* context) {
    // Key-value changes for any other observation also arrive here, and the address of the context
    // sorts them out.
    if (context != &statusBarFrameContext) return;
    // Keeps the fade view over the bar as the bar moves or changes size; without a fade view the
    // change is ignored.
    if (auto* bar = VXDynamicCast<UXView>(object); bar && _statusBarFade) _statusBarFade->setFrame(bar->frame());
}

// --- Registration ------------------------------------------------------------------------------------------------

void FLAppDelegate::registerLifeCycle(OBRegistry& r) {
    using C = FLAppDelegate;
    // The selector strings must match exactly, colons included, those in the observation tables
    // and in the calls by name. A method missing here could not be found by selector, even though
    // calls from C++ would still work.
    r.extend<C>()
        .exposed("applicationDidEnterBackground:", &C::applicationDidEnterBackground)
        .exposed("applicationWillEnterForeground:", &C::applicationWillEnterForeground)
        .exposed("applicationDidReceiveMemoryWarning:", &C::applicationDidReceiveMemoryWarning)
        .exposed("application:didReceiveRemoteNotification:", &C::application_didReceiveRemoteNotification)
        .exposed("application:didRegisterForRemoteNotificationsWithDeviceToken:",
                 &C::application_didRegisterForRemoteNotificationsWithDeviceToken)
        .exposed("application:didFailToRegisterForRemoteNotificationsWithError:",
                 &C::application_didFailToRegisterForRemoteNotificationsWithError)
        .exposed("saveState", &C::saveState)
        .exposed("_startObservingNotifications", &C::_startObservingNotifications)
        .exposed("_endObservingNotifications", &C::_endObservingNotifications)
        .exposed("_beginObservingSkyvaultRestoreStatus", &C::_beginObservingSkyvaultRestoreStatus)
        .exposed("_skyvaultStatusChanged", &C::_skyvaultStatusChanged)
        .exposed("_endObservingSkyvaultRestoreStatus", &C::_endObservingSkyvaultRestoreStatus)
        .exposed("_resumeFromBackground", &C::_resumeFromBackground)
        .exposed("_interruptReadAloud:", &C::_interruptReadAloud)
        .exposed("networkReachabilityChanged:", &C::networkReachabilityChanged)
        .exposed("storeChangedNotification:", &C::storeChangedNotification)
        .exposed("purchaseCompletedNotification:", &C::purchaseCompletedNotification)
        .exposed("triggerCloudSyncGet:", &C::triggerCloudSyncGet)
        .exposed("triggerCloudSyncSet:", &C::triggerCloudSyncSet)
        .exposed("networkReachability", &C::networkReachability)
        .exposed("isConnectedToInternet", &C::isConnectedToInternet)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &C::impl_observeValueForKeyPath);
}
