/*
 * Runs the app's root tab bar controller and wires together the flow controllers for the main
 * flow, books, the store and the mini bar. prepareWithApplicationController_tabBarQuery builds and
 * links them once, before the view loads, and invalidate cuts the links again. Size changes,
 * activation and appearance feed into adjustStoreAndTabBarVisibility, which shows or hides the tab
 * bar, brings the user back to the library tab and may show a brief notice. Deferred work holds
 * this controller weakly, and tab lookups go through the store application's item list, which is
 * empty once that application is gone.
 */
#include "app/shell/root/FLMainViewController.h"

#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXInfoHUD.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertCoordinating.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/root/FLMainFlowController.h"
#include "app/shell/root/FLMainViewControllerDelegate.h"
#include "app/shell/root/FLUpgradeViewController.h"
#include "app/store/FLStoreController.h"
#include "app/store/FLStoreFlowController.h"
#include "app/store/FLVKTabBarInfo.h"
#include "app/store/FLVKUIApplicationController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/drivers/PSProfileConnection.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarItem.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(FLMainViewController);

namespace {

// Key into the string table of this class's bundle; storeRequiresFullScreenHUD looks it up for the
// notice text.
constexpr std::string_view kNoticeKey = "Store_Only_Available_Full_Screen_Message";
// The ambient light monitor's low-light level, under which the library's bar goes dark.
constexpr int64_t kLowLightLevel = 2;

// The application delegate's answer to a message without arguments, when it answers it.
Ref<OBObject> applicationDelegateAnswer(std::string_view selector) {
    // A missing application, a missing delegate and a delegate that lacks the selector all end as
    // null. Callers then cast the answer with dynamic_cast, so an object of another class is
    // treated like no answer too.
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    const OBSel sel = obSel(selector);
    return delegate && obRespondsToSelector(delegate, sel) ? obSendBoxed(delegate, sel).object() : nullptr;
}

// Lets the callers below pass on a completion that may be nullptr without testing it each time.
void run(const std::function<void()>& block) {
    if (block) block();
}

}  // namespace

FLMainViewController::~FLMainViewController() { invalidate(); }

// Can run more than once, for instance by hand and again from the destructor: each step tests for
// null or empties what it has handled. A flow controller still held elsewhere must not call back
// into this object after it has gone, so the delegates are reset rather than just released.
void FLMainViewController::invalidate() {
    stopObserving();
    stopLibraryInterface();
    if (_mainFlowController) _mainFlowController->setDelegate(nullptr);
    // The book flow points at the store, main and minified flow controllers, so each of these
    // links is cut, not just the delegate.
    if (_bookFlowController) {
        _bookFlowController->setDelegate(nullptr);
        _bookFlowController->setStorePresenter(nullptr);
        _bookFlowController->setBookCollectiblePresenter(nullptr);
        _bookFlowController->setMinifiedPresenter(nullptr);
    }
    if (_storeFlowController) _storeFlowController->setDelegate(nullptr);
    if (_minifiedFlowController) _minifiedFlowController->setDelegate(nullptr);
    // From here on storePresenter answers null, and the visibility code treats the store as not
    // showing.
    _storeFlowController = nullptr;
}

void FLMainViewController::stopObserving() {
    // The flag tells whether this object is registered with the light monitor. It is cleared even
    // if the shared monitor no longer exists, so a later enable starts afresh.
    if (_lightLevelControllerObserving)
        if (FLLightLevelController* light = FLLightLevelController::sharedInstance()) light->removeObserver(this);
    _lightLevelControllerObserving = false;
    // The exchange empties the member before the loop starts, so a second call finds no tokens and
    // the list being walked cannot change underneath.
    for (const Ref<OBObject>& o : std::exchange(_observers, {})) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
    PSProfileConnection::sharedConnection()->removeObserver(this);
}

// --- Preparation --------------------------------------------------------------------------------------------------

void FLMainViewController::prepareWithApplicationController_tabBarQuery(FLVKUIApplicationController* application, FLVKTabBarQuery* query) {
    // A second call would register the notification handlers twice and replace flow controllers
    // that already point at one another, so it does nothing.
    if (_prepared) return;
    _prepared = true;
    // Held weakly: vkApplicationController() can answer null later, which is why its users test
    // the result.
    _vkApplicationController = Weak<FLVKUIApplicationController>(application);
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    _libraryAssetProvider = Weak<FLLibrary>(library.get());

    // If the view is not loaded yet, this only registers with the light monitor. The theme update
    // inside returns early and is made up for in loadView.
    _enableAutoNightModeMonitoringAnimated(false);
    Weak<FLMainViewController> weak(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Registers one handler and keeps its token for stopObserving. The block holds the controller
    // weakly, so the notification center does not keep it alive, and the lock gives a strong
    // reference for as long as the handler runs.
    auto observe = [&](std::string_view name, std::function<void(FLMainViewController*, OBNotification*)> handler) {
        _observers.push_back(center->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [weak, handler](OBNotification* note) {
                if (Ref<FLMainViewController> self = weak.lock()) handler(self.get(), note);
            }));
    };
    observe(FLStoreNumberOfUpdatesAvailableChangedNotification, [](FLMainViewController* self, OBNotification* n) { self->updatesCountChanged(n); });
    observe(UXApplicationDidBecomeActiveNotification, [](FLMainViewController* self, OBNotification* n) { self->applicationDidBecomeActive(n); });
    observe(UXApplicationWillResignActiveNotification, [](FLMainViewController* self, OBNotification* n) { self->applicationWillResignActive(n); });
    PSProfileConnection::sharedConnection()->addObserver(this);

    // The order matters: the main flow controller comes first because the minified, book and store
    // ones take it as presenter or delegate, and the minified one must exist before the book flow
    // receives it.
    _mainFlowController = FLMainFlowController::initWithLibraryAssetProvider(library.get());
    _mainFlowController->setDelegate(this);
    _bookFlowController = FLBookFlowController::initWithLibraryAssetProvider(library.get());
    _minifiedFlowController = FLMinifiedFlowController::initWithLibraryAssetProvider(library.get());
    _minifiedFlowController->setDelegate(this);
    _minifiedFlowController->setPresenter(_mainFlowController.get());
    _bookFlowController->setDelegate(_mainFlowController.get());
    _bookFlowController->setBookCollectiblePresenter(_mainFlowController);
    _bookFlowController->setMinifiedPresenter(_minifiedFlowController);
    // A book the user opens on a store page comes to the book flow.
    SPUITradewell::sharedInstance()->setItemPresenter(_bookFlowController.get());
    // The launch's coordinator, when the application delegate has made it: early opens wait on it.
    Ref<OBObject> launch = applicationDelegateAnswer("appLaunchCoordinator");
    if (auto* coordinator = dynamic_cast<FLAppLaunchCoordinator*>(launch.get())) _bookFlowController->setLaunchCoordinator(coordinator);
    // Without an application there is no store flow at all, so the other methods test
    // _storeFlowController before they use it.
    if (application) {
        _storeFlowController = FLStoreFlowController::initWithApplicationController_tabBarQuery(application, query);
        _storeFlowController->setDelegate(_mainFlowController.get());
        _bookFlowController->setStorePresenter(_storeFlowController);
    }
    startLibraryInterface();
    // A book opened by a URL routed in the launch's own turn takes the large-cover path.
    _pushLargeCoverForNextHandleURLBookOpen = _pushLargeCoverForInitialHandleURLBookOpen = true;
    // The block runs after the current turn of the main queue. A URL handled within this turn
    // still sees both flags as true, while one arriving later finds them false.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLMainViewController> self = weak.lock())
            self->_pushLargeCoverForNextHandleURLBookOpen = self->_pushLargeCoverForInitialHandleURLBookOpen = false;
    });
}

// The main flow controller plays two parts: it is handed out here as the navigation delegate and
// below as the main presenter.
OBObject* FLMainViewController::navigationControllerDelegate() const { return _mainFlowController.get(); }
OBObject* FLMainViewController::storePresenter() const { return _storeFlowController.get(); }
OBObject* FLMainViewController::bookPresenter() const { return _bookFlowController.get(); }
OBObject* FLMainViewController::mainPresenter() const { return _mainFlowController.get(); }

// The list has five fixed places. A missing controller leaves an empty value instead of closing
// the gap: without a store, index 3 is empty and the mini bar's controller is still at index 4.
OBArray FLMainViewController::flowControllers() {
    auto value = [](OBObject* o) { return o ? OBValue(Ref<OBObject>(o)) : OBValue(); };
    return {value(this), value(_mainFlowController.get()), value(_bookFlowController.get()), value(_storeFlowController.get()),
            value(_minifiedFlowController.get())};
}

// The superclass goes first because it creates the view that the mini bar is added to. The mini
// bar's container is added only here, so the flow controllers must have been prepared before the
// view loads.
void FLMainViewController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("loadView"));
    if (_minifiedFlowController) view()->addSubview(_minifiedFlowController->minibarContainerView());
    if (_mainFlowController) _mainFlowController->setDelegate(this);
    _updateCurrentThemeAnimated(false);
    // Where the store is not allowed the bar starts out hidden; viewDidAppear then runs the full
    // visibility decision.
    if (!FLStoreFlowController::isStoreAllowed()) _hideTabBarAnimated(false);
    if (auto d = _mainDelegate.lock()) d->updateTabBarAnimated(false);
}

void FLMainViewController::impl_viewDidLoad() { obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("viewDidLoad")); }

void FLMainViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("viewWillAppear:"), animated);
    // Records the starting size; later changes are recorded as each transition begins.
    _lastKnownSize = view()->bounds().size;
}

// Prepares for the new size first, then arranges the follow-up, and informs the superclass last.
void FLMainViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    p_viewWillTransitionToSize(size);
    Weak<FLMainViewController> weak(this);
    auto done = [weak, size](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<FLMainViewController> self = weak.lock()) self->p_didTransitionToSize(size);
    };
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    // With no coordinator, or one that does not accept the block, the follow-up runs at once.
    // Otherwise the window would keep the black background set for the transition, and the tab bar
    // would not be adjusted. The block ignores its context, so null will do.
    if (!transition || !transition->animateAlongsideTransition_completion(nullptr, done)) done(nullptr);
    obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size, coordinator);
}

// Paints the window black for the length of the resize, so that is what shows wherever the views
// do not cover it. A visible child that wants a transparent wallpaper effect prevents this, as
// black would show through it.
void FLMainViewController::p_viewWillTransitionToSize(GFSize size) {
    static const OBSel wantsLight = obSel("wallpaperStyleWantsTransparentLightEffect");
    UXViewController* wallpaper = vx_firstVisibleChildConformingToProtocol(this, "FLWallpaperStyling");
    // The selector is tested before it is sent, so a child that conforms to the protocol without
    // answering it counts as not see-through.
    const bool seeThrough = wallpaper && obRespondsToSelector(wallpaper, wantsLight) && obSend<bool>(wallpaper, wantsLight);
    if (UXWindow* window = view()->window(); window && !seeThrough) window->setBackgroundColor(UXColor::blackColor());
    _lastKnownSize = size;
}

void FLMainViewController::p_didTransitionToSize(GFSize) {
    // Asking for view() could load the view merely to find its window, so isViewLoaded is tested
    // first. Clear undoes the black from p_viewWillTransitionToSize.
    if (UXWindow* window = isViewLoaded() ? view()->window() : nullptr) window->setBackgroundColor(UXColor::clearColor());
    // The new size may have turned a full screen into a partial one or back, which decides whether
    // the store can be shown.
    adjustStoreAndTabBarVisibility(false);
}

void FLMainViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("viewDidAppear:"), animated);
    adjustStoreAndTabBarVisibility(false);
}

void FLMainViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<VKUITabBarController>(), OB_SEL("traitCollectionDidChange:"), previous);
    if (auto d = _mainDelegate.lock()) d->updateTabBarAnimated(false);
}

// The script application is resumed only when _onActiveShouldResumeApplication is set, which
// applicationWillResignActive does as it suspends. The visibility is adjusted directly here,
// without going through the critical alert coordinator.
void FLMainViewController::applicationDidBecomeActive(OBNotification*) {
    if (Ref<FLVKUIApplicationController> application = vkApplicationController(); application && _onActiveShouldResumeApplication)
        application->resumeApplicationWithOptions({});
    _adjustStoreAndTabBarVisibility(false);
    Weak<FLMainViewController> weak(this);
    // Cleared a turn later, so that a URL delivered in the same turn as the activation still opens
    // its book by the large-cover path.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLMainViewController> self = weak.lock()) self->_pushLargeCoverForNextHandleURLBookOpen = false;
    });
}

// The script store is suspended while the app is away (the store service here shows no dialog of its own that
// would keep it running), once the resignation has stood for a turn of the main queue.
void FLMainViewController::applicationWillResignActive(OBNotification*) {
    // Set on the way out, so that a URL that brings the app back finds it.
    // applicationDidBecomeActive clears it again.
    _pushLargeCoverForNextHandleURLBookOpen = true;
    UXApplication* app = UXApplication::sharedApplication();
    // The background task asks the system for time to run the queued block below, which would
    // otherwise risk waiting until the app is back.
    const UXBackgroundTaskIdentifier task = app ? app->beginBackgroundTaskWithExpirationHandler(nullptr) : UXBackgroundTaskInvalid;
    Weak<FLMainViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, task] {
        UXApplication* app = UXApplication::sharedApplication();
        Ref<FLMainViewController> self = weak.lock();
        // The state is read again inside the block: if the app is active once more by then,
        // nothing is suspended. A missing application object counts as not active.
        if (self && !(app && app->applicationState() == UXApplicationStateActive)) {
            self->_onActiveShouldResumeApplication = true;
            if (Ref<FLVKUIApplicationController> application = self->vkApplicationController()) {
                application->suspendApplicationWithOptions({});
                if (VKUIClientContext* context = application->clientContext()) context->setPurchaseReferrerURL("");
            }
        }
        // Ended outside the test above, so the task is given back even when the controller has
        // gone or the app is active again.
        if (app && task != UXBackgroundTaskInvalid) app->endBackgroundTask(task);
    });
}

// The observer was registered without a queue, so the badge work is moved to the main queue, where
// the tab items belong.
void FLMainViewController::updatesCountChanged(OBNotification*) {
    Weak<FLMainViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLMainViewController> self = weak.lock()) self->_updateCurrentUpdatesCount();
    });
}

// --- Tabs ----------------------------------------------------------------------------------------------------------

std::vector<Ref<VKUITabBarItem>> FLMainViewController::tabBarItems() const {
    // Gives an empty list once the application has gone, so the searches below simply find
    // nothing.
    Ref<FLVKUIApplicationController> application = vkApplicationController();
    return application ? application->tabBarItems() : std::vector<Ref<VKUITabBarItem>>{};
}

std::string FLMainViewController::_selectedTabBarIdentifier() {
    const std::vector<Ref<VKUITabBarItem>> items = tabBarItems();
    const int64_t index = selectedIndex();
    // Covers both ends of the range: with two items, index -1 and index 2 both give an empty
    // identifier. Callers read that as no known tab.
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)]->tabIdentifier() : std::string();
}

// Matches by the identity of the platform's tab bar item, not by position, so a controller that is
// not itself a tab's controller gives null. The item is tested for null first, or a null one would
// match a controller that has no tab bar item.
VKUITabBarItem* FLMainViewController::tabItemForViewController(UXViewController* controller) const {
    if (!controller) return nullptr;
    for (const Ref<VKUITabBarItem>& item : tabBarItems())
        if (item->underlyingTabBarItem() && item->underlyingTabBarItem() == controller->tabBarItem()) return item.get();
    return nullptr;
}

// Selects the library tab and carries open books along. Books shown on another tab are collected,
// that tab is popped to its root, the library is selected and the books are pushed there again.
// The completion runs on each path, even when there was nothing to switch.
void FLMainViewController::_ensureLibraryTabIsSelectedWithCompletion(Done completion) {
    // A welcome or upgrade screen is left in place; only the completion runs.
    if (_isPresentingWelcome()) return run(completion);
    // Holds the controller until the end, since the calls below can lead to its last outside
    // reference being dropped.
    Ref<FLMainViewController> keep(this);
    if (_mainFlowController) _mainFlowController->presenterVisibleViewControllerWillChangeAnimated(false);
    setTransientViewController_animated(nullptr, false);
    Ref<FLVKUIApplicationController> application = vkApplicationController();
    if (!_isTabWithIdentifierCurrent(std::string(kFLVKTabBarInfoIdentifierLibrary)) && _mainFlowController && application) {
        // Must come before the pop, which takes these controllers off their stack. The references
        // in the vector keep them alive until they are pushed again.
        std::vector<Ref<UXViewController>> books = _mainFlowController->presenterChildrenConformingToProtocol(FLAssetPresentingProtocolName);
        _mainFlowController->presenterPopToRootAnimated_completion(false, nullptr);
        application->selectTabWithIdentifier(std::string(kFLVKTabBarInfoIdentifierLibrary));
        // Pushed in the order in which they were listed, so the last one listed ends on top.
        for (const Ref<UXViewController>& book : books) _mainFlowController->presenterPushViewController_animated_completion(book.get(), false, nullptr);
        mainFlowController_dismissOverlayAnimated_completion(_mainFlowController.get(), false, nullptr);
    }
    // Pairs with the announcement at the start, and so is sent even if the library was already
    // selected.
    if (_mainFlowController) _mainFlowController->presenterVisibleViewControllerDidChangeAnimated(false);
    run(completion);
}

// Moves to the library when the selected tab is not among the coming items, so a book open on that
// tab does not vanish with it. With Purchased selected and only the library in the new list, the
// books move over. The selected tab is read from the application's present items, so the call has
// to come before these are replaced.
void FLMainViewController::_ensureAssetsRemainOpenWithTabBarItems(const std::vector<Ref<VKUITabBarItem>>& items) {
    const std::string selected = _selectedTabBarIdentifier();
    const bool kept = !selected.empty() && std::any_of(items.begin(), items.end(), [&](const Ref<VKUITabBarItem>& i) {
        return i && i->tabIdentifier() == selected;
    });
    if (!kept) _ensureLibraryTabIsSelectedWithCompletion(nullptr);
}

Ref<OBObject> FLMainViewController::vx_childViewControllerForTabBarVisibility() {
    // An override set by an ancestor wins over the superclass's own choice.
    if (UXViewController* over = vx_overrideAncestorViewControllerForTabBarVisibility()) return Ref<OBObject>(over);
    return obSendSuper<Ref<OBObject>>(this, obClassOf<VKUITabBarController>(), OB_SEL("vx_childViewControllerForTabBarVisibility"));
}

// Both must hold: the store is allowed, and the view does not take up just a part of the screen.
bool FLMainViewController::_canShowStore() { return FLStoreFlowController::isStoreAllowed() && !vx_isPartialScreen(view()); }

// --- Theme, badge -------------------------------------------------------------------------------------------------

void FLMainViewController::_updateCurrentThemeAnimated(bool) {
    Ref<FLVKUIApplicationController> application = vkApplicationController();
    // Returning here is harmless for early calls, as loadView updates the theme once there is a
    // view.
    if (!isViewLoaded() || !application) return;
    const std::string selected = _selectedTabBarIdentifier();
    if (selected.empty()) return;
    FLLightLevelController* light = FLLightLevelController::sharedInstance();
    const bool dark = VXTheme::isAutoNightModeEnabled() && light && light->currentLightLevel() == kLowLightLevel &&
                      selected == kFLVKTabBarInfoIdentifierLibrary;
    for (const Ref<VKUITabBarItem>& item : tabBarItems()) item->setBarTintStyle(dark ? 1 : 0);
    application->updateTabBarTint();
}

void FLMainViewController::_enableAutoNightModeMonitoringAnimated(bool animated) {
    // The flag makes repeated calls harmless, since the visibility code asks for monitoring every
    // time it finds the bar visible. If there is no monitor the flag stays false, so a later call
    // can try again.
    if (_lightLevelControllerObserving) return;
    FLLightLevelController* light = FLLightLevelController::sharedInstance();
    if (!light) return;
    _lightLevelControllerObserving = true;
    Weak<FLMainViewController> weak(this);
    light->addObserver_changeHandler(this, [weak](FLLightLevelController*) {
        if (Ref<FLMainViewController> self = weak.lock()) self->_updateCurrentThemeAnimated(true);
    });
    // The handler answers later changes, so the present level is applied here.
    _updateCurrentThemeAnimated(animated);
}

// Does not work out the theme again: the bar keeps the tint it had until the next update.
void FLMainViewController::_disableAutoNightModeMonitoringAnimated(bool) {
    if (!_lightLevelControllerObserving) return;
    _lightLevelControllerObserving = false;
    if (FLLightLevelController* light = FLLightLevelController::sharedInstance()) light->removeObserver(this);
}

Ref<OBObject> FLMainViewController::storeController() { return applicationDelegateAnswer("storeController"); }

void FLMainViewController::_updateCurrentUpdatesCount() {
    Ref<OBObject> store = storeController();
    auto* controller = dynamic_cast<FLStoreController*>(store.get());
    // A missing store controller and a set that is not known yet both count as zero updates.
    setUpdatesBadgeCount(controller ? controller->storeIDsWithAvailableUpdates().value_or(FLStoreIDSet{}).size() : 0);
}

// Finds the Purchased tab among the items and uses its position as an index into the view
// controllers, so the two lists must be in the same order. If Purchased is item 3 but there are
// only three controllers, the range test stops before a read past the end. A count of 5 sets the
// text 5, and a count of 0 sets an empty badge.
void FLMainViewController::setUpdatesBadgeCount(size_t count) {
    const std::vector<Ref<VKUITabBarItem>> items = tabBarItems();
    auto purchased = std::find_if(items.begin(), items.end(), [](const Ref<VKUITabBarItem>& i) { return i->tabIdentifier() == kFLVKTabBarInfoIdentifierPurchased; });
    const size_t index = size_t(purchased - items.begin());
    if (purchased == items.end() || index >= viewControllers().size()) return;
    if (UXTabBarItem* item = viewControllers()[index]->tabBarItem())
        item->setBadgeValue(count > 0 ? std::to_string(count) : std::string());
}

// --- Store and tab-bar visibility ----------------------------------------------------------------------------------

void FLMainViewController::adjustStoreAndTabBarVisibility(bool animated) {
    Weak<FLMainViewController> weak(this);
    auto adjust = [weak, animated] {
        if (Ref<FLMainViewController> self = weak.lock()) self->_adjustStoreAndTabBarVisibility(animated);
    };
    Ref<OBObject> coordinator = applicationDelegateAnswer("criticalAlertCoordinator");
    if (auto* critical = dynamic_cast<FLCriticalAlertCoordinating*>(coordinator.get())) return critical->invokeAfterCriticalAlertDismisses(adjust);
    adjust();
}

// Decides in three steps. An open book is kept and at most moved to the library tab. If the
// effective child wants the tab bar, the bar is shown and light monitoring starts. Otherwise
// monitoring stops, the library is brought up, the bar is hidden and, on a partial screen, the
// notice may appear.
void FLMainViewController::_adjustStoreAndTabBarVisibility(bool animated) {
    if (!isViewLoaded()) return;
    Ref<FLMainViewController> keep(this);
    const bool partial = vx_isPartialScreen(view());
    // With a book open the bar itself is left alone. Only the tab under the book and, on a partial
    // screen, an overlay are dealt with.
    if (isBookCurrentlyOpen()) {
        if (!_canShowStore()) _ensureLibraryTabIsSelectedWithCompletion(nullptr);
        if (partial && _mainFlowController) _mainFlowController->presenterDismissOverlay_completion(true, nullptr);
        return;
    }
    if (::vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(this))) {
        _enableAutoNightModeMonitoringAnimated(animated);
        _showTabBarAnimated(animated);
        // The bar is back, so a notice still on screen is taken down before its time is up.
        if (_showingHUD) hideNotice();
        return;
    }
    _disableAutoNightModeMonitoringAnimated(animated);
    auto d = _mainDelegate.lock();
    UXNavigationController* library = d ? d->libraryTabRootViewController() : nullptr;
    UXViewController* top = library ? library->topViewController() : nullptr;
    // A store page can also sit on top of the library tab's own stack, which is a different case
    // from the store showing in its own right.
    const bool storePageOnTop = top && obIsKindOfClass(top, obClassNamed("VKUIViewController"));
    const bool storeShowing = _storeFlowController && _storeFlowController->isShowingStore();
    Weak<FLMainViewController> weak(this);
    Ref<UXNavigationController> libraryNav(library);
    // The values are captured before the move to the library, because that move changes what is
    // showing. The block needs to know where the user was, not where they end up.
    Done then = [weak, partial, storePageOnTop, storeShowing, libraryNav, animated] {
        Ref<FLMainViewController> self = weak.lock();
        if (!self) return;
        if (partial && self->_mainFlowController) {
            self->_mainFlowController->presenterDismissOverlay_completion(true, nullptr);
            // Removes the store page from the library's stack, so that on a partial screen the
            // library itself is left on view.
            if (storePageOnTop && libraryNav) libraryNav->popViewControllerAnimated(true);
        }
        self->_hideTabBarAnimated(animated);
        static const OBSel current = obSel("currentCollection");
        static const OBSel isSeries = obSel("isSeriesCollection");
        UXViewController* collectible = self->bookCollectible();
        // The collection is asked for by selector, so a collectible without one counts as not
        // being a series. A series suppresses the notice.
        Ref<OBObject> collection = collectible && obRespondsToSelector(collectible, current) ? obSendBoxed(collectible, current).object() : nullptr;
        const bool series = collection && obRespondsToSelector(collection.get(), isSeries) && obSend<bool>(collection.get(), isSeries);
        // On the plain library the notice appears once only. On a partial screen, a second visit
        // there shows nothing, but coming from the store or from a store page shows it again.
        const bool seenInLibrary = !storeShowing && !storePageOnTop && self->_hasShownHUDInLibrary;
        if (series || self->_showingHUD || !partial || seenInLibrary) return;
        self->showNotice(storeShowing);
    };
    // From the store the change is animated and the rest waits for it to end. In the other cases
    // the tab is ensured without animation, and the same block follows.
    if (storeShowing && _mainFlowController) return _mainFlowController->showLibraryAnimated_completion(true, std::move(then));
    _ensureLibraryTabIsSelectedWithCompletion(std::move(then));
}

// Made on first use and then kept as a hidden, transparent subview, so showNotice only has to
// measure, place and fade it.
VXInfoHUD* FLMainViewController::storeRequiresFullScreenHUD() {
    if (_storeRequiresFullScreenHUD) return _storeRequiresFullScreenHUD.get();
    _storeRequiresFullScreenHUD = adopt(new VXInfoHUD());
    _storeRequiresFullScreenHUD->textLabel()->setText(OBBundle::localizedStringForClass(obClassOf<FLMainViewController>(), kNoticeKey));
    _storeRequiresFullScreenHUD->setAlpha(0);
    _storeRequiresFullScreenHUD->setHidden(true);
    view()->addSubview(_storeRequiresFullScreenHUD.get());
    return _storeRequiresFullScreenHUD.get();
}

// In, held, out; the notice stays hidden when its fade in is cut short.
void FLMainViewController::showNotice(bool storeWasShowing) {
    // Set before the fade begins, so that a visibility pass in the middle of it does not start a
    // second notice.
    _showingHUD = true;
    // Remembered only for notices shown from the library side; hideNotice does not reset it.
    if (!storeWasShowing) _hasShownHUDInLibrary = true;
    VXInfoHUD* hud = storeRequiresFullScreenHUD();
    hud->setAlpha(0);
    hud->setHidden(false);
    // Must come before the frame is read, because the size used for placing the notice results
    // from it.
    hud->sizeToFit();
    const GFRect bounds = view()->bounds();
    const GFSize size = hud->frame().size;
    // Centered across the view and set above the bottom edge. In a view of 320 by 480 at the
    // origin, a notice of 200 by 40 gets x = (320 - 200) / 2 = 60 and y = 480 - 40 -
    // kNoticeBottomInset.
    hud->setFrame({{bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + bounds.size.height - kNoticeBottomInset - size.height}, size});
    view()->bringSubviewToFront(hud);
    Ref<VXInfoHUD> held(hud);
    Weak<FLMainViewController> weak(this);
    // The blocks hold the notice strongly and the controller weakly: the fade always has its view,
    // yet does not keep the controller alive.
    UXView::animateWithDuration_animations_completion(kNoticeFadeDuration, [held] { held->setAlpha(1); }, [weak, held](bool finished) {
        Ref<FLMainViewController> self = weak.lock();
        if (!self) return;
        if (!finished) return self->hideNotice();
        // The hold is the delay of the second animation, so no timer is needed. Finished or cut
        // short, it ends in hideNotice, which clears the flag for the next notice.
        UXView::animateWithDuration_delay_options_animations_completion(kNoticeFadeDuration, kNoticeHoldDuration, 0, [held] { held->setAlpha(0); },
                                                                        [weak](bool) {
                                                                            if (Ref<FLMainViewController> s = weak.lock()) s->hideNotice();
                                                                        });
    });
}

void FLMainViewController::hideNotice() {
    // Uses the member rather than storeRequiresFullScreenHUD(), which would create the notice just
    // to hide it.
    if (_storeRequiresFullScreenHUD) {
        _storeRequiresFullScreenHUD->setAlpha(0);
        _storeRequiresFullScreenHUD->setHidden(true);
    }
    _showingHUD = false;
}

// --- Lookups -------------------------------------------------------------------------------------------------------

FLLibraryViewController* FLMainViewController::libraryViewController() {
    auto* nav = dynamic_cast<UXNavigationController*>(mainFlowController_viewControllerForTabWithIdentifier(nullptr, std::string(kFLVKTabBarInfoIdentifierLibrary)));
    const std::vector<Ref<UXViewController>> stack = nav ? nav->viewControllers() : std::vector<Ref<UXViewController>>{};
    return stack.empty() ? nullptr : dynamic_cast<FLLibraryViewController*>(stack.front().get());
}

// Goes through the message dispatch instead of calling impl_showLibrary directly, so an override
// registered for the selector is respected.
void FLMainViewController::showLibrary() { obSend<void>(this, OB_SEL("showLibrary")); }

void FLMainViewController::impl_showLibrary() {
    if (_mainFlowController) _mainFlowController->showLibraryAnimated_completion(false, nullptr);
}

void FLMainViewController::saveState() {
    static const OBSel save = obSel("saveState");
    // Reaches the first visible child that presents an asset, by protocol and selector, without
    // knowing its class. With none showing, nothing is saved.
    if (UXViewController* reader = vx_firstVisibleChildConformingToProtocol(this, "DXAssetViewController"); reader && obRespondsToSelector(reader, save))
        obSend<void>(reader, save);
}

UXViewController* FLMainViewController::bookCollectible() { return _mainFlowController ? _mainFlowController->bookCollectible() : nullptr; }
bool FLMainViewController::isBookCurrentlyOpen() { return _mainFlowController && _mainFlowController->isBookCurrentlyOpen(); }

// Two signs, because the welcome comes up in stages: the waiting screen sits in the transient slot
// until the presentation completes, and after that the welcome is the presented controller. Each
// member is tested for null first, as two nulls would otherwise compare equal and report a
// welcome.
bool FLMainViewController::_isPresentingWelcome() {
    return (_welcomeViewController && presentedViewController() == _welcomeViewController.get()) ||
           (_upgradeViewController && _transientViewController == _upgradeViewController);
}

bool FLMainViewController::isTablet() const { return traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad; }

// Tablets keep the status bar; other devices hide it in landscape.
bool FLMainViewController::impl_prefersStatusBarHidden() {
    if (isTablet()) return false;
    // The status bar turns with the screen.
    return UXInterfaceOrientationIsLandscape(UXScreen::mainScreen()->interfaceOrientation());
}

uint64_t FLMainViewController::impl_supportedInterfaceOrientations() {
    // Only an open book replaces the superclass's orientations, with a mask that depends on the
    // kind of device.
    if (!isBookCurrentlyOpen()) return obSendSuper<uint64_t>(this, obClassOf<VKUITabBarController>(), OB_SEL("supportedInterfaceOrientations"));
    return isTablet() ? 30 : 26;
}

// There is one transient slot: a new controller pushes out the old one, and null just empties it.
// Setting the same controller again returns early, so its view is not taken out and put back.
void FLMainViewController::setTransientViewController_animated(UXViewController* controller, bool) {
    if (_transientViewController.get() == controller) return;
    // The slot is emptied before the old controller is told anything, and the local reference
    // keeps that controller alive until it is fully removed. The order is the one containment
    // requires: announce the move, remove the view, then leave the parent.
    if (Ref<UXViewController> old = std::exchange(_transientViewController, nullptr)) {
        old->willMoveToParentViewController(nullptr);
        old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    if (!controller) return;
    _transientViewController = Ref<UXViewController>(controller);
    // Adding runs the other way round: join the parent first, then insert the view, and report the
    // move last.
    addChildViewController(controller);
    controller->view()->setFrame(view()->bounds());
    controller->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(controller->view());
    controller->didMoveToParentViewController(this);
}

// Closes an open book when the device's settings come to forbid explicit content. The presenter
// only knows the asset's ID, so the library is asked whether that asset is marked explicit.
void FLMainViewController::profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(OBObject*, const OBDictionary&) {
    Ref<UXViewController> open = _bookFlowController ? _bookFlowController->bookPresenterCurrentlyOpenBook() : nullptr;
    auto* book = dynamic_cast<FLAssetPresentingViewController*>(open.get());
    Ref<FLLibrary> library = libraryAssetProvider();
    if (!book || book->assetPresenterAssetID().empty() || !library || !_mainFlowController) return;
    // Only an explicit no closes the book; a setting with any other value leaves it open.
    if (PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed) != PSManagedBoolExplicitNo) return;
    Ref<FLLibraryAsset> asset = library->libraryAssetOnMainQueueWithAssetID(book->assetPresenterAssetID());
    if (asset && asset->valueForKey("isExplicit").boolValue()) _mainFlowController->showLibraryAnimated_completion(true, nullptr);
}

// --- Welcome --------------------------------------------------------------------------------------------------------

void FLMainViewController::presentWelcomeViewController(UXViewController* welcome) {
    _welcomeViewController = Ref<UXViewController>(welcome);
    // The waiting screen fills the tab area while the welcome comes up.
    _upgradeViewController = FLUpgradeViewController::make();
    ::vx_setTabBarVisible(_upgradeViewController.get(), false);
    // While this screen is in the slot, _isPresentingWelcome is true, so a visibility pass in
    // between does not switch tabs.
    setTransientViewController_animated(_upgradeViewController.get(), false);
    hideBarWithTransition(0);
    Weak<FLMainViewController> weak(this);
    presentViewController_animated_completion(welcome, false, [weak] {
        Ref<FLMainViewController> self = weak.lock();
        if (!self) return;
        self->setTransientViewController_animated(nullptr, false);
        self->hideBarWithTransition(0);
        // Dropped after it has left the slot; from here on the presented controller alone tells
        // that the welcome is up.
        self->_upgradeViewController = nullptr;
    });
}

void FLMainViewController::dismissWelcomeViewControllerAnimated_completion(bool animated, Done completion) {
    // Runs while _welcomeViewController is still set, so with the welcome presented the tab choice
    // is left alone during this pass.
    _adjustStoreAndTabBarVisibility(false);
    Ref<UXViewController> welcome = std::exchange(_welcomeViewController, nullptr);
    // The member has already been emptied, so a second call finds no welcome and merely runs its
    // completion.
    if (welcome && presentedViewController() == welcome.get())
        return dismissViewControllerWithTransition_completion(animated ? dismissalTransitionCoverVertical : dismissalTransitionNone, std::move(completion));
    run(completion);
}

// --- Main flow's questions -------------------------------------------------------------------------------------------

void FLMainViewController::mainFlowController_setLightLevelObservingEnabled_animated(FLMainFlowController*, bool enabled, bool animated) {
    if (enabled) _enableAutoNightModeMonitoringAnimated(animated);
    else _disableAutoNightModeMonitoringAnimated(animated);
}

void FLMainViewController::mainFlowController_visibleViewControllerWillChangeAnimated(FLMainFlowController*, bool animated) {
    if (_minifiedFlowController) _minifiedFlowController->visibleViewControllersUpdatedPreTranstionAnimated(animated);
}

void FLMainViewController::mainFlowController_visibleViewControllerDidChangeAnimated(FLMainFlowController*, bool animated) {
    if (_minifiedFlowController) _minifiedFlowController->visibleViewControllersUpdatedPostTranstionAnimated(animated);
}

// Reported to the mini bar in the same way as an animated change of the visible controller. The
// first argument is not used there, so null will do.
void FLMainViewController::transitionDidFinish(OBObject*) { mainFlowController_visibleViewControllerDidChangeAnimated(nullptr, true); }

bool FLMainViewController::mainFlowController_shouldAnimateAssetWithAssetIDFromMinibar(FLMainFlowController*, const std::string& assetID) {
    return _minifiedFlowController && _minifiedFlowController->shouldAnimateAssetWithAssetIDFromMinibar(assetID);
}

// A welcome in the transient slot is taken out for the switch and put back afterwards. The local
// reference keeps it alive in between.
void FLMainViewController::mainFlowController_selectTabWithIdentifier(FLMainFlowController*, const std::string& identifier) {
    Ref<UXViewController> welcome = _welcomeViewController && _transientViewController == _welcomeViewController ? _welcomeViewController : nullptr;
    if (welcome) setTransientViewController_animated(nullptr, false);
    if (Ref<FLVKUIApplicationController> application = vkApplicationController(); application && !_isTabWithIdentifierCurrent(identifier))
        application->selectTabWithIdentifier(identifier);
    if (welcome) setTransientViewController_animated(welcome.get(), false);
    // The dark bar depends on which tab is selected, so the theme has to follow the switch.
    _updateCurrentThemeAnimated(false);
}

// Turns an item's position into a controller in the same way as setUpdatesBadgeCount, with the
// same need for matching order and the same range test.
UXViewController* FLMainViewController::mainFlowController_viewControllerForTabWithIdentifier(FLMainFlowController*, const std::string& identifier) {
    const std::vector<Ref<VKUITabBarItem>> items = tabBarItems();
    auto found = std::find_if(items.begin(), items.end(), [&](const Ref<VKUITabBarItem>& i) { return i->tabIdentifier() == identifier; });
    const size_t index = size_t(found - items.begin());
    return found != items.end() && index < viewControllers().size() ? viewControllers()[index].get() : nullptr;
}

UXNavigationController* FLMainViewController::mainFlowControllerSelectedNavigationController(FLMainFlowController*) {
    return dynamic_cast<UXNavigationController*>(selectedViewController());
}

// The welcome is not the main flow's to close; that goes through
// dismissWelcomeViewControllerAnimated_completion.
bool FLMainViewController::mainFlowController_canDismissModalViewController(FLMainFlowController*, UXViewController* modal) {
    return modal && modal != _welcomeViewController.get();
}

bool FLMainViewController::mainFlowControllerIsShowingLibrary(FLMainFlowController*) {
    VKUITabBarItem* current = tabItemForViewController(selectedViewController());
    return current && current->tabIdentifier() == kFLVKTabBarInfoIdentifierLibrary && !_isPresentingWelcome();
}

// Anything that is not the library tab counts as the store, including a selected controller with
// no matching item. During a welcome both this and mainFlowControllerIsShowingLibrary answer
// false.
bool FLMainViewController::mainFlowControllerIsShowingStore(FLMainFlowController*) {
    VKUITabBarItem* current = tabItemForViewController(selectedViewController());
    return !(current && current->tabIdentifier() == kFLVKTabBarInfoIdentifierLibrary) && !_isPresentingWelcome();
}

void FLMainViewController::mainFlowController_enumerateTabs(FLMainFlowController*, const TabBlock& block) {
    if (!block) return;
    // A copy, so a block that changes the tabs does not disturb the loop. A controller without a
    // matching item is passed on with an empty identifier.
    const std::vector<Ref<UXViewController>> tabs = viewControllers();
    for (size_t i = 0; i < tabs.size(); ++i) {
        VKUITabBarItem* item = tabItemForViewController(tabs[i].get());
        block(tabs[i].get(), int64_t(i) == selectedIndex(), tabs[i] == _transientViewController, item ? item->tabIdentifier() : std::string());
    }
}

// The controller right under the tab's navigation controller that holds the given one (or one of its parents).
UXViewController* FLMainViewController::tabChildAbove(UXViewController* controller) const {
    const std::vector<Ref<UXViewController>>& tabs = viewControllers();
    for (UXViewController* c = controller; c; c = c->parentViewController()) {
        UXNavigationController* nav = c->navigationController();
        // The navigation controller must itself be one of the tabs. One nested inside a tab does
        // not count, so the walk goes on upwards; a controller outside the tabs ends as null.
        if (nav && std::any_of(tabs.begin(), tabs.end(), [&](const Ref<UXViewController>& t) { return t.get() == nav; })) return c;
    }
    return nullptr;
}

// Gives the screen directly beneath the one that holds from. With a stack of library, series and
// book, a controller inside the book gives the series, while one inside the library gives null
// because nothing lies below the root.
UXViewController* FLMainViewController::mainFlowController_viewControllerToPopToFromViewController(FLMainFlowController*, UXViewController* from) {
    UXViewController* child = tabChildAbove(from);
    UXNavigationController* nav = child ? child->navigationController() : nullptr;
    if (!nav) return nullptr;
    const std::vector<Ref<UXViewController>> stack = nav->viewControllers();
    auto at = std::find_if(stack.begin(), stack.end(), [&](const Ref<UXViewController>& c) { return c.get() == child; });
    return at == stack.end() || at == stack.begin() ? nullptr : (at - 1)->get();
}

UXViewController* FLMainViewController::mainFlowControllerOverlayViewController(FLMainFlowController*) {
    return ::vx_overlayContainerViewController(this);
}

// Takes down the overlay, with a fade if that is asked for and the overlay can do it, and
// otherwise at once. The completion also runs when there is no overlay.
void FLMainViewController::mainFlowController_dismissOverlayAnimated_completion(FLMainFlowController*, bool animated, Done completion) {
    Ref<VKUIOverlayContainerViewController> overlay(overlayViewController());
    if (!overlay) return run(completion);
    Ref<FLMainViewController> keep(this);
    // Holds the controller and the overlay strongly, so both last until the fade has ended.
    Done removal = [keep, overlay] {
        if (Ref<FLVKUIApplicationController> application = keep->vkApplicationController(); application && application->modalDocumentController())
            application->modalDocumentController()->popAllDocuments();
        // Another overlay may have taken this one's place during the fade; it is then left alone.
        if (keep->overlayViewController() == overlay.get()) keep->hideOverlayViewController();
    };
    static const OBSel fade = obSel("dismissWithFadeTransitionCompletionBlock:");
    if (animated && obRespondsToSelector(overlay.get(), fade)) {
        Done done = [removal, completion] {
            removal();
            run(completion);
        };
        return obSend<void>(overlay.get(), fade, done);
    }
    removal();
    run(completion);
}

std::string FLMainViewController::mainFlowController_tabIdentifierForViewController(FLMainFlowController*, UXViewController* controller) {
    VKUITabBarItem* item = tabItemForViewController(controller);
    return item ? item->tabIdentifier() : std::string();
}

// --- Mini bar --------------------------------------------------------------------------------------------------------

UXView* FLMainViewController::minifiedFlowControllerTabBarView() { return tabBar(); }

// Finds the height at which the mini bar should end. For a controller inside this one that is the
// top edge of a visible tab bar, and otherwise the bottom of the view. With a view 800 high and
// the bar at y = 750 the answer is 750, or 800 when the bar is hidden.
double FLMainViewController::minifiedFlowControllerMinibarBottomGuideWithViewController(UXViewController* controller) {
    // No controller given means the top of the selected tab's stack. If the selected tab is not a
    // navigation controller it stays null, and the full height results.
    if (!controller)
        if (auto* nav = dynamic_cast<UXNavigationController*>(selectedViewController())) controller = nav->topViewController();
    bool inside = controller == this;
    for (UXViewController* c = controller; c && !inside; c = c->parentViewController()) inside = c == this;
    if (inside && tabBar() && !tabBar()->isHidden()) return tabBar()->frame().origin.y;
    return view()->bounds().size.height;
}

// --- Library screen's host -----------------------------------------------------------------------------------------

Ref<OBObject> FLMainViewController::newShowAssetTransaction() {
    Ref<OBObject> transaction = flNewApplicationTransaction("newShowAssetTransaction");
    return transaction ? transaction : BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
}

void FLMainViewController::libraryScreen_showAssetWithID_completion(FLLibraryViewController*, const std::string& assetID,
                                                                    std::function<void(bool)> completion) {
    // The caller still gets its answer when there is no book flow to open the book.
    if (!_bookFlowController) {
        if (completion) completion(false);
        return;
    }
    // Only whether the book opened is passed on; the error and the transaction's object stay
    // behind.
    _bookFlowController->showAssetWithTransaction_assetID_location_options_completion(
        newShowAssetTransaction(), assetID, nullptr, {}, [completion](bool opened, Ref<OBError>, Ref<OBObject>) {
            if (completion) completion(opened);
        });
}

FLLibraryViewController* FLMainViewController::libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController* screen, FLLibraryAsset* container,
                                                                                         int64_t viewType) {
    if (!_mainFlowController) return nullptr;
    return _mainFlowController->presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(container, screen, viewType, true, nullptr);
}

// The flow's answer is cast, so a controller that is not a library screen comes back as null.
FLLibraryViewController* FLMainViewController::libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController*, bool includeAll) {
    if (!_mainFlowController) return nullptr;
    return dynamic_cast<FLLibraryViewController*>(_mainFlowController->dismissSeriesAnimated_includeAllBooksInSeries_completion(true, includeAll, nullptr));
}

// False tells the caller that no page was asked for, either for want of a store flow or because
// _canShowStore refuses. True means that the request was handed on, not that the page has
// appeared.
bool FLMainViewController::libraryScreen_showStorePageForStoreID(FLLibraryViewController*, const std::string& storeID) {
    if (!_storeFlowController || !_canShowStore()) return false;
    _storeFlowController->storeShowBookWithStoreID_transaction(storeID, nullptr);
    return true;
}

void FLMainViewController::libraryScreen_toggleDownloadPausedForBook(FLLibraryViewController*, FLLibraryAsset*) {}

void FLMainViewController::libraryScreen_displayInternetReachabilityErrorAlert(FLLibraryViewController*, bool isStore) {
    if (_storeFlowController) _storeFlowController->displayInternetReachabilityErrorAlert(isStore);
}

void FLMainViewController::libraryScreen_displayStoreConnectionErrorAlert(FLLibraryViewController*, FLLibraryAsset* book) {
    // Passes on only whether there is a book, not which one.
    if (_storeFlowController) _storeFlowController->displayStoreConnectionErrorAlert(book != nullptr);
}

// Binds selector names to methods, so the strings must match the ones senders use, with one colon
// for each argument. The impl_ methods are reached through these entries: showLibrary(), for
// example, depends on the showLibrary entry to arrive at impl_showLibrary.
void FLMainViewController::obRegister(OBRegistry& r) {
    using C = FLMainViewController;
    r.def<C, VKUITabBarController>("FLMainViewController")
        .adopts(FLLibraryScreenHostProtocolName)
        .adopts(FLMainFlowControllerDelegateProtocolName)
        .adopts("FLMinifiedFlowControllerDelegate")
        .adopts("VXFlowControllerHosting")
        .adopts("FLWelcomePresenting")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("prepareWithApplicationController:tabBarQuery:", &C::prepareWithApplicationController_tabBarQuery)
        .exposed("flowControllers", &C::flowControllers)
        .exposed("navigationControllerDelegate", &C::navigationControllerDelegate)
        .exposed("tabBarTransitionAnimation", &C::tabBarTransitionAnimation)
        .exposed("storePresenter", &C::storePresenter)
        .exposed("bookPresenter", &C::bookPresenter)
        .exposed("mainPresenter", &C::mainPresenter)
        .exposed("mainViewController", &C::mainViewController)
        .exposed("isBookCurrentlyOpen", &C::isBookCurrentlyOpen)
        .dispatched("showLibrary", &C::impl_showLibrary)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .exposed("saveState", &C::saveState)
        .exposed("libraryViewController", &C::libraryViewController)
        .exposed("adjustStoreAndTabBarVisibility:", &C::adjustStoreAndTabBarVisibility)
        .exposed("profileConnectionDidReceiveEffectiveSettingsChangedNotification:userInfo:",
                 &C::profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo)
        .exposed("welcomePresenter", &C::welcomePresenter)
        .exposed("presentWelcomeViewController:", &C::presentWelcomeViewController)
        .exposed("dismissWelcomeViewControllerAnimated:completion:", &C::dismissWelcomeViewControllerAnimated_completion)
        .exposed("mainFlowControllerCanShowStore:", &C::mainFlowControllerCanShowStore)
        .exposed("vx_tabBarVisible", &C::vx_tabBarVisible)
        .exposed("vx_childViewControllerForTabBarVisibility", &C::vx_childViewControllerForTabBarVisibility)
        .exposed("vx_overrideAncestorViewControllerForTabBarVisibility", &C::vx_overrideAncestorViewControllerForTabBarVisibility)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations);
    obRegisterStatusBar(r);
    registerURLRouting(r);
    registerLibraryInterface(r);
}
