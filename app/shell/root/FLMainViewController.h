#pragma once
// The book app's root view controller: the store's tab bar controller, whose tabs are the library and the
// store's pages. It owns the flows everything is shown through (the main flow, the book flow, the mini bar's
// flow, the store flow) and wires them; keeps the tab bar only while the store may show (else it falls back
// to the library tab and shows, once per cause, a notice that the store needs the full screen); keeps open
// books open when the tab set changes or it has to switch to the library; tints the bar for the night
// library; badges the purchased tab with the number of updates; hosts the welcome screen. It is the library
// screen's host: a tap on a book opens it through the book flow. Main thread only.

#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/mediacore/views/VXInfoHUD.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLMinifiedFlowController.h"
#include "app/shell/root/FLMainFlowController.h"
#include "app/shell/root/FLMainFlowControllerDelegate.h"
#include "app/shell/root/FLMainViewControllerDelegate.h"
#include "app/store/FLStoreFlowController.h"
#include "app/store/FLVKTabBarQuery.h"
#include "app/store/FLVKUIApplicationController.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarController.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class FLLibraryViewController;
class FLLibraryAsset;
class OBNotification;
class OBURL;
class VKUILibraryItem;
class VKUILibraryItemState;
class OBRegistry;
class UXNavigationController;
class VKUITabBarItem;

class FLMainViewController : public VKUITabBarController,
                             public FLLibraryScreenHost,
                             public FLMainFlowControllerDelegate,
                             public FLMinifiedFlowControllerDelegate {
public:
    static Ref<FLMainViewController> make() { return makeController<FLMainViewController>(); }
    ~FLMainViewController() override;

    // Once, right after the application controller made this controller: keeps it and the library, makes
    // the flows and wires them, and starts observing.
    void prepareWithApplicationController_tabBarQuery(FLVKUIApplicationController* application, FLVKTabBarQuery* query);

    // Held weakly: the application controller owns this controller.
    Ref<FLVKUIApplicationController> vkApplicationController() const { return _vkApplicationController.lock(); }
    // Drops the flows and their links: the store flow holds the application controller, which holds this
    // controller, so its owner lets go of the whole by this.
    void invalidate();
    Ref<FLLibrary> libraryAssetProvider() const { return _libraryAssetProvider.lock(); }
    void setMainDelegate(OBObject* delegate) { _mainDelegate.set(delegate); }
    Ref<OBObject> mainDelegate() const { return _mainDelegate.object(); }
    FLMainFlowController* mainFlowController() const noexcept { return _mainFlowController.get(); }
    FLBookFlowController* bookFlowController() const noexcept { return _bookFlowController.get(); }
    FLMinifiedFlowController* minifiedFlowController() const noexcept { return _minifiedFlowController.get(); }
    FLStoreFlowController* storeFlowController() const noexcept { return _storeFlowController.get(); }
    // The main flow: the delegate of every tab's navigation controller.
    OBObject* navigationControllerDelegate() const;
    OBObject* storePresenter() const;
    OBObject* bookPresenter() const;
    OBObject* mainPresenter() const;
    // Self, the main flow, the book flow, the store flow, the mini bar's flow.
    OBArray flowControllers();
    // The tab switch animation: none, so the store's default runs.
    Ref<OBObject> tabBarTransitionAnimation() const { return nullptr; }
    bool pushLargeCoverForNextHandleURLBookOpen() const noexcept { return _pushLargeCoverForNextHandleURLBookOpen; }
    bool pushLargeCoverForInitialHandleURLBookOpen() const noexcept { return _pushLargeCoverForInitialHandleURLBookOpen; }
    bool userInitiatedBookOpen() const noexcept { return _userInitiatedBookOpen; }
    // The script store was suspended as the app went away, and is resumed as it comes back.
    bool onActiveShouldResumeApplication() const noexcept { return _onActiveShouldResumeApplication; }
    void setUserInitiatedBookOpen(bool on) { _userInitiatedBookOpen = on; }
    bool showingHUD() const noexcept { return _showingHUD; }
    bool hasShownHUDInLibrary() const noexcept { return _hasShownHUDInLibrary; }
    bool lightLevelControllerObserving() const noexcept { return _lightLevelControllerObserving; }
    GFSize lastKnownSize() const noexcept { return _lastKnownSize; }

    // --- Tabs ------------------------------------------------------------------------------------------------
    std::string _selectedTabBarIdentifier();
    bool _isTabWithIdentifierCurrent(const std::string& identifier) { return _selectedTabBarIdentifier() == identifier; }
    // The library tab in front, the open books of the tab that was current pushed again on it.
    void _ensureLibraryTabIsSelectedWithCompletion(Done completion);
    // Before the tab set is replaced without animation: the library comes to the front when the selected
    // tab is not among the new items.
    void _ensureAssetsRemainOpenWithTabBarItems(const std::vector<Ref<VKUITabBarItem>>& items);
    bool _canShowStore();
    bool vx_tabBarVisible() { return _canShowStore(); }
    UXViewController* vx_overrideAncestorViewControllerForTabBarVisibility() { return _canShowStore() ? nullptr : this; }
    // While the tab bar may not show, this controller decides for its tabs (none of them brings the bar back).
    Ref<OBObject> vx_childViewControllerForTabBarVisibility();
    void _updateCurrentThemeAnimated(bool animated);
    // The interface turns to what the selected tab prefers, from where the status bar stands, over the
    // window's rotation time.
    void _updateOrientationBasedOnTargetViewController();
    // The orientation a controller prefers from the current one: its own answer when it gives one
    // ("_preferredInterfaceOrientationGivenCurrentOrientation:"), else the current one while it supports it,
    // else the first it supports of portrait, landscape right, landscape left and upside down.
    static UXInterfaceOrientation preferredOrientationOf(UXViewController* controller, UXInterfaceOrientation current);
    // While set, this controller decides the status bar's style and visibility.
    UXViewController* lockedStatusBarViewController() const { return _lockedStatusBarViewController.get(); }
    void _lockStatusBarHiddenWithController(UXViewController* controller);
    void _unlockStatusBarHidden();
    void _refreshStatusBar();
    // The number of the store controller's books with updates, as the purchased tab's badge.
    void _updateCurrentUpdatesCount();
    // The purchased tab's badge: the count, none for 0.
    void setUpdatesBadgeCount(size_t count);
    void _enableAutoNightModeMonitoringAnimated(bool animated);
    void _disableAutoNightModeMonitoringAnimated(bool animated);
    // Once no critical alert is on screen.
    void adjustStoreAndTabBarVisibility(bool animated) override;
    void _adjustStoreAndTabBarVisibility(bool animated);
    void _showTabBarAnimated(bool animated) { showBarWithTransition(animated ? 3 : 0); }
    void _hideTabBarAnimated(bool animated) { hideBarWithTransition(animated ? 7 : 0); }
    // The store-needs-full-screen notice, made on first use.
    VXInfoHUD* storeRequiresFullScreenHUD();
    // The main flow's view controller for the library tab's screen, when it is one.
    FLLibraryViewController* libraryViewController();
    // Sent through the runtime, so that the accessibility layer can extend it.
    void showLibrary();
    void saveState();
    Ref<OBObject> storeController();
    UXViewController* bookCollectible();
    bool isBookCurrentlyOpen();
    bool _isPresentingWelcome();
    // A controller shown in the tab area over the tabs (the waiting screen while the welcome comes up).
    UXViewController* transientViewController() const noexcept { return _transientViewController.get(); }
    void setTransientViewController_animated(UXViewController* controller, bool animated);

    // Device management changed its settings: an open explicit book closes, back to the library, once explicit
    // material is no longer allowed.
    void profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(OBObject* connection, const OBDictionary& info);

    // --- Welcome (FLWelcomePresenting) -----------------------------------------------------------------------
    UXViewController* welcomeViewController() const noexcept { return _welcomeViewController.get(); }
    UXViewController* upgradeViewController() const noexcept { return _upgradeViewController.get(); }
    // The root tab controller presents the welcome screen itself.
    FLMainViewController* welcomePresenter() noexcept { return this; }
    void presentWelcomeViewController(UXViewController* welcome);
    void dismissWelcomeViewControllerAnimated_completion(bool animated, Done completion);

    // --- FLMainFlowControllerDelegate -------------------------------------------------------------------------
    UXViewController* mainViewController() override { return this; }
    void mainFlowController_setLightLevelObservingEnabled_animated(FLMainFlowController*, bool enabled, bool animated) override;
    void mainFlowController_visibleViewControllerWillChangeAnimated(FLMainFlowController*, bool animated) override;
    void mainFlowController_visibleViewControllerDidChangeAnimated(FLMainFlowController*, bool animated) override;
    // "transitionDidFinish:": a screen's transition has ended; what follows a change of the visible screen runs.
    void transitionDidFinish(OBObject* transition);
    bool mainFlowController_shouldAnimateAssetWithAssetIDFromMinibar(FLMainFlowController*, const std::string& assetID) override;
    void mainFlowController_selectTabWithIdentifier(FLMainFlowController*, const std::string& identifier) override;
    UXViewController* mainFlowController_viewControllerForTabWithIdentifier(FLMainFlowController*, const std::string& identifier) override;
    UXNavigationController* mainFlowControllerSelectedNavigationController(FLMainFlowController*) override;
    bool mainFlowController_canDismissModalViewController(FLMainFlowController*, UXViewController* modal) override;
    std::string mainFlowControllerSelectedTabIdentifier(FLMainFlowController*) override { return _selectedTabBarIdentifier(); }
    bool mainFlowControllerIsShowingLibrary(FLMainFlowController*) override;
    bool mainFlowControllerIsShowingStore(FLMainFlowController*) override;
    void mainFlowController_enumerateTabs(FLMainFlowController*, const TabBlock& block) override;
    UXViewController* mainFlowController_viewControllerToPopToFromViewController(FLMainFlowController*, UXViewController* from) override;
    void mainFlowController_dismissOverlayAnimated_completion(FLMainFlowController*, bool animated, Done completion) override;
    UXViewController* mainFlowControllerOverlayViewController(FLMainFlowController*) override;
    std::string mainFlowController_tabIdentifierForViewController(FLMainFlowController*, UXViewController* controller) override;
    void mainFlowControllerEnsureLibraryTabIsSelected_completion(FLMainFlowController*, Done completion) override {
        _ensureLibraryTabIsSelectedWithCompletion(std::move(completion));
    }
    bool mainFlowControllerCanShowStore(FLMainFlowController*) override { return _canShowStore(); }

    // --- FLMinifiedFlowControllerDelegate ---------------------------------------------------------------------
    UXViewController* minifiedFlowControllerMinibarContainingViewController() override { return this; }
    UXView* minifiedFlowControllerTabBarView() override;
    double minifiedFlowControllerMinibarBottomGuideWithViewController(UXViewController* controller) override;

    // --- FLLibraryScreenHost ----------------------------------------------------------------------------------
    void libraryScreen_showAssetWithID_completion(FLLibraryViewController* screen, const std::string& assetID,
                                                  std::function<void(bool)> completion) override;
    FLLibraryViewController* libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController* screen, FLLibraryAsset* container,
                                                                      int64_t viewType) override;
    FLLibraryViewController* libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController* screen, bool includeAll) override;
    bool libraryScreen_showStorePageForStoreID(FLLibraryViewController* screen, const std::string& storeID) override;
    void libraryScreen_toggleDownloadPausedForBook(FLLibraryViewController* screen, FLLibraryAsset* book) override;
    void libraryScreen_displayInternetReachabilityErrorAlert(FLLibraryViewController* screen, bool isStore) override;
    void libraryScreen_displayStoreConnectionErrorAlert(FLLibraryViewController* screen, FLLibraryAsset* book) override;

    // The tab items of the application controller, in bar order.
    std::vector<Ref<VKUITabBarItem>> tabBarItems() const;
    // The tab item whose bar item is the controller's own; none when no tab shows it.
    VKUITabBarItem* tabItemForViewController(UXViewController* controller) const;

    // --- URL routing (FLMainViewController+URLRouting.cpp) ----------------------------------------------------
    // "handleURL:sourceApplication:annotation:isLaunch:transaction:": a URL from outside, on the main thread:
    // a store page, a store book's link, or the app's own "folians" links (a purchase notice, a book by store
    // identifier, book identifier, file name or asset identifier, at a location). True when it was taken. A
    // URL longer than kMaximumRoutedURLLength is declined.
    bool handleURL_sourceApplication_annotation_isLaunch_transaction(OBURL* url, const std::string& sourceApplication,
                                                                    const OBValue& annotation, bool isLaunch, OBObject* transaction);
    // "openAssetAtURL:": a book the app itself asks for by its link, routed as a link from no other app.
    bool openAssetAtURL(OBURL* url);
    // "locationFromURLFragment:": the location (an "FLLocation") the URL's fragment names: a CFI, an
    // annotation ("annotationID(UUID)"), else an anchor; none, logged, for a fragment that names nothing.
    Ref<OBObject> locationFromURLFragment(OBURL* url);
    // The library's book a "folians" URL names; the path inside the book and the book identifier out.
    Ref<FLLibraryAsset> p_libraryAssetFromFoliansSchemeURL_remainingPath_needsBookID_transaction(OBURL* url, std::string* remainingPath,
                                                                                              std::string* bookID, OBObject* transaction);
    // The same, only when the book is on the device; may look again once the library reloaded its books
    // plist or fetched the book (then the URL is routed again, outside launch).
    Ref<FLLibraryAsset> p_libraryAssetFromFoliansSchemeURL_sourceApplication_annotation_remainingPath_canScheduleOperations_transaction(
        OBURL* url, const std::string& sourceApplication, const OBValue& annotation, std::string* remainingPath, bool canSchedule,
        OBObject* transaction);
    static constexpr size_t kMaximumRoutedURLLength = 8 * 1024;
    // Where a routed URL ends: the book flow and the store flow, unless a measure or a test that must not
    // present sets its own (each one left empty keeps the flow's).
    struct URLRoutingTargets {
        std::function<void(const std::string& assetID, Ref<OBObject> location, const OBDictionary* options)> openBook;
        std::function<void(OBURL* url)> showStore;
        std::function<bool(OBURL* url, bool isLaunch)> storeHandleURL;
    };
    void setURLRoutingTargets(URLRoutingTargets targets);
    // Routed URLs still on their way: a second look not yet run, or a book the book flow has not yet answered.
    size_t pendingURLRoutes() const noexcept { return _pendingURLRoutes; }

    // --- Library item states (FLMainViewController+LibraryInterface.cpp, "VKUILibraryInterface") -------------
    // What the library holds of a store page's product: on the device (2, 3 with an update) or in the cloud
    // (1); none for a book it does not have, is downloading or is not valid. These wait for the library's
    // answer, which comes on its own queue: never call them from that queue.
    Ref<VKUILibraryItemState> stateForLibraryItem(VKUILibraryItem* item);
    using LibraryItemStateBlock = std::function<void(VKUILibraryItem*, VKUILibraryItemState*, bool* stop)>;
    void enumerateStatesForLibraryItems_usingBlock(const OBArray& items, LibraryItemStateBlock block);
    // Opens the book over the store, updates it, or buys or downloads it (again); true when one started.
    bool performActionForLibraryItem(VKUILibraryItem* item);
    // The product kinds the library answers for.
    OBValue exposedPlatformItemKinds();
    // The book's account identifiers (an "FLAssetAccountIdentifiers"), or none.
    Ref<OBObject> p_assetAccountIdentifiersForLibraryAsset(FLLibraryAsset* asset);
    static void registerURLRouting(OBRegistry&);
    static void registerLibraryInterface(OBRegistry&);
    // From preparation to the end: the store kit's item-state centre asks this controller.
    void startLibraryInterface();
    void stopLibraryInterface();

    static constexpr double kNoticeFadeDuration = 0.6;
    static constexpr double kNoticeHoldDuration = 2.0;
    static constexpr double kNoticeBottomInset = 60;

    // The white point the app wants (FLMainViewController+StatusBar.cpp): the main flow's during a change, else
    // the visible controllers', else 0.
    int64_t _preferredWhitePointAdaptivityStyle();

    static void obRegister(OBRegistry&);

protected:
    FLMainViewController() = default;
    friend class UXViewController;

private:
    void impl_showLibrary();
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    // On a phone the status bar hides in landscape; with a book open the phone turns to all but upside down.
    bool impl_prefersStatusBarHidden();
    uint64_t impl_supportedInterfaceOrientations();
    bool isTablet() const;
    // --- The status bar during a change (FLMainViewController+StatusBar.cpp): the main flow's styling animator
    // decides it; a double-height bar stays the root's to hide or show.
    UXViewController* impl_childViewControllerForStatusBarStyle();
    UXViewController* impl_childViewControllerForStatusBarHidden();
    bool _useDoubleHeightStatusBar() const;
    static void obRegisterStatusBar(OBRegistry&);
    // Across a size change the window shows black behind the content (unless the wallpaper wants its light
    // effect seen through), and store and tab-bar visibility is decided again at its end.
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void p_viewWillTransitionToSize(GFSize size);
    void p_didTransitionToSize(GFSize size);
    void applicationDidBecomeActive(OBNotification*);
    void applicationWillResignActive(OBNotification*);
    void updatesCountChanged(OBNotification*);
    void showNotice(bool storeWasShowing);
    void hideNotice();
    UXViewController* tabChildAbove(UXViewController* controller) const;
    void stopObserving();

    Weak<FLLibrary> _libraryAssetProvider;
    Weak<FLVKUIApplicationController> _vkApplicationController;
    OBWeakDelegate<FLMainViewControllerDelegate> _mainDelegate;
    Ref<FLMainFlowController> _mainFlowController;
    Ref<FLBookFlowController> _bookFlowController;
    Ref<FLMinifiedFlowController> _minifiedFlowController;
    Ref<FLStoreFlowController> _storeFlowController;
    Ref<UXViewController> _welcomeViewController;
    Ref<UXViewController> _upgradeViewController;
    Ref<UXViewController> _transientViewController;
    Ref<UXViewController> _lockedStatusBarViewController;
    Ref<VXInfoHUD> _storeRequiresFullScreenHUD;
    std::vector<Ref<OBObject>> _observers;
    bool _onActiveShouldResumeApplication = false;
    bool _pushLargeCoverForNextHandleURLBookOpen = false;
    bool _pushLargeCoverForInitialHandleURLBookOpen = false;
    bool _lightLevelControllerObserving = false;
    bool _userInitiatedBookOpen = false;
    bool _showingHUD = false;
    bool _hasShownHUDInLibrary = false;
    bool _prepared = false;
    GFSize _lastKnownSize{};
    // URL routing and library item states.
    void routeOpenBook(const std::string& assetID, Ref<OBObject> location, const OBDictionary* options);
    void routeShowStore(OBURL* url, const std::string& sourceApplication, const OBValue& annotation, OBObject* transaction);
    bool routeStoreHandleURL(OBURL* url, const std::string& sourceApplication, const OBValue& annotation, bool isLaunch, OBObject* transaction);
    void openRoutedBook(FLLibraryAsset* asset, OBURL* url, const std::string& remainingPath);
    void applyPurchaseNotice(const std::string& assetID, int notice);
    Ref<OBObject> locationOfAnnotation(const std::string& uuid);
    Ref<VKUILibraryItemState> stateForLibraryAsset(FLLibraryAsset* asset, const std::set<std::string>& updates);
    FLLibraryAssetProvider* storeAssetProvider();
    // The application delegate's show-asset transaction, else one of our own on the main queue.
    static Ref<OBObject> newShowAssetTransaction();
    URLRoutingTargets _urlRoutingTargets;
    size_t _pendingURLRoutes = 0;
    bool _secondLook = false;  // while a URL is routed again after the launch or a reload
    Ref<FLLibraryAssetProvider> _storeAssetProvider;
    Ref<OBObject> _libraryChangesObserver;
};
