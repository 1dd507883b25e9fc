/*
 * Starts the app and ends it: one delegate object builds the library, the window and the store,
 * then brings the user from the welcome screen to the main screen. The launch method does its work
 * in a fixed order and leaves migration and annotation loading to a one-at-a-time startup queue,
 * whose last step returns to the main queue in didFinishUpgradingWithOptions. From there the first
 * library load starts the services, while the welcome sequence and the launch coordinator's
 * numbered conditions decide when the main screen is uncovered. Holds taken on those conditions
 * delay the launch until they are released or time out. Parts of the program that may be absent
 * are reached by class or selector name, so a missing one is skipped rather than stopping the
 * launch.
 */
#include "app/shell/root/FLAppDelegate.h"

#include "app/library/booksviews/FLSeriesCoverManager.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/library/cloudbooks/FLCloudQuotaUIServices.h"
#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"
#include "app/library/cloudbooks/FLUbiquityOptInController.h"
#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/datasources/FLAssetMetadataCache.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/store/FLLibraryDataSourceVSDownload.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolano.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/services/FLDatabaseBackupFileManager.h"
#include "app/library/services/FLLibraryAssetIsNewManager.h"
#include "app/library/services/FLLibraryAssetModificationDateManager.h"
#include "app/library/services/FLLibraryAssetPostProcessor.h"
#include "app/library/services/FLLibraryFileSizeManager.h"
#include "app/library/services/FLLibraryIndexer.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/epub/FLReaderLaunchServices.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/activity/FLApplicationShortcutController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/launch/FLCriticalAlertAssertion.h"
#include "app/shell/launch/FLCriticalAlertCoordinator.h"
#include "app/shell/presenting/FLBookProgressController.h"
#include "app/shell/root/FLAppDelegateDataSources.h"
#include "app/shell/root/FLApplication.h"
#include "app/shell/root/FLAppDelegateServicesHost.h"
#include "app/shell/root/FLWelcomeScreenManager.h"
#include "app/store/FLStoreController.h"
#include "app/store/FLVKUIApplicationController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/fllibrary/FLTolanoStatus.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUIResourceImageSet.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/BCTransactionQueue.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/media/OBAudioSession.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <cctype>
#include <filesystem>
#include <utility>

OB_REGISTERS(FLAppDelegate);

namespace {

// The log is made on the first call and shared afterwards; a function-local static is initialised
// once even when several threads get here together.
const Ref<OBLog>& launchLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "launch");
    return log;
}

// A message without arguments to an object of the app that may not be in this program.
OBValue sendIfAnswered(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    // An empty OBValue comes back for a null receiver and for a receiver without the selector, so
    // a caller cannot tell these apart from a method that gave nothing. A misspelt selector
    // therefore fails silently. Chained lookups rely on the null check: the result of one send can
    // be the receiver of the next without a test in between.
    const OBSel sel = obSel(selector);
    if (!receiver || !obRespondsToSelector(receiver, sel)) return OBValue();
    return obSendBoxed(receiver, sel, arguments);
}

// A class method of a class that may not be in this program.
OBValue sendToClass(std::string_view className, std::string_view selector, const OBArray& arguments = {}) {
    // The class is looked up at run time by its name, so this code needs no header for it. A null
    // class has to be caught before it is asked about the selector; both misses end in an empty
    // value.
    OBClass* cls = obClassNamed(className);
    const OBSel sel = obSel(selector);
    if (!cls || !obRespondsToSelector(cls, sel)) return OBValue();
    return obSendBoxed(cls, sel, arguments);
}

// Gives null when no class of that name is registered, and callers have to cope with that.
Ref<OBObject> makeNamed(std::string_view className) {
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}

// The result is a borrowed pointer, null when the object is missing or is no view controller. It
// stays valid only while something else holds the object; for the main view controller that is the
// _mainViewController field, which outlives the temporary reference passed in here.
UXViewController* asViewController(const Ref<OBObject>& object) { return dynamic_cast<UXViewController*>(object.get()); }

// On every launch, also with no assistive feature running. The accessibility layer adds the quick-speak start-up to
// the application class; a program without that layer has nothing to run.
void queueAccessibilityExtraInitialization() {
    // Queued rather than called, so that it runs in a later turn of the main queue and adds
    // nothing to the launch method itself.
    obDispatchAsync(obDispatchGetMainQueue(),
                    [] { sendIfAnswered(obClassOf<FLApplication>(), "FLAccessibilityPerformExtraInitialization"); });
}

}  // namespace

// --- Making ---------------------------------------------------------------------------------------------

FLAppDelegate::FLAppDelegate()
    : _appLaunchCoordinator(FLAppLaunchCoordinator::make()), _criticalAlertCoordinator(FLCriticalAlertCoordinator::make()) {
    // Condition 1 cannot be satisfied before the launch method has returned.
    Ref<FLAppLaunchAssertion> launching = _appLaunchCoordinator->appLaunchCoordinatorHoldAtLaunchingAssertion();
    // The block holds its own counted reference, so the assertion outlives the constructor's local
    // variable. Without this invalidation the launching condition would stay held until its
    // timeout in _showMainViewController.
    obDispatchAsync(obDispatchGetMainQueue(), [launching] {
        if (launching) launching->invalidate();
    });
    // The members below are made before the launch method needs them: makeLibrary and the opt-in
    // controller take the status monitors, and newShowAssetTransaction takes the transaction
    // queue.
    BCUserAccount::prewarm();
    _ubiquityStatusMonitor = VXUbiquityStatusMonitor::make();
    if (_ubiquityStatusMonitor) _ubiquityStatusMonitor->registerCoordinatingObserver(this);
    _melodexuUbiquityStatusMonitor = Ref<VXUbiquityStatusMonitor>(VXUbiquityStatusMonitor::melodexuUbiquitousStatusMonitor());
    // Tied to the main queue, in keeping with the user interface work that the transactions
    // accompany.
    _userTransactionQueue = BCTransactionQueue::newWithOptions_queue(1, obDispatchGetMainQueue());
}

Ref<FLAppDelegate> FLAppDelegate::make() {
    // The comma expression runs initializeClass for its effect and yields true; being the
    // initialiser of a static, it runs once, before the first delegate is constructed.
    // Constructing a delegate by another route would skip the registered defaults.
    static bool initialized = (initializeClass(), true);
    (void)initialized;
    return adopt(new FLAppDelegate());
}

FLAppDelegate::~FLAppDelegate() = default;

void FLAppDelegate::initializeClass() {
    // Gives the password-cancel counter a registered default of 0, typed as an unsigned 64-bit
    // number.
    OBUserDefaults::standardUserDefaults()->registerDefaults(
        OBDictionary{{std::string(FLTolanoPasswordCancelCounterKey), OBValue(uint64_t(0))}});
}

FLAppDelegate* FLAppDelegate::delegate() {
    // Null when there is no application object yet, or when its delegate is of another class.
    // Static callers such as presentAlertController_animated have to test for it.
    UXApplication* app = UXApplication::sharedApplication();
    return app ? dynamic_cast<FLAppDelegate*>(app->delegateObject()) : nullptr;
}

// --- The launch -------------------------------------------------------------------------------------------

bool FLAppDelegate::application_didFinishLaunchingWithOptions(UXApplication* application, const OBDictionary& options) {
    // The purchase-history store opens before anything else uses it.
    if (FLTolanoServerSource* source = FLTolanoServerSource::sharedSource()) (void)source->persistentStoreCoordinator();
    // Kept in a field because fillStartupQueue, at the end of this method, hands a copy of the
    // options to the last startup step.
    _launchOptions = options;
    // Made this early so that its hold on the requested-book condition is in place before
    // revealMainScreen waits for that condition. The welcome sequence later passes the transaction
    // to the store or to the books screen and lets go of it.
    _initialUserTransaction = newShowAssetTransaction();
    if (auto* app = dynamic_cast<FLApplication*>(application)) {
        // The same application object fills both roles of the asset engine, and only when it
        // really is an FLApplication; otherwise neither role is set here.
        DXAssetEngine::setAppInfoMgr(Ref<OBObject>(app));
        DXAssetEngine::setStoreMgr(Ref<OBObject>(app));
    }
    VKUIResourceImageSetRegisterWithBundleAlwaysTemplate(OBDictionary{{"placeholderBooks", OBValue("RelatedProxyGraphicBook")}},
                                                         OBBundle::mainBundle(), true);
    _isLaunching = true;
    _sharedAnnotationProvider = DXAnnotationProvider::sharedInstance();
    if (_sharedAnnotationProvider) _sharedAnnotationProvider->setDelegate(this);
    std::error_code ec;
    // The lock file's parent is the folder that must exist: for a lock file at /a/b/lock this
    // gives /a/b.
    const std::string lockFolder =
        std::filesystem::path(OBDeviceRoot::hostPath(VXLockFile::MelodexSyncLockFilePath())).parent_path().string();
    // The overload with an error code reports failure through ec instead of throwing, so a folder
    // that cannot be made is logged and the launch continues. A folder that already exists is no
    // error.
    std::filesystem::create_directories(lockFolder, ec);
    if (ec) launchLog()->error("The desktop-sync folder %s could not be made: %s", lockFolder, ec.message());
    _assetMetadataCache = FLAssetMetadataCache::make();
    // The default view controller is passed as null because the main view controller is not made
    // until after the library. It is filled in after makeLibrary, and finalizeSetup follows once
    // the controller has it. The opt-in controller must also exist before buildWindow, which
    // offers it as a welcome item.
    _ubiquityOptInController = FLUbiquityOptInController::initWithStatusMonitor_melodexUStatusMonitor_defaultViewController(
        _ubiquityStatusMonitor, _melodexuUbiquityStatusMonitor, nullptr);
    // Has to come before makeStore, which dereferences _dataSources without a test, and before
    // fillStartupQueue, whose steps capture the library.
    makeLibrary();
    if (_ubiquityOptInController) {
        _ubiquityOptInController->setDefaultViewController(asViewController(mainViewController()));
        _ubiquityOptInController->finalizeSetup();
    }
    if (FLCloudQuotaUIServices* quota = FLCloudQuotaUIServices::sharedInstance()) quota->addObserver(this);
    buildWindow(application);
    Ref<OBError> error;
    // A refused category is logged and the launch goes on.
    if (!OBAudioSession::sharedInstance()->setCategory_error(OBAudioSessionCategoryPlayback, &error))
        launchLog()->error("The audio category could not be set: %@", error ? error->localizedDescription() : std::string());
    setupDXAssetFactory();
    FLReaderLaunchServices::applicationDidFinishLaunching();
    makeStore();
    // Starts the background steps last, when the window, the store and the data sources they lead
    // to are in place.
    fillStartupQueue();
    queueAccessibilityExtraInitialization();
    return true;
}

void FLAppDelegate::makeLibrary() {
    // The data sources and the documents controller need each other. The sources are made first,
    // the controller is built from two of them, and attachDocumentsController then closes the
    // loop.
    _dataSources = std::make_unique<FLAppDelegateDataSources>(_assetMetadataCache.get(), _ubiquityStatusMonitor,
                                                              _melodexuUbiquityStatusMonitor);
    _ubiquitousDocumentsController =
        FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
            _ubiquityStatusMonitor.get(), _dataSources->ubiquity(), _dataSources->untethered().get());
    _dataSources->attachDocumentsController(_ubiquitousDocumentsController.get());
    // The delegate owns _dataSources, which keeps the migration closure. A counted reference in
    // that closure would make the two keep each other alive, so it holds a weak one.
    Weak<FLAppDelegate> weak(this);
    // The request only queues work on the library. The weak reference is locked inside the queued
    // operation, since the delegate may have gone between the request and the moment the operation
    // runs; in that case nothing is migrated.
    _dataSources->setMigrationRequest([weak] {
        if (Ref<FLLibrary> library = FLLibrary::defaultLibrary())
            library->addCustomOperationBlock([weak] {
                Ref<FLAppDelegate> self = weak.lock();
                if (self && self->_ubiquitousDocumentsController)
                    self->_ubiquitousDocumentsController->migratdEdoraToUbiquityIfNeededWithCompletion(nullptr);
            });
    });
    // On failure the method returns with _mainLibrary empty, so mainLibrary() gives null from then
    // on. The steps after it test for that, which is how the launch can continue.
    Ref<FLLibrary> library = FLLibrary::instantiateLibraryWithDataSources(_dataSources->orderedSources());
    if (!library) {
        launchLog()->error("The library could not be made: the launch goes on without books");
        return;
    }
    // The delegate and the image source are set before libraryWasMade tells the data sources, so
    // the library can already reach this object when they react.
    library->setDelegate(this);
    library->setImageSource(this);
    _dataSources->libraryWasMade();
    // A weak reference: the delegate does not keep the library alive, and mainLibrary() gives null
    // once it is gone.
    _mainLibrary = Weak<OBObject>(library.get());
}

void FLAppDelegate::buildWindow(UXApplication* application) {
    UXScreen* screen = UXScreen::mainScreen();
    _window = UXWindow::make(screen->bounds());
    // Without an application or a status bar there is no fade view and no frame observation. The
    // fade copies the bar's frame and resizing mask so that it covers the bar exactly.
    if (UXView* bar = application ? application->statusBar() : nullptr) {
        _statusBarFade = UXView::make(bar->frame());
        _statusBarFade->setAutoresizingMask(bar->autoresizingMask());
        _statusBarFade->setBackgroundColor(UXColor::blackColor());
        // Fully transparent to begin with: the black view lies over the bar but shows nothing
        // until its alpha is raised.
        _statusBarFade->setAlpha(0.0);
        if (UXView* above = bar->superview()) above->insertSubview_aboveSubview(_statusBarFade.get(), bar);
        observeStatusBarFrame(bar);
    }
    // The welcome manager must exist before the end of this method, where its navigation
    // controller is asked for and presented over the root.
    _welcomeScreenManager = FLWelcomeScreenManager::initWithItems(_welcomeItems());
    if (UXViewController* root = asViewController(mainViewController())) _window->setRootViewController(root);
    else launchLog()->error("No root tab controller in this program: the window shows nothing");
    _window->setBackgroundColor(UXColor::clearColor());
    _window->setOpaque(false);
    Ref<OBObject> main = mainController();
    // The tab bar is filled once and further filling is then switched off. The matching
    // popDisablePopulateTabBarItems is sent in finishWelcome; the push and the pop have to stay
    // paired, or the tab bar stays frozen.
    sendIfAnswered(main.get(), "populateTabBarItems");
    sendIfAnswered(main.get(), "pushDisablePopulateTabBarItems");
    _window->makeKeyAndVisible();
    // The welcome screen is presented after the window is made key and visible, so that the
    // presenter's view is already in a window. With no navigation controller nothing is presented.
    OBValue navigation = sendIfAnswered(_welcomeScreenManager.get(), "navigationController");
    if (navigation.object()) sendIfAnswered(welcomePresenter().get(), "presentWelcomeViewController:", {navigation});
}

void FLAppDelegate::makeStore() {
    // One download source serves as both the queue manager and the download controller of the
    // store.
    FLLibraryDataSourceVSDownload* downloads = _dataSources->storeDownloads().get();
    Ref<FLLibrary> library = mainLibrary();
    // Without a library the provider is null and the store controller is still asked for, with
    // that null provider.
    Ref<FLLibraryAssetProvider> provider = library ? FLLibraryAssetProvider::initWithLibrary(library.get()) : nullptr;
    _libraryAssetProvider = provider;
    _storeController = FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
        "dEdora", provider.get(), downloads, downloads);
    if (!_storeController) return;
    FLStoreController::installSharedController(_storeController.get());
    if (Ref<OBObject> main = mainController()) _storeController->setAppearanceDelegate(main.get());
}

void FLAppDelegate::fillStartupQueue() {
    _startupQueue = OBOperationQueue::make();
    // One operation at a time, so each step sees the finished work of those before it: library
    // migration, the purchase source, the backup merge, the annotation store, the sidecar merge,
    // the default collections, and last the hop to the main queue. Raising the count would let,
    // for instance, the sidecar merge run before the annotation store is loaded.
    _startupQueue->setMaxConcurrentOperationCount(1);
    _startupQueue->setQualityOfService(OBQualityOfServiceUserInitiated);
    Ref<FLLibrary> library = mainLibrary();
    // The queued blocks hold the delegate by a counted reference, so it stays alive until the last
    // step has run.
    Ref<FLAppDelegate> self(this);
    _startupQueue->addOperationWithBlock([library] {
        if (library) library->migrateLibraryIfNeeded();
    });
    _startupQueue->addOperationWithBlock([] {
        if (FLTolanoServerSource* source = FLTolanoServerSource::sharedSource()) source->workaround_18397698();
    });
    _startupQueue->addOperationWithBlock([self] {
        Ref<FLDatabaseBackupFileManager> backup = FLDatabaseBackupFileManager::initWithLibrary_annotationProvider(
            FLLibrary::defaultLibrary().get(), self->_sharedAnnotationProvider);
        if (backup) backup->mergeDataFromBackupFile();
    });
    _startupQueue->addOperationWithBlock([self] {
        if (DXAnnotationProvider* provider = self->_sharedAnnotationProvider) {
            // A failed load is logged but does not end the step: the upgrade is still asked for,
            // and the later steps run as well.
            if (!provider->loadGraphstore()) launchLog()->error("The annotation store could not be loaded");
            provider->upgradeAnnotationsIfNeeded();
        }
    });
    // Sent by name, so the step does nothing when the delegate does not answer the selector.
    _startupQueue->addOperationWithBlock([self] { sendIfAnswered(self.get(), "mergeSyncSidecar"); });
    _startupQueue->addOperationWithBlock([library] {
        if (library) library->cleanupDefaultCollections();
    });
    // The closures take their own copy of the options and do not read the field from the startup
    // queue's thread.
    OBDictionary options = _launchOptions;
    _startupQueue->addOperationWithBlock([self, options] {
        // The startup queue runs off the main thread, while what follows touches the welcome
        // screen and view controllers, so it is handed to the main queue.
        obDispatchAsync(obDispatchGetMainQueue(), [self, options] { self->didFinishUpgradingWithOptions(options); });
    });
}

void FLAppDelegate::_cleanup() {
    // The flag makes a second call harmless, and it is set before the work so that a call made
    // during the clean-up also returns at once. libraryReady reads the same flag.
    if (_cleanedUp) return;
    _cleanedUp = true;
    sendToClass("RemoteWebInspectorManager", "shutdown");
    _endObservingNotifications();
    _endObservingEffectiveSettings();
    // Nothing asked of the application for later may run once the app is going.
    if (UXApplication* app = UXApplication::sharedApplication()) obCancelPreviousPerformRequests(app);
    FLReaderLaunchServices::applicationWillTerminate();
    // The shared host is cleared only when it is the one this delegate installed; a host set by
    // someone else stays.
    if (_servicesHost && FLLibraryServicesHost::sharedHost() == _servicesHost.get()) FLLibraryServicesHost::setSharedHost(nullptr);
    if (_networkReachability) _networkReachability->stopNotifier();
    endStatusBarObservation();
    // Dropped at the end, after the observers that might use it have been stopped. The pointer is
    // null from here on, which is why libraryReady must not start services after a clean-up.
    _sharedAnnotationProvider = nullptr;
}

int64_t FLBookFormatByExtension(std::optional<std::string_view> extension) {
    // The length test settles most inputs before anything is copied. The extension is expected
    // without its dot: "Folians" and "FOLIANS" give 3, ".folians" has 8 characters and gives -1,
    // and so do "pdf" and a missing extension.
    if (!extension || extension->size() != 7) return -1;
    std::string lower(*extension);
    // The cast to unsigned char is required: tolower has undefined behaviour for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "folians" ? 3 : -1;
}

void FLAppDelegate::_purgeWebCachesOnMemoryWarning() { sendToClass("FLWebView", "fl_purgeCaches"); }

Ref<OBObject> FLAppDelegate::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) {
    // The same cross-fade serves pushes and pops alike, as the operation and both view controllers
    // are ignored.
    return FLCrossFadeTransition::transitionWithDuration(kNavigationCrossFadeDuration);
}

// --- Fields ------------------------------------------------------------------------------------------------

Ref<OBObject> FLAppDelegate::mainController() {
    // Made on first use and kept. If the class is absent the field stays null, and the next call
    // looks the class up again.
    if (!_mainController) _mainController = makeNamed("FLMainController");
    return _mainController;
}

Ref<OBObject> FLAppDelegate::mainViewController() {
    if (_mainViewController) return _mainViewController;
    // The main controller's own view controller is preferred, so that both share one instance.
    // Only when it gives none is one made by class name. The result is cached, so the window's
    // root and later presenters are the same object.
    OBValue fromMain = sendIfAnswered(mainController().get(), "mainViewController");
    _mainViewController = fromMain.object() ? fromMain.object() : makeNamed(FLMainViewControllerClassName);
    return _mainViewController;
}

Ref<FLLibrary> FLAppDelegate::mainLibrary() const {
    // The lock turns the weak reference into a counted one, so the library cannot vanish while the
    // caller holds the result. Null means no library was made or it has since gone.
    Ref<OBObject> library = _mainLibrary.lock();
    return Ref<FLLibrary>(dynamic_cast<FLLibrary*>(library.get()));
}

Ref<OBObject> FLAppDelegate::storeControllerObject() const { return Ref<OBObject>(_storeController.get()); }

Ref<OBObject> FLAppDelegate::welcomePresenter() {
    // The root tab controller presents the welcome screen itself, unless it names another presenter.
    Ref<OBObject> main = mainViewController();
    // A presenter that is named but null falls through to the root itself. The result is null when
    // the root cannot present either; buildWindow then shows no welcome screen and
    // revealMainScreen goes straight to its closing step.
    if (Ref<OBObject> named = sendIfAnswered(main.get(), "welcomePresenter").object()) return named;
    return main && obRespondsToSelector(main.get(), obSel("presentWelcomeViewController:")) ? main : nullptr;
}

// --- User transactions and alerts ----------------------------------------------------------------------------

Ref<BCTransaction> FLAppDelegate::newShowAssetTransaction() {
    // The transaction may be null when there is no queue. The hold on the launch is taken all the
    // same, and then the time limit alone releases it.
    Ref<BCTransaction> transaction =
        _userTransactionQueue ? _userTransactionQueue->newTransactionWithName_info(std::string(FLShowAssetTransactionName), OBValue())
                              : nullptr;
    Ref<FLAppLaunchAssertion> hold =
        _appLaunchCoordinator->appLaunchCoordinatorHoldAtConditionAssertion(FLAppLaunchConditionRequestedBookOnItsWay);
    if (!hold) return transaction;
    // Whichever comes first releases the hold; invalidating twice does nothing.
    if (transaction) {
        // The three closures share one assertion through counted references. If the book opens
        // after 1 s the completion releases the hold then, and the timer's later call has no
        // effect.
        transaction->whenCompleted([hold] { hold->invalidate(); });
        transaction->whenCancelled([hold] { hold->invalidate(); });
    }
    // An upper bound on the wait: a transaction that neither completes nor is cancelled would
    // otherwise keep revealMainScreen waiting and the welcome screen up.
    obDispatchAfterSeconds(kShowAssetHoldLimit, obDispatchGetMainQueue(), [hold] { hold->invalidate(); });
    return transaction;
}

Ref<BCTransaction> FLAppDelegate::newShowURLTransaction() {
    // Unlike newShowAssetTransaction, this takes no hold, so showing a URL does not delay the
    // launch.
    return _userTransactionQueue ? _userTransactionQueue->newTransactionWithName_info(std::string(FLShowURLTransactionName), OBValue())
                                 : nullptr;
}

void FLAppDelegate::presentAlertController_animated(UXAlertController* alert, bool animated) {
    FLAppDelegate* self = delegate();
    if (!self || !alert) return;
    FLAppLaunchCoordinator* coordinator = self->_appLaunchCoordinator.get();
    // Decided when the alert is asked for, not when it appears. An alert requested before the
    // launch has finished is therefore shown without animation, even if the caller passed true.
    const bool animatedNow = animated && coordinator->appLaunchCoordinatorHasAppLaunched();
    // The alert has to survive until the launch ends, so the closure holds it by count. The
    // delegate is held weakly, and if it has gone the alert is dropped.
    Ref<UXAlertController> held(alert);
    Weak<FLAppDelegate> weak(self);
    coordinator->appLaunchCoordinatorPerformBlockWhenLaunched([weak, held, animatedNow] {
        Ref<FLAppDelegate> me = weak.lock();
        UXViewController* main = me ? asViewController(me->mainViewController()) : nullptr;
        if (main) main->presentViewController_animated_completion(held.get(), animatedNow, nullptr);
    });
}

// --- The library's questions -------------------------------------------------------------------------------------

bool FLAppDelegate::isShowPurchasesEnabled() { return FLLibraryDataSourceTolano::isShowPurchasesEnabled(); }
bool FLAppDelegate::isStoreAllowed() { return FLApplication::isStoreAllowed(); }

void FLAppDelegate::initialDataSourceFetchInitiated() {
    // Only the coordinator is captured, since the block needs nothing else of the delegate. The
    // signal is moved to the main queue, whatever thread the library calls from.
    Ref<FLAppLaunchCoordinator> coordinator = _appLaunchCoordinator;
    obDispatchAsync(obDispatchGetMainQueue(),
                    [coordinator] { coordinator->signalConditionSatisfied(FLAppLaunchConditionInitialFetchInitiated); });
}

void FLAppDelegate::removeImagesForAssetID_temporaryAssetID(const std::string& assetID, const std::string& temporaryAssetID) {
    // Covers may be cached under either identifier, so both are cleared. An empty one is passed
    // over: with "A" and an empty temporary identifier, only "A" is cleared.
    BCCoverCache* cache = BCCoverCache::sharedInstance();
    for (const std::string* id : {&assetID, &temporaryAssetID})
        if (cache && !id->empty()) cache->clearCacheForBookID(*id);
}

void FLAppDelegate::libraryDidFinishLaunching() {
    // When the application is an FLApplication the flag is cleared through it and the method
    // returns there; this object's own field is written directly only in the other case.
    if (UXApplication* app = UXApplication::sharedApplication())
        if (auto* fl = dynamic_cast<FLApplication*>(app)) return fl->setIsLaunching(false);
    _isLaunching = false;
}

// --- The post-upgrade start ---------------------------------------------------------------------------------

void FLAppDelegate::didFinishUpgradingWithOptions(const OBDictionary&) {
    if (FLSeriesCoverManager* series = FLSeriesCoverManager::sharedInstance()) {
        series->addSeriesCoverObserver(this);
        series->prewarm();
    }
    Ref<FLAppDelegate> self(this);
    // The load runs in the background, and its completion starts the services first and then
    // returns to the main queue to set _libraryLoaded. The closures keep the delegate alive until
    // then.
    if (Ref<FLLibrary> library = FLLibrary::defaultLibrary())
        library->reloadWithCompletion([self] {
            self->libraryReady();
            obDispatchAsync(obDispatchGetMainQueue(), [self] {
                self->_libraryLoaded = true;
                // The exchange reads and clears the flag in one step, so a welcome sequence that
                // was put off is resumed once. If the sequence had not yet been asked for, nothing
                // happens here and the direct call further down runs it.
                if (std::exchange(self->_welcomeWaitsForLibrary, false)) self->_showMainViewControllerOrWelcomeScreen();
            });
        });
    else
        _libraryLoaded = true;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    if (defaults->boolForKey(FLTestEPubLayoutKey) || defaults->boolForKey(FLTestEPubPowerConsumptionKey))
        obDispatchAsync(obDispatchGetMainQueue(), [] {
            sendToClass("DXTestDriver", "prewarm");
            sendToClass("FLTestDriver", "prewarm");
        });
    // Usually too early, because the reload has only just been started: the call then merely marks
    // the welcome as waiting, and the completion above repeats it. With no library _libraryLoaded
    // is already true and the sequence runs now.
    _showMainViewControllerOrWelcomeScreen();
    obDispatchAfterSeconds(kDownloadQueueReloadDelay, obDispatchGetMainQueue(), [self] {
        if (self->_storeController) self->_storeController->downloadQueueReload();
    });
}

void FLAppDelegate::libraryReady() {
    // An app told to end while it launched starts no services after its clean-up let the annotation store go.
    if (_cleanedUp) return;
    // Fetched once and held for the whole method, so the managers below are all given the same
    // library.
    Ref<FLLibrary> library = mainLibrary();
    _libraryAssetModificationDateManager =
        FLLibraryAssetModificationDateManager::initWithLibrary_annotationProvider(library.get(), _sharedAnnotationProvider);
    // The observers started here and further down are ended in _cleanup.
    _beginObservingEffectiveSettings();
    FLLibraryAssetStatusController::sharedController()->setStoreDelegate(this);
    _libraryAssetPostProcessor = FLLibraryAssetPostProcessor::initWithLibrary(library.get());
    if (_libraryAssetPostProcessor) _libraryAssetPostProcessor->performPostProcessing();
    _libraryAssetIsNewManager = FLLibraryAssetIsNewManager::launchWithLibrary_annotationProvider(library.get(), _sharedAnnotationProvider);
    if (_libraryAssetIsNewManager) _libraryAssetIsNewManager->setDelegate(this);
    sendIfAnswered(this, "importMigratedBooks");
    // The players and the car warm up here once the program has them; reading progress and the shortcuts do now.
    sendToClass("FLPlayableContentManager", "preWarm");
    sendToClass("FLJackwireController", "setup");
    FLBookProgressController::preWarmWithAnnotationProvider(_sharedAnnotationProvider);
    FLApplicationShortcutController::preWarmWithLibrary_annotationProvider(library.get(), _sharedAnnotationProvider);
    if (_ubiquityStatusMonitor) _ubiquityStatusMonitor->restartObserving();
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance()) {
        // Sync cannot start while the delegate registers its observers.
        if (sync->cloudSyncController()) sync->cloudSyncController()->setEnabled(false);
        // The services' host answers the sync manager (the sign-in it asks for, its alerts) on the delegate's behalf.
        if (!_servicesHost) _servicesHost = FLAppDelegateServicesHost::makeWithDelegate(this);
        FLLibraryServicesHost::setSharedHost(_servicesHost.get());
        sync->setProcessorHelper(_servicesHost.get());
        sendIfAnswered(this, "_startObservingNotifications");
        if (sync->cloudSyncController()) sync->cloudSyncController()->setEnabled(true);
    }
    Ref<FLAppDelegate> self(this);
    // Queued so that the update count, the saved state and the first sync request run on the main
    // queue, after the rest of this method's caller has gone on.
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        if (self->_storeController && self->_storeController->isStoreReady()) self->_storeController->refreshUpdateCount();
        sendIfAnswered(self.get(), "saveState");
        sendIfAnswered(self.get(), "triggerCloudSync:", {OBValue(false)});
    });
    if (TolanoVLAPClient* client = TolanoVLAPClient::sharedClient())
        client->setResetTolanoStatusHandler([](std::function<void()> then) {
            // The continuation has to be called on both paths, since the client hands it over to
            // learn that the reset is done. Without a library there is nothing to reset and it is
            // called at once; otherwise it is called on the library's worker queue after the
            // clean-up.
            Ref<FLLibrary> library = FLLibrary::defaultLibrary();
            if (!library) {
                if (then) then();
                return;
            }
            library->performNamed_workerQueueBlock(std::string(FLResetTolanoStatusOperationName),
                                                   [then](OBManagedObjectContext* context) {
                                                       FLTolanoStatus::dsidChangeCleanup(context);
                                                       if (then) then();
                                                   });
        });
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        // Indexing waits for the launched condition and then for a further delay, and runs on a
        // global queue, so that it does not compete with the launch for the main thread.
        self->_appLaunchCoordinator->appLaunchCoordinatorPerformBlockWhenLaunched([] {
            obDispatchAfterSeconds(kIndexingDelay, obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault),
                                   [] { FLLibraryIndexer::startIndexing(); });
        });
    });
    if (FLLibraryFileSizeManager* sizes = FLLibraryFileSizeManager::sharedInstance()) sizes->purgeUnusedCacheEntries();
}

OBArray FLAppDelegate::_welcomeItems() {
    // The list is empty when the opt-in controller could not be made; the welcome manager is then
    // built without items.
    OBArray items;
    if (_ubiquityOptInController) items.push_back(OBValue(Ref<OBObject>(_ubiquityOptInController.get())));
    return items;
}

void FLAppDelegate::_showMainViewControllerOrWelcomeScreen() {
    // The sequence's end asks the library whether it has books: that is known once its first load is done.
    Ref<FLLibrary> library = mainLibrary();
    // Returning here is not the end: _welcomeWaitsForLibrary makes the reload completion call this
    // method again. With no library there is nothing to wait for, so the sequence goes ahead.
    if (library && !_libraryLoaded) {
        _welcomeWaitsForLibrary = true;
        return;
    }
    Ref<FLWelcomeScreenManager> manager = obCast<FLWelcomeScreenManager>(_welcomeScreenManager);
    // Reached when the field is empty or holds another kind of object. The new manager is stored
    // in the field as well as in the local, because _showMainViewController asks the field whether
    // a welcome was shown.
    if (!manager) _welcomeScreenManager = manager = FLWelcomeScreenManager::initWithItems({});
    Ref<FLAppDelegate> self(this);
    manager->runWithCompletion([self](bool showStore, Ref<OBURL> welcomeURL) {
        Ref<OBObject> main = self->mainViewController();
        // The boxed value keeps the transaction alive across the sends, while the field is cleared
        // below so that the delegate no longer holds a request already handed on.
        OBValue transaction(Ref<OBObject>(self->_initialUserTransaction.get()));
        if (showStore) {
            Ref<OBObject> store = sendIfAnswered(main.get(), "storePresenter").object();
            sendIfAnswered(store.get(), "showWelcomeURL:transation:", {OBValue(welcomeURL), transaction});
        } else {
            Ref<OBObject> books = sendIfAnswered(main.get(), "bookPresenter").object();
            sendIfAnswered(books.get(), "requestOpenLastKnownBookWithTransaction:", {transaction});
        }
        self->_initialUserTransaction = nullptr;
        // Must come before the manager is cleared: it reads didShowWelcome from
        // _welcomeScreenManager, and with the field already null that answer would be lost.
        self->_showMainViewController();
        self->_welcomeScreenManager = nullptr;
    });
}

void FLAppDelegate::_showMainViewController() {
    // Read now and carried by value, because the manager is released as soon as this method
    // returns, long before the reveal uses the answer.
    const bool didShowWelcome = sendIfAnswered(_welcomeScreenManager.get(), "didShowWelcome").boolValue();
    Ref<FLAppDelegate> self(this);
    // The main screen goes on 3 s after condition 1 was signalled even when a hold on it is never released.
    _appLaunchCoordinator->signalConditionSatisfied_notifyWithTimeout_block(
        FLAppLaunchConditionLaunching, kConditionOneTimeout, [self, didShowWelcome](bool) { self->revealMainScreen(didShowWelcome); });
}

void FLAppDelegate::revealMainScreen(bool didShowWelcome) {
    Ref<OBObject> main = mainController();
    OBValue store = sendIfAnswered(main.get(), "vkApplicationController");
    // The store's application is asked to load before the wait for the main screen begins. A
    // missing store controller leaves a null receiver, and the send does nothing.
    sendIfAnswered(store.object().get(), "loadApplicationIfNeeded");
    Ref<FLAppDelegate> self(this);
    // Runs the continuation after a modal transition in progress on the root has finished, or at
    // once when there is no root. Presenting or dismissing during such a transition would clash
    // with it. The nested closures capture this helper by value, because they run after this
    // method has returned.
    auto afterModal = [self](std::function<void()> then) {
        if (UXViewController* root = asViewController(self->mainViewController()))
            vx_finishOngoingModalTransitionAnimations(root, std::move(then));
        else
            then();
    };
    afterModal([self, afterModal, didShowWelcome] {
        // Held from here until the welcome screen is gone, so the closures pass it along by count.
        // Each stage below starts from the one before: the main screen is signalled as shown, then
        // the requested book's holds are waited for, then a second modal wait precedes the
        // dismissal.
        Ref<FLCriticalAlertAssertion> alert = self->_criticalAlertCoordinator->criticalAlertCoordinatorHoldPresentingCriticalAlertAssertion();
        self->_appLaunchCoordinator->signalConditionSatisfied_notifyBlock(
            FLAppLaunchConditionMainScreenShown, [self, afterModal, didShowWelcome, alert] {
                self->_appLaunchCoordinator->signalConditionSatisfied_notifyBlock(
                    FLAppLaunchConditionRequestedBookOnItsWay, [self, afterModal, didShowWelcome, alert] {
                        afterModal([self, didShowWelcome, alert] {
                            auto gone = [self, alert] {
                                // Released before finishWelcome, which itself waits on the
                                // critical alert coordinator before it signals that the app has
                                // launched.
                                if (alert) alert->invalidate();
                                self->finishWelcome(false);
                            };
                            Ref<OBObject> presenter = self->welcomePresenter();
                            const OBSel dismiss = obSel("dismissWelcomeViewControllerAnimated:completion:");
                            // A presenter that can dismiss gets the closing step as its
                            // completion, and animates only if a welcome was really shown.
                            // Otherwise the step is called directly; skipping it would leave the
                            // tab bar disabled and the launched condition unsignalled.
                            if (presenter && obRespondsToSelector(presenter.get(), dismiss))
                                obSend<void>(presenter.get(), dismiss, didShowWelcome, std::function<void()>(gone));
                            else
                                gone();
                        });
                    });
            });
    });
}

void FLAppDelegate::finishWelcome(bool) {
    // Undoes the push made in buildWindow, so that the tab bar can be filled again.
    sendIfAnswered(mainController().get(), "popDisablePopulateTabBarItems");
    Ref<FLAppDelegate> self(this);
    // The launched signal waits until no critical alert is showing. It is what lets the deferred
    // alerts of presentAlertController_animated and the indexing go ahead. The cloud sources are
    // reloaded after it, and only when ubiquity is enabled.
    _criticalAlertCoordinator->invokeAfterCriticalAlertDismisses([self] {
        self->_appLaunchCoordinator->signalConditionSatisfied(FLAppLaunchConditionLaunched);
        if (self->_ubiquityStatusMonitor && self->_ubiquityStatusMonitor->isUbiquityEnabled()) self->_reloadUbiquityDataSources();
    });
}

void FLAppDelegate::_reloadUbiquityDataSources() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (!library || !_dataSources) return;
    // The completion holds the documents controller by count and does not need the delegate.
    Ref<FLUbiquitousDocumentsController> documents = _ubiquitousDocumentsController;
    if (OBObject* cloud = _dataSources->ubiquity())
        library->reloadDataSource_completion(cloud, [documents] {
            if (documents) documents->migratdEdoraToUbiquityIfNeededWithCompletion(nullptr);
        });
    if (OBObject* course = _dataSources->melodexU()) library->reloadDataSource_completion(course, nullptr);
}

// --- Registration ---------------------------------------------------------------------------------------------

void FLAppDelegate::obRegister(OBRegistry& r) {
    using C = FLAppDelegate;
    // Selector strings here are what other code sends by name, and the compiler does not compare
    // them with the method names. A changed string still builds, but sendIfAnswered would then
    // quietly skip the call, so both ends have to change together.
    r.def<C, OBObject>("FLAppDelegate")
        .factory([] { return Ref<OBObject>(FLAppDelegate::make()); })
        .adopts("UXApplicationDelegate")
        .adopts("UXNavigationControllerDelegate")
        .adopts("DXAnnotationProviderDelegate")
        .adopts("FLLibraryAssetStatusControllerStoreDelegate")
        .adopts("FLLibraryDelegateProtocol")
        .adopts("FLLibraryImageSource")
        .adopts("VXUbiquityStatusChangeObserving")
        .adopts("FLCloudStoragePurchaseObserving")
        .ivar("isLaunching", &C::_isLaunching)
        .ivar("restoringFromSkyvault", &C::_restoringFromSkyvault)
        .ivar("skyvaultRestoreToken", &C::_skyvaultRestoreToken)
        .classMethod("initialize", &C::initializeClass)
        .classMethod("delegate", &C::delegate)
        .classMethod("presentAlertController:animated:", &C::presentAlertController_animated)
        .exposed("application:didFinishLaunchingWithOptions:", &C::application_didFinishLaunchingWithOptions)
        .exposed("applicationWillTerminate:", &C::applicationWillTerminate)
        .exposed("window", &C::window)
        .exposed("_cleanup", &C::_cleanup)
        .exposed("_purgeWebCachesOnMemoryWarning", &C::_purgeWebCachesOnMemoryWarning)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &C::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("didFinishUpgradingWithOptions:", &C::didFinishUpgradingWithOptions)
        .exposed("_showMainViewControllerOrWelcomeScreen", &C::_showMainViewControllerOrWelcomeScreen)
        .exposed("_showMainViewController", &C::_showMainViewController)
        .exposed("_reloadUbiquityDataSources", &C::_reloadUbiquityDataSources)
        .exposed("_welcomeItems", &C::_welcomeItems)
        .exposed("newShowAssetTransaction", &C::newShowAssetTransaction)
        .exposed("newShowURLTransaction", &C::newShowURLTransaction)
        .exposed("isShowPurchasesEnabled", &C::isShowPurchasesEnabled)
        .exposed("isStoreAllowed", &C::isStoreAllowed)
        .exposed("isRestoringFromSkyvault", &C::isRestoringFromSkyvault)
        .exposed("initialDataSourceFetchInitiated", &C::initialDataSourceFetchInitiated)
        .exposed("removeImagesForAssetID:temporaryAssetID:", &C::removeImagesForAssetID_temporaryAssetID)
        .exposed("canUpdateTolano", &C::canUpdateTolano)
        .exposed("libraryDidFinishLaunching", &C::libraryDidFinishLaunching)
        .exposed("isLaunching", &C::isLaunching)
        .exposed("setIsLaunching:", &C::setIsLaunching)
        .exposed("appLaunchCoordinator", &C::appLaunchCoordinator)
        .exposed("criticalAlertCoordinator", &C::criticalAlertCoordinator)
        .exposed("mainController", &C::mainController)
        .exposed("mainViewController", &C::mainViewController)
        .exposed("storeController", &C::storeControllerObject)
        .exposed("mainLibrary", &C::mainLibraryObject)
        .exposed("userTransactionQueue", &C::userTransactionQueue)
        .exposed("launchOptions", &C::launchOptions)
        .exposed("libraryAssetIsNewManager", &C::libraryAssetIsNewManager);
    // These functions add to the same registry, each for one area of the delegate's work, so a
    // selector not found in the table above may be defined through one of them.
    registerURLs(r);
    registerShortcuts(r);
    registerLifeCycle(r);
    registerCloud(r);
    registerSyncHooks(r);
}
