#pragma once
// The book app's application delegate: the launch makes the app's long-lived
// objects and wires them (the purchase-history store, the library's seventeen
// ranked sources, the window with the root tab controller and the welcome
// screen, the store controller, the start-up queue); the start-up queue's last
// step comes back for the post-upgrade start, which leads the launch
// conditions to "launched". Answers the library's questions and the app's
// user transactions. Components of the app that this program does not hold
// (found by name) are skipped: the launch always goes on to its end.

#include "app/library/booksviews/FLSeriesCoverManager.h"
#include "app/library/cloudbooks/FLCloudStoragePurchaseObserving.h"
#include "app/library/cloudsync/FLCloudSyncProcessorHelper.h"
#include "app/library/services/FLLibraryAssetIsNewManager.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusControllerStoreDelegate.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusChangeObserving.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProviderDelegate.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXNavigationControllerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class BCTransaction;
class BCTransactionQueue;
class DXAnnotationProvider;
class DXPluginRegistry;
class FLCloudSyncProcessor;
class FLReachability;
class OBError;
class VXCloudSyncTransaction;
class FLAppDelegateDataSources;
class FLAppDelegateServicesHost;
class FLAppLaunchAssertion;
class FLAppLaunchCoordinator;
class FLAssetMetadataCache;
class FLCriticalAlertCoordinator;
class FLLibrary;
class FLLibraryAssetIsNewManager;
class FLLibraryAssetModificationDateManager;
class FLLibraryAssetPostProcessor;
class FLStoreController;
class FLUbiquitousDocumentsController;
class FLUbiquityOptInController;
class OBNotification;
class OBOperationQueue;
class OBRegistry;
class UXAlertController;
class UXApplicationShortcutItem;
class UXUserActivity;
class UXView;
class UXViewController;
class UXWindow;
class VXUbiquityStatusMonitor;

inline constexpr std::string_view FLTolanoPasswordCancelCounterKey = "kTolanoVLAPClientPasswordCancelCounter";
inline constexpr std::string_view FLTestEPubLayoutKey = "FLTestEPubLayout";
inline constexpr std::string_view FLTestEPubPowerConsumptionKey = "FLTestEPubPowerConsumption";
inline constexpr std::string_view FLShowAssetTransactionName = "showAsset";
inline constexpr std::string_view FLShowURLTransactionName = "showURL";
inline constexpr std::string_view FLResetTolanoStatusOperationName = "resetTolanoStatus";

// The book format of a file extension: 3 for "folians" in any case, -1 for any other or none.
int64_t FLBookFormatByExtension(std::optional<std::string_view> extension);

class FLAppDelegate : public OBObject, public UXApplicationDelegate, public UXNavigationControllerDelegate,
                      // What the cloud, the sync and the annotation store ask of the app (+Cloud, +SyncHooks).
                      public VXUbiquityStatusChangeObserving, public FLCloudStoragePurchaseObserving, public FLSeriesCoverObserver,
                      public FLLibraryAssetIsNewManagerDelegate, public FLCloudSyncProcessorHelper, public DXAnnotationProviderDelegate,
                      public FLLibraryAssetStatusControllerStoreDelegate {
public:
    static constexpr double kConditionOneTimeout = 3.0;
    static constexpr double kShowAssetHoldLimit = 5.0;
    static constexpr double kDownloadQueueReloadDelay = 1.0;
    static constexpr double kIndexingDelay = 10.0;
    static constexpr double kNavigationCrossFadeDuration = 0.1;

    // "init": the two coordinators (condition 1 held until the main queue's next turn), the cloud
    // monitors and the user-transaction queue.
    static Ref<FLAppDelegate> make();
    ~FLAppDelegate() override;
    // "initialize": the defaults the purchase-history client reads.
    static void initializeClass();
    // "delegate": the shared application's delegate when it is one of these.
    static FLAppDelegate* delegate();

    // --- The launch ------------------------------------------------------------------------------
    bool application_didFinishLaunchingWithOptions(UXApplication* application, const OBDictionary& options) override;
    void applicationWillTerminate(UXApplication* application) override;
    UXWindow* window() override { return _window.get(); }
    void _cleanup();
    void _purgeWebCachesOnMemoryWarning();
    // The reader plug-ins registered with the asset engine (once per process), and the extension mapping.
    void setupDXAssetFactory();
    Ref<OBObject> navigationController_animationControllerForOperation_fromViewController_toViewController(
        UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) override;

    // --- The post-upgrade start -------------------------------------------------------------------
    void didFinishUpgradingWithOptions(const OBDictionary& options);
    void _showMainViewControllerOrWelcomeScreen();
    void _showMainViewController();
    void _reloadUbiquityDataSources();
    OBArray _welcomeItems();

    // --- User transactions and alerts ---------------------------------------------------------------
    // "showAsset", holding launch condition 3 until it ends or 5 s have passed; the caller owns it.
    Ref<BCTransaction> newShowAssetTransaction();
    Ref<BCTransaction> newShowURLTransaction();
    // Once launched, the main view controller presents it (without animation when asked during the launch).
    static void presentAlertController_animated(UXAlertController* alert, bool animated);

    // --- The library's questions -------------------------------------------------------------------
    bool isShowPurchasesEnabled();
    bool isStoreAllowed();
    bool isRestoringFromSkyvault() const noexcept { return _restoringFromSkyvault; }
    // Any thread: condition 0 on the main queue.
    void initialDataSourceFetchInitiated();
    void removeImagesForAssetID_temporaryAssetID(const std::string& assetID, const std::string& temporaryAssetID);
    bool canUpdateTolano() const noexcept { return true; }
    // The library screen finished its launch.
    void libraryDidFinishLaunching();

    // --- Fields -----------------------------------------------------------------------------------------
    bool isLaunching() const noexcept { return _isLaunching; }
    void setIsLaunching(bool launching) { _isLaunching = launching; }
    FLAppLaunchCoordinator* appLaunchCoordinator() const noexcept { return _appLaunchCoordinator.get(); }
    FLCriticalAlertCoordinator* criticalAlertCoordinator() const noexcept { return _criticalAlertCoordinator.get(); }
    // The root controller, made by name on first read.
    Ref<OBObject> mainController();
    // The root tab controller: the root controller's, else one made by name.
    Ref<OBObject> mainViewController();
    Ref<OBObject> storeControllerObject() const;
    FLStoreController* storeController() const noexcept { return _storeController.get(); }
    Ref<FLLibrary> mainLibrary() const;
    Ref<OBObject> mainLibraryObject() const { return _mainLibrary.lock(); }
    DXAnnotationProvider* sharedAnnotationProvider() const noexcept { return _sharedAnnotationProvider; }
    FLLibraryAssetIsNewManager* libraryAssetIsNewManager() const noexcept { return _libraryAssetIsNewManager.get(); }
    FLAssetMetadataCache* assetMetadataCache() const noexcept { return _assetMetadataCache.get(); }
    const OBDictionary& launchOptions() const noexcept { return _launchOptions; }
    BCTransactionQueue* userTransactionQueue() const noexcept { return _userTransactionQueue.get(); }
    BCTransaction* initialUserTransaction() const noexcept { return _initialUserTransaction.get(); }
    OBOperationQueue* startupQueue() const noexcept { return _startupQueue.get(); }
    FLAppDelegateDataSources* dataSources() const noexcept { return _dataSources.get(); }
    VXUbiquityStatusMonitor* ubiquityStatusMonitor() const noexcept { return _ubiquityStatusMonitor.get(); }
    FLUbiquitousDocumentsController* ubiquitousDocumentsController() const noexcept { return _ubiquitousDocumentsController.get(); }
    OBObject* welcomeScreenManager() const noexcept { return _welcomeScreenManager.get(); }
    UXView* statusBarFade() const noexcept { return _statusBarFade.get(); }
    bool hasCleanedUp() const noexcept { return _cleanedUp; }
    // What the library services and the sync manager ask of the app, from the library-ready step on.
    FLAppDelegateServicesHost* servicesHost() const noexcept { return _servicesHost.get(); }

    // --- Home-screen shortcuts and continued activities (FLAppDelegate+Shortcuts.cpp) ------------------------
    static constexpr std::string_view kShortcutTypeOpenStoreSearch = "com.orivane.Folians.openStoreSearch";
    static constexpr std::string_view kShortcutTypeAssetReading = "com.orivane.Folians.assetReading";
    // A store-search shortcut shows the store's search; a book's opens the book of its "assetID" (a library
    // key); any other does nothing. The handler hears whether the shortcut was taken.
    void application_performActionForShortcutItem_completionHandler(UXApplication*, UXApplicationShortcutItem* item,
                                                                   std::function<void(bool)> completion) override;
    bool application_willContinueUserActivityWithType(UXApplication*, const std::string& type) override;
    bool application_continueUserActivity_restorationHandler(UXApplication*, UXUserActivity* activity,
                                                             std::function<void(const OBArray&)>) override;
    bool performShortcutItem(UXApplicationShortcutItem* item);
    static void registerShortcuts(OBRegistry&);
    // --- Life cycle and notifications (FLAppDelegate+LifeCycle.cpp) ----------------------------------------
    static constexpr double kCloudSyncIdleWaitAtTermination = 4.0;
    static constexpr double kUpdateCountRefreshDelay = 1.0;
    // A remote notification's payload (as JSON) of more bytes than this is dropped.
    static constexpr size_t kMaximumRemoteNotificationBytes = 4096;
    void applicationDidEnterBackground(UXApplication* application) override;
    void applicationWillEnterForeground(UXApplication* application) override;
    void applicationDidReceiveMemoryWarning(UXApplication* application) override;
    void application_didReceiveRemoteNotification(UXApplication* application, const OBDictionary& userInfo) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(UXApplication* application, const OBData& token) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(UXApplication* application, OBError* error) override;
    void saveState();
    void _startObservingNotifications();
    void _endObservingNotifications();
    void _beginObservingSkyvaultRestoreStatus();
    void _skyvaultStatusChanged();
    void _endObservingSkyvaultRestoreStatus();
    void _resumeFromBackground();
    void _interruptReadAloud(bool interrupt);
    void networkReachabilityChanged(OBNotification* notification);
    void storeChangedNotification(OBNotification* notification);
    void purchaseCompletedNotification(OBNotification* notification);
    void triggerCloudSyncGet(OBNotification* notification);
    void triggerCloudSyncSet(OBNotification* notification);
    // The internet's reachability, made on first use.
    FLReachability* networkReachability();
    bool isConnectedToInternet();
    int32_t skyvaultRestoreToken() const noexcept { return _skyvaultRestoreToken; }
    bool isObservingNotifications() const noexcept { return _observingNotifications; }
    static void registerLifeCycle(OBRegistry&);

    static void obRegister(OBRegistry&);

    // --- Cloud, accounts, device management, the status bar (FLAppDelegate+Cloud.cpp) ---------------------
    static constexpr double kFadedStatusBarOpacity = 0.4;
    static constexpr int kConfigurationErrorExitStatus = 1;
    // Any thread: on the main queue, once launched, behind any critical alert.
    void ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(const std::optional<OBData>& newIdentity,
                                                                     const std::optional<OBData>& oldIdentity) override;
    // The cloud is usable but not opted into: an identity seen here before opts in, else the item's welcome
    // (the reachability handler's last two steps too).
    void _optInOrShowWelcomeScreen();
    void _showWelcomeScreenIfNeeded(OBObject* welcomeItem);
    bool _isExplicitContentRestricted();
    void profileConnectionDidReceiveEffectiveSettingsChangedNotification_userInfo(OBObject* connection, const OBDictionary& info);
    void setStatusBarOpacity(double opacity);
    double statusBarOpacity() const noexcept { return _statusBarOpacity; }
    bool statusBarFaded() const noexcept { return _statusBarOpacity != 1.0; }
    void setStatusBarFaded(bool faded) { setStatusBarOpacity(faded ? kFadedStatusBarOpacity : 1.0); }
    // The alert; its one button ends the process with status 1.
    void showConfigurationErrorAndQuit();
    // Only while annotation or collection sync is on: a push (YES) or a fetch (NO) of everything.
    void triggerCloudSync(bool set);
    Ref<OBObject> libraryAssetProvider() const { return _mainLibrary.lock(); }
    static Ref<OBObject> libraryForBackupFileManager();
    bool isSyncingEnabledForIsNewManager(FLLibraryAssetIsNewManager* manager) override;
    void seriesCoversForSeriesIdsChanged(const std::set<std::string>& seriesIDs) override;
    void cloudStorageUpgradeSheetWasDismissed() override;
    // The store account is always taken as the primary one, signed in.
    bool libraryAssetStatusController_isAccountPrimaryAndSignedIn(FLLibraryAssetStatusController*, OBObject*) override { return true; }
    void libraryAssetStatusController_makeAccountPrimaryAndSignedIn_completion(FLLibraryAssetStatusController*, OBObject*,
                                                                              AccountCompletion completion) override;
    static void registerCloud(OBRegistry&);

    // --- Sync hooks, the sidecar, migrated books, the reader plug-ins (FLAppDelegate+SyncHooks.cpp) -------
    // Merges the course-material app's annotation sidecar; the first call also watches it for changes.
    void mergeSyncSidecar();
    // Once per process: the migrated books, one operation on a utility queue.
    void importMigratedBooks();
    // The reader plug-ins into that registry; the textbook reader only when its provider class is there.
    void registerReaderPlugins(DXPluginRegistry* registry, std::string_view textbookProviderClass);
    void processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* transaction) override;
    void processor_changedSyncingEnabled(FLCloudSyncProcessor* processor, bool enabled) override;
    bool processor_dispatchAsyncWithName_block(FLCloudSyncProcessor* processor, const std::string& name,
                                               std::function<void()> block) override;
    bool isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;
    bool isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor* processor) override;
    bool annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
        DXAnnotationProvider* provider, const OBValue& mismatch, const std::string& assetID) override;
    // The sidecar watcher and the migrated-books queue, once made.
    Ref<OBObject> sidecarWatch() const { return _sidecarWatch; }
    OBOperationQueue* migratedBooksQueue() const noexcept { return _migratedBooksQueue.get(); }
    static void registerSyncHooks(OBRegistry&);

private:
    FLAppDelegate();
    void makeLibrary();
    void buildWindow(UXApplication* application);
    void makeStore();
    void fillStartupQueue();
    void libraryReady();
    void revealMainScreen(bool didShowWelcome);
    void finishWelcome(bool didShowWelcome);
    Ref<OBObject> welcomePresenter();

    Ref<UXView> _statusBarFade;
    bool _isLaunching = false;
    bool _restoringFromSkyvault = false;
    int32_t _skyvaultRestoreToken = -1;
    Ref<UXWindow> _window;
    Ref<OBObject> _mainController;
    Ref<OBObject> _mainViewController;
    Ref<FLAssetMetadataCache> _assetMetadataCache;
    Weak<OBObject> _mainLibrary;
    Ref<OBObject> _libraryAssetProvider;
    DXAnnotationProvider* _sharedAnnotationProvider = nullptr;
    Ref<FLLibraryAssetIsNewManager> _libraryAssetIsNewManager;
    Ref<FLLibraryAssetModificationDateManager> _libraryAssetModificationDateManager;
    Ref<FLLibraryAssetPostProcessor> _libraryAssetPostProcessor;
    Ref<FLUbiquitousDocumentsController> _ubiquitousDocumentsController;
    Ref<VXUbiquityStatusMonitor> _ubiquityStatusMonitor;
    OBDictionary _launchOptions;
    Ref<FLAppLaunchCoordinator> _appLaunchCoordinator;
    Ref<FLCriticalAlertCoordinator> _criticalAlertCoordinator;
    Ref<FLStoreController> _storeController;
    Ref<VXUbiquityStatusMonitor> _melodexuUbiquityStatusMonitor;
    Ref<FLUbiquityOptInController> _ubiquityOptInController;
    Ref<OBOperationQueue> _startupQueue;
    Ref<OBObject> _welcomeScreenManager;
    Ref<FLAppDelegateServicesHost> _servicesHost;
    Ref<BCTransactionQueue> _userTransactionQueue;
    Ref<BCTransaction> _initialUserTransaction;
    std::unique_ptr<FLAppDelegateDataSources> _dataSources;
    bool _cleanedUp = false;
    bool _libraryLoaded = false;
    bool _welcomeWaitsForLibrary = false;

    // --- Incoming URLs and book import (FLAppDelegate+URLs.cpp) -----------------------------------------
public:
    // Outside URLs longer than this are dropped, logged.
    static constexpr size_t kMaximumURLLength = 8 * 1024;
    // An import within this time of the previous one does not take over the auto-open.
    static constexpr double kImportBurstWindow = 15.0;
    // Answers YES always: the URL is handled in a "showURL" transaction, a file imported.
    bool application_openURL_options(UXApplication* application, OBURL* url, const OBDictionary& options) override;
    // A link that leaves a book: routed, an ISBN shown in the store, else opened outside; never imported.
    void handleApplicationURL_sourceApplication_annotation_transaction(OBURL* url, const OBValue& sourceApplication,
                                                                       const OBValue& annotation, BCTransaction* transaction);
    void handleApplicationURL_sourceApplication_annotation_canImport_transaction(OBURL* url, const OBValue& sourceApplication,
                                                                                 const OBValue& annotation, bool canImport,
                                                                                 BCTransaction* transaction);
    void handleApplicationURL_sourceApplication_annotation_showConfirmationForExternalLinks_canImport_transaction(
        OBURL* url, const OBValue& sourceApplication, const OBValue& annotation, bool showConfirmationForExternalLinks, bool canImport,
        BCTransaction* transaction);
    // Hands the URL to the platform's opener, except the app's own and the store's schemes.
    void openExternalURL(OBURL* url);
    // The 13-digit ISBN of an "urn:isbn:" URI, "" when it names none.
    static std::string ISBNForURI(const OBURL* url);
    // The store's book-by-ISBN page (user default "FLStoreWebHost", a plain host name, else the store's own).
    static Ref<OBURL> storeURLForISBN(const std::string& isbn);
    // Main thread only: imports the file (a regular file, copied into the app's inbox) and opens it when the
    // import policy says so.
    void _importAndOpenBook(OBURL* url);
    void _handleImportedAndPotentiallyMigratedAsset_canShow(const OBValue& record, bool canShow);
    // The nearest flow controllers of the tree under the root tab controller that adopt the presenter protocols.
    Ref<OBObject> bookPresenter() { return _bookPresenter(); }
    Ref<OBObject> _bookPresenter();
    Ref<OBObject> minifiedPresenter() { return _minifiedPresenter(); }
    Ref<OBObject> _minifiedPresenter();
    Ref<OBObject> _storePresenter();
    const std::string& assetIDToAutomaticallyOpen() const noexcept { return _assetIDToAutomaticallyOpen; }
    void setAssetIDToAutomaticallyOpen(std::string assetID) { _assetIDToAutomaticallyOpen = std::move(assetID); }
    double lastImportedBookTimestamp() const noexcept { return _lastImportedBookTimestamp; }
    void setLastImportedBookTimestamp(double seconds) { _lastImportedBookTimestamp = seconds; }
    // Imports asked for and not yet ended (their book opened, or nothing to open).
    int64_t importsInFlight() const noexcept { return _importsInFlight; }
    // The root controller and the library, as the launch sets them (tests set their own).
    void setMainController(Ref<OBObject> controller);
    void setMainLibrary(OBObject* library) { _mainLibrary = Weak<OBObject>(library); }
    static void registerURLs(OBRegistry&);

private:
    struct ImportRequest;
    void importTakenFile(const std::shared_ptr<ImportRequest>& request);
    void importEnded(const std::shared_ptr<ImportRequest>& request, Ref<OBObject> record);
    void importRefused(const std::shared_ptr<ImportRequest>& request, const std::string& why);
    void lookUpImportedRecord(const std::shared_ptr<ImportRequest>& request, const std::string& assetID);
    void migrateImportedRecord(const std::shared_ptr<ImportRequest>& request, const OBValue& record);
    void handleImported(const OBValue& record, bool canShow, std::function<void()> ended);
    void openImportedBook(const std::string& assetID, std::function<void()> ended);
    void endImportRequest(const std::shared_ptr<ImportRequest>& request);
    std::string _assetIDToAutomaticallyOpen;
    double _lastImportedBookTimestamp = 0;
    uint64_t _autoOpenClaim = 0;
    int64_t _importsInFlight = 0;
    // Life cycle and notifications.
    void observeStatusBarFrame(UXView* bar);
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context);
    void endStatusBarObservation();
    void resumeNotifyCenter();
    FLReachability* _networkReachability = nullptr;
    Weak<UXView> _observedStatusBar;
    std::vector<int> _systemWideTokens;
    bool _observingNotifications = false;
    bool _suspendedNotifyCenter = false;
    // +Cloud, +SyncHooks.
    double _statusBarOpacity = 0.0;
    Ref<OBObject> _sidecarWatch;
    Ref<OBOperationQueue> _sidecarQueue;
    Ref<OBOperationQueue> _migratedBooksQueue;
    void _beginObservingEffectiveSettings();
    void _endObservingEffectiveSettings();
};
