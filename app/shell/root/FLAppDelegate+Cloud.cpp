// The application delegate's answers to the cloud, accounts and device management, the status
// bar's fade, the configuration error, and the library's and the cloud sync's questions.

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/cloudbooks/FLUbiquityOptInController.h"
#include "app/library/cloudbooks/FLWelcomeScreenItem.h"
#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/shell/flow/UXView+FLAdditions.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertCoordinator.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLMainViewController.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/drivers/PSProfileConnection.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXNavigationController.h"

namespace {

const Ref<OBLog>& cloudLog() {
    // Created on the first call and shared by all later ones.
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "cloud");
    return log;
}

constexpr std::string_view kWelcomeNavigationClassName = "FLWelcomeNavigationController";

// The welcome sequence's navigation controller when the program has it, else the platform's.
Ref<UXNavigationController> newWelcomeNavigationController() {
    if (OBClass* cls = obClassNamed(kWelcomeNavigationClassName)) {
        Ref<OBObject> made = cls->makeInstance();
        // An instance that turns out not to be a navigation controller is released with made, and
        // the platform's own is used instead.
        if (auto* navigation = dynamic_cast<UXNavigationController*>(made.get())) return Ref<UXNavigationController>(navigation);
    }
    return UXNavigationController::make();
}

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLAppDelegate>(), key); }

}  // namespace

// --- Cloud identity ----------------------------------------------------------------------------------------------

void FLAppDelegate::ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>&,
                                                                                const std::optional<OBData>&) {
    // The identities themselves are not used: what happens depends on the monitor's state by the
    // time the blocks below run.
    cloudLog()->notice("FLAppDelegate: ubiquityStatusChangedToAvailableWithNewIdentity:");
    Weak<FLAppDelegate> weak(this);
    // The work passes through the main queue, the launch coordinator and, when the cloud is on,
    // the alert coordinator. Each stage captures only a weak reference and locks it again, so a
    // waiting block neither keeps the delegate alive nor acts once it is gone.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLAppDelegate> self = weak.lock();
        if (!self) return;
        // Never before the launch has finished, never over a critical alert.
        self->_appLaunchCoordinator->appLaunchCoordinatorPerformBlockWhenLaunched([weak] {
            Ref<FLAppDelegate> me = weak.lock();
            if (!me) return;
            // Asked here and not when the notice arrived, since the launch can take a while and
            // the answer may have changed. A null monitor counts as not enabled and leads to the
            // opt-in path.
            if (me->_ubiquityStatusMonitor && me->_ubiquityStatusMonitor->isUbiquityEnabled())
                me->_criticalAlertCoordinator->invokeAfterCriticalAlertDismisses([weak] {
                    if (Ref<FLAppDelegate> again = weak.lock()) again->_reloadUbiquityDataSources();
                });
            else
                me->_optInOrShowWelcomeScreen();
        });
    });
}

void FLAppDelegate::_optInOrShowWelcomeScreen() {
    FLUbiquityOptInController* optIn = _ubiquityOptInController.get();
    if (!optIn) return;
    Weak<FLAppDelegate> weak(this);
    // An identity already recorded on this device is opted in without a welcome screen, and the
    // data sources are reloaded once that completes. For others, or without a monitor, the welcome
    // item decides whether its screen is shown.
    if (_ubiquityStatusMonitor && _ubiquityStatusMonitor->userIdentityPreviouslyRecordedOnThisDevice())
        optIn->optInWithCompletion([weak] {
            if (Ref<FLAppDelegate> self = weak.lock()) self->_reloadUbiquityDataSources();
        });
    else if (optIn->welcomeScreen()->welcomeScreenShouldShow())
        _showWelcomeScreenIfNeeded(optIn);
}

void FLAppDelegate::_showWelcomeScreenIfNeeded(OBObject* welcomeItem) {
    // The argument is a plain object because the method can also be called by selector. Anything
    // that is not a welcome item, or a main controller that is not a view controller, ends the
    // call with nothing shown.
    auto* item = dynamic_cast<FLWelcomeScreenItem*>(welcomeItem);
    auto* root = dynamic_cast<UXViewController*>(mainViewController().get());
    if (!item || !root) return;
    // The completion captures this reference, so the item lives at least as long as the block its
    // screen was given. The delegate is captured weakly and looked up again when the block runs.
    Ref<OBObject> keepItem(welcomeItem);
    Weak<FLAppDelegate> weak(this);
    Ref<UXViewController> screen = item->welcomeScreenViewControllerWithCompletion([weak, keepItem] {
        Ref<FLAppDelegate> self = weak.lock();
        auto* main = self ? dynamic_cast<UXViewController*>(self->mainViewController().get()) : nullptr;
        if (!main) return;
        // The reload waits for the dismissal to complete, so it does not run while the screen is
        // still going away, and it happens only if the cloud is enabled by then.
        main->dismissViewControllerAnimated_completion(true, [weak] {
            Ref<FLAppDelegate> me = weak.lock();
            if (me && me->_ubiquityStatusMonitor && me->_ubiquityStatusMonitor->isUbiquityEnabled()) me->_reloadUbiquityDataSources();
        });
    });
    // The item may supply no screen; stopping here avoids presenting a navigation controller with
    // an empty stack.
    if (!screen) return;
    Ref<UXNavigationController> navigation = newWelcomeNavigationController();
    navigation->setViewControllers({screen});
    navigation->setNavigationBarHidden(true);
    root->presentViewController_animated_completion(navigation.get(), true, nullptr);
}

void FLAppDelegate::cloudStorageUpgradeSheetWasDismissed() {
    Weak<FLAppDelegate> weak(this);
    // One closure serves both paths: on the main thread it runs before this method returns, from
    // another thread it is queued to the main queue. In the second case the delegate may be gone
    // by the time it runs, hence the weak reference.
    auto reload = [weak] {
        Ref<FLAppDelegate> self = weak.lock();
        if (self && self->_ubiquityStatusMonitor && self->_ubiquityStatusMonitor->isUbiquityEnabled()) self->_reloadUbiquityDataSources();
    };
    if (OBThread::isMainThread()) reload();
    else obDispatchAsync(obDispatchGetMainQueue(), reload);
}

// --- Device management -------------------------------------------------------------------------------------------

bool FLAppDelegate::_isExplicitContentRestricted() {
    // Restricted means an explicit no; every other value of the setting counts as allowed.
    return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed) == PSManagedBoolExplicitNo;
}

// To be paired with _endObservingEffectiveSettings. While observing, changes arrive at
// profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo, which is registered
// under its selector at the end of this code.
void FLAppDelegate::_beginObservingEffectiveSettings() { PSProfileConnection::sharedConnection()->addObserver(this); }

void FLAppDelegate::_endObservingEffectiveSettings() { PSProfileConnection::sharedConnection()->removeObserver(this); }

void FLAppDelegate::profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(OBObject*, const OBDictionary&) {
    Ref<FLLibraryAssetStatusController> status = FLLibraryAssetStatusController::sharedController();
    // The old value has to be read before it is overwritten. Comparing the two tells a change of
    // this restriction from a notice about some other setting, which must not refill the view.
    const bool wasRestricted = status->explicitContentRestricted();
    const bool restricted = _isExplicitContentRestricted();
    status->setExplicitContentRestricted(restricted);
    if (wasRestricted == restricted) return;
    // The books view shows explicit books or hides them: it is filled again. An open explicit book is
    // closed by the root tab controller, which hears the same change.
    auto* main = dynamic_cast<FLMainViewController*>(mainViewController().get());
    FLLibraryViewController* library = main ? main->libraryViewController() : nullptr;
    // A library whose view is not loaded has no display to fill again; the status controller
    // already holds the new value.
    if (!library || !library->isViewLoaded()) return;
    if (FLLibraryBooksViewController* books = library->topViewController()) books->repopulateDisplayAnimated(true);
}

// --- The status bar's fade ---------------------------------------------------------------------------------------

void FLAppDelegate::setStatusBarOpacity(double opacity) {
    // Only an exactly equal value is skipped, which spares the bar a new filter when nothing has
    // changed.
    if (opacity == _statusBarOpacity) return;
    // Recorded before the bar is looked for, so the value is kept even when there is no
    // application or no status bar.
    _statusBarOpacity = opacity;
    UXApplication* app = UXApplication::sharedApplication();
    UXView* bar = app ? app->statusBar() : nullptr;
    if (!bar) return;
    // Comes before both branches, so the key is registered for clearing the filters as well as for
    // setting them.
    addAnimatablePropertyWithKey(bar, std::string("filters"));
    // A bar that is not faded carries no filter at all, instead of one with a neutral colour.
    if (!statusBarFaded()) {
        bar->layer()->setFilters(OBValue());
        return;
    }
    // The bar's content darkened by the opacity: a grey of that white level multiplies it.
    Ref<UXLayerFilter> dim = UXLayerFilter::filterWithType(std::string(UXFilterMultiplyColor));
    // With an opacity of 0.4 the grey is 0.4 in each channel: white content (1.0) becomes 0.4, a
    // mid grey of 0.5 becomes 0.2 and black stays black. At 1.0 the colours would come out
    // unchanged. The alpha of the multiplying colour stays at 1.0.
    dim->setInput_forKey(OBValue(Ref<OBObject>(UXColor::colorWithWhite_alpha(opacity, 1.0))), "inputColor");
    bar->layer()->setFilters(OBValue(OBArray{OBValue(Ref<OBObject>(dim))}));
}

// --- The configuration error -------------------------------------------------------------------------------------

void FLAppDelegate::showConfigurationErrorAndQuit() {
    // The device's name is the argument for the localized message's format, so each translation
    // has to keep a matching placeholder.
    const std::string model = PSDevice::currentDevice()->propertyForKey("DeviceName").stringValue();
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Permission_Denied_Title"), obStringWithFormat(localized("Permission_Denied_Message"), model),
        UXAlertControllerStyleAlert);
    // The alert's one action. The program ends from this handler and not from the method itself,
    // which returns while the alert is still up; code after a call to it therefore keeps running.
    Ref<UXAlertAction> quit = UXAlertAction::actionWithTitle_style_handler(
        localized("Permission_Denied_Button"), UXAlertActionStyleCancel, [](UXAlertAction*) {
            if (UXApplication* app = UXApplication::sharedApplication()) app->terminateWithStatus(kConfigurationErrorExitStatus);
        });
    alert->addAction(quit.get());
    cloudLog()->error("The books list could not be read: the app ends once the user has seen why");
    presentAlertController_animated(alert.get(), true);
}

// --- The library's and the cloud sync's questions ----------------------------------------------------------------

void FLAppDelegate::triggerCloudSync(bool set) {
    // One of the two kinds of sync being on is enough to go ahead; with both off nothing is sent.
    if (!FLSyncUserDefaults::isAnnotationSyncEnabled() && !FLSyncUserDefaults::isCollectionSyncEnabled()) return;
    // The flag picks the message: true sends setAll, false sends getAll. Both go by name at run
    // time, so renaming the manager's method would not show up when compiling.
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance()) obSend<void>(sync, obSel(set ? "setAll" : "getAll"));
}

Ref<OBObject> FLAppDelegate::libraryForBackupFileManager() { return FLLibrary::defaultLibrary(); }

bool FLAppDelegate::isSyncingEnabledForIsNewManager(FLLibraryAssetIsNewManager*) { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }

void FLAppDelegate::seriesCoversForSeriesIdsChanged(const std::set<std::string>& seriesIDs) {
    // The identifiers come from a set, so each reaches the cache once, in sorted order.
    if (BCCoverCache* cache = BCCoverCache::sharedInstance()) cache->refreshSeriesWithIDs({seriesIDs.begin(), seriesIDs.end()});
}

void FLAppDelegate::libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(FLLibraryAssetStatusController*, OBObject*,
                                                                                        AccountCompletion completion) {
    // Success is reported before this method returns, with a null error and without looking at the
    // account. An empty completion is accepted.
    if (completion) completion(true, nullptr);
}

// --- Registration -----------------------------------------------------------------------------------------------

namespace {

// The cast is unchecked and relies on its callers being registered on FLAppDelegate, which makes
// self one.
FLAppDelegate* asDelegate(OBObject* self) { return static_cast<FLAppDelegate*>(self); }

void identityFromRuntime(OBObject* self, OBSel, OBValue newIdentity, OBValue oldIdentity) {
    // Runtime values carry no static type: whatever is not data, a null value included, becomes an
    // empty optional.
    auto data = [](const OBValue& v) { return v.isData() ? std::optional<OBData>(v.data()) : std::nullopt; };
    asDelegate(self)->ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(data(newIdentity), data(oldIdentity));
}

void seriesFromRuntime(OBObject* self, OBSel, OBValue seriesIDs) {
    std::set<std::string> ids;
    // Entries that are not strings are left out and repeats merge in the set, so "7", the number 7
    // and "7" again give a single "7".
    for (const OBValue& id : seriesIDs.array())
        if (id.isString()) ids.insert(id.string());
    asDelegate(self)->seriesCoversForSeriesIdsChanged(ids);
}

void makePrimaryFromRuntime(OBObject* self, OBSel, Ref<OBObject> controller, Ref<OBObject> account, Ref<OBBlock> block) {
    std::function<void(bool, Ref<OBError>)> completion;
    // Without a block the completion stays empty, which the method checks before calling it. With
    // one, the closure's reference keeps the block alive until the answer has been given.
    if (block) completion = [block](bool done, Ref<OBError> error) {
        // The block's signature is known only at run time. The form with a flag and an error is
        // tried first, then the one with the flag alone, where the error is not delivered; a block
        // of any other signature is not invoked.
        if (block->function<void(bool, Ref<OBError>)>()) block->invoke<void>(done, std::move(error));
        else if (block->function<void(bool)>()) block->invoke<void>(done);
    };
    asDelegate(self)->libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(
        dynamic_cast<FLLibraryAssetStatusController*>(controller.get()), account.get(), std::move(completion));
}

}  // namespace

void FLAppDelegate::registerCloud(OBRegistry& r) {
    using C = FLAppDelegate;
    // Entries added with function go through the adapters above, which convert loosely typed
    // runtime arguments first; those added with exposed bind the method directly. The selector
    // strings are what callers send, so each has to stay exactly as they spell it, colons
    // included.
    r.extend<C>()
        .function("ubiquityStatusChangedToAvailableWithNewIdentity:oldIdentity:", &identityFromRuntime)
        .exposed("_showWelcomeScreenIfNeeded:", &C::_showWelcomeScreenIfNeeded)
        .exposed("_isExplicitContentRestricted", &C::_isExplicitContentRestricted)
        .exposed("profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:",
                 &C::profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo)
        .exposed("setStatusBarOpacity:", &C::setStatusBarOpacity)
        .exposed("statusBarOpacity", &C::statusBarOpacity)
        .exposed("statusBarFaded", &C::statusBarFaded)
        .exposed("setStatusBarFaded:", &C::setStatusBarFaded)
        .exposed("showConfigurationErrorAndQuit", &C::showConfigurationErrorAndQuit)
        .exposed("triggerCloudSync:", &C::triggerCloudSync)
        .exposed("libraryAssetProvider", &C::libraryAssetProvider)
        .classMethod("libraryForBackupFileManager", &C::libraryForBackupFileManager)
        .exposed("isSyncingEnabledForIsNewManager:", &C::isSyncingEnabledForIsNewManager)
        .function("seriesCoversForSeriesIdsChanged:", &seriesFromRuntime)
        .exposed("cloudStorageUpgradeSheetWasDismissed", &C::cloudStorageUpgradeSheetWasDismissed)
        .exposed("libraryAssetStatusController:isAccountPrimaryAndSignedIn:", &C::libraryAssetStatusController_isAccountPrimaryAndSignedIn)
        .function("libraryAssetStatusController:makeAccountPrimaryAndSignedIn:completion:", &makePrimaryFromRuntime);
}
