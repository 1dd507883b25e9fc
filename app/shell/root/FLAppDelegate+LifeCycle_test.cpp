// The application delegate while the app runs, over a real launch: a library over a temporary store, the
// store controller, the cloud monitors of a temporary Skyvault device, notices kept inside the process.
#include "app/shell/root/FLAppDelegate.h"

#include "app/library/cloudbooks/FLUbiquityOptInController.h"
#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/datasources/FLLibraryDataSourceYFAsset.h"
#include "app/library/services/FLDatabaseBackupFileManager.h"
#include "app/reader/epub/FLReaderLaunchServices.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/activity/FLUserActivityManager.h"
#include "app/shell/root/FLAppDelegateDataSources.h"
#include "app/shell/root/FLAppDelegateTesting.h"
#include "app/shell/root/FLApplication.h"
#include "app/store/FLBookPurchaseAction.h"
#include "app/store/FLStoreController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/rekeep/RKManager.h"
#include "platform/frameworks/storeui/VURemoteNotificationController.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/net/OBReachability.h"
#include "platform/net/OBURLCache.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/system/PSManagedBooks.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXUserActivity.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the termination found when the car-audio content manager (not in this program) was torn down.
struct TearDownSeen {
    // These statics are shared by the whole process, because the registered tear-down is a plain
    // function with nowhere else to leave its findings. SetUp puts only the count back to zero, so
    // the two flags mean something only once the count shows that a tear-down ran in the current
    // test.
    static inline int calls = 0;
    static inline bool syncWasDisabled = false;
    static inline bool readersWereRunning = false;
};
// Takes a sample of the sync and the readers at the very moment the delegate asks for the
// tear-down. The order of the termination steps can't be read from the end state, so the test
// checks this sample afterwards. A missing sync manager or controller leaves the sync flag false,
// which fails the expectation instead of crashing here.
void tearDownContent() {
    ++TearDownSeen::calls;
    FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance();
    TearDownSeen::syncWasDisabled = sync && sync->cloudSyncController() && !sync->cloudSyncController()->isEnabled();
    TearDownSeen::readersWereRunning = FLReaderLaunchServices::isRunning();
}
// Gives the runtime a class by this name with the class method, so that a call made by name during
// termination lands in tearDownContent.
void registerContentTearDown() {
    // The static local runs the registration once per process, however many tests call SetUp. The
    // two checks inside add only what is absent: a class already known by that name is kept, and
    // an existing "teardown" isn't replaced.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        if (!obClassNamed("FLPlayableContentManager")) r.allocateClass("FLPlayableContentManager", obClassOf<OBObject>());
        if (!obRespondsToSelector(obClassNamed("FLPlayableContentManager"), obSel("teardown")))
            r.extend("FLPlayableContentManager").classMethod("teardown", &tearDownContent);
        return true;
    }();
    (void)once;
}

// The app and the delegate come from the base fixture. Most tests call launch() first; those that
// need no running library make a bare delegate themselves, and TearDown copes with either.
class FLAppDelegateLifeCycleTest : public appdelegatetest::LaunchedDelegateTest {
protected:
    void SetUp() override {
        LaunchedDelegateTest::SetUp();
        registerContentTearDown();
        TearDownSeen::calls = 0;
        // The identity is not yet agreed to; the internet not reachable until a test says so.
        for (auto key : {FLUbiquitousOptedInToken, FLUbiquitousWelcomePresented, FLUbiquitousWelcomeReminderTrigger})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        // Set before any launch, so the delegate starts without internet and a test decides when
        // it appears.
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable);
    }
    void TearDown() override {
        // Cleans up before the base fixture takes the launch down. Several tests have already
        // called _cleanup() or terminated by then, so a second call has to be harmless. The
        // pointer is null when a test never got as far as a delegate.
        if (delegate) delegate->_cleanup();
        // The notify centre belongs to the process. A test that stops between background and
        // foreground would otherwise leave it suspended, and later tests would hear no system-wide
        // notices.
        if (PSNotifyCenter::shared()->isSuspended()) PSNotifyCenter::shared()->resume();
        LaunchedDelegateTest::TearDown();
    }
    // The launch, until the delegate follows its notices.
    void launch() {
        // This launch() hides the base one and adds the waiting: the delegate begins to observe
        // some time after the base launch returns, and a notice posted before then would be
        // missed. The final drain lets work queued by the launch finish, so it isn't taken for an
        // effect of the test.
        LaunchedDelegateTest::launch();
        ASSERT_EQ(UXApplication::sharedApplication(), app.get()) << "an earlier application is still alive";
        ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->isObservingNotifications(); }, 60));
        OBTestPump::drain();
    }
    // The delegate's backup path is a path on the device; hostPath turns it into the file on the
    // machine that runs the tests.
    static std::string backupFile() { return OBDeviceRoot::hostPath(FLDatabaseBackupFileManager::backupPath()); }
    static bool exists(const std::string& path) {
        // With an error code the query doesn't throw: a path that can't be examined simply counts
        // as absent.
        std::error_code ec;
        return fs::exists(path, ec);
    }
    // A backup that isn't there is no error, so this can be called before a first save.
    static void removeBackup() {
        std::error_code ec;
        fs::remove(backupFile(), ec);
    }
};

}  // namespace

TEST_F(FLAppDelegateLifeCycleTest, BackgroundForegroundAndTerminationReachTheirSteps) {
    launch();
    Ref<UXUserActivity> reading = UXUserActivity::initWithActivityType("com.orivane.Folians.assetReading");
    // The activity is made current up front, so that the background step has something to give up
    // and the foreground step something to bring back.
    FLUserActivityManager::sharedInstance()->setCurrentActivity(reading.get());
    ASSERT_TRUE(reading->isCurrent());
    FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance();
    ASSERT_TRUE(sync && sync->cloudSyncController());

    // One step of the app's life and the state expected once it has settled. The steps build on
    // each other: each starts from what the one before left, so their order can't be changed
    // without changing the expected values.
    struct Step {
        const char* name;
        std::function<void()> run;
        bool activityCurrent, backupWritten, noticesSuspended, syncEnabled, contentTornDown, readersRunning, observing;
    };
    const Step steps[] = {
        {"background", [&] { app->deliverEnterBackground(); }, false, true, true, true, false, true, true},
        {"foreground", [&] { app->deliverEnterForeground(); }, true, false, false, true, false, true, true},
        {"terminate", [&] { app->terminateWithStatus(0); }, true, true, false, false, true, false, false},
    };
    for (const Step& step : steps) {
        // Work left from the previous step is finished before the backup is deleted. Otherwise a
        // late write could recreate the file and be credited to the wrong step; coming to the
        // foreground, for one, must write none.
        OBTestPump::drain();
        removeBackup();
        // The count is compared with its value before the step, not with zero, since other parts
        // of the launch may hold tasks of their own.
        const size_t tasksBefore = OBBackgroundTaskManager::shared()->openTaskCount();
        step.run();
        OBTestPump::drain();
        SCOPED_TRACE(step.name);
        EXPECT_EQ(reading->isCurrent(), step.activityCurrent);
        EXPECT_EQ(exists(backupFile()), step.backupWritten);
        EXPECT_EQ(PSNotifyCenter::shared()->isSuspended(), step.noticesSuspended);
        EXPECT_EQ(sync->cloudSyncController()->isEnabled(), step.syncEnabled);
        // The count is exact: no tear-down in the background or foreground steps, and a single one
        // by the end of termination.
        EXPECT_EQ(TearDownSeen::calls, step.contentTornDown ? 1 : 0);
        EXPECT_EQ(FLReaderLaunchServices::isRunning(), step.readersRunning);
        EXPECT_EQ(delegate->isObservingNotifications(), step.observing);
        // Every background task the step began has ended.
        EXPECT_EQ(OBBackgroundTaskManager::shared()->openTaskCount(), tasksBefore);
    }
    // Termination: the sync was waited for and disabled before the content went, the readers after it.
    EXPECT_TRUE(TearDownSeen::syncWasDisabled);
    // Seen running during the tear-down, yet found stopped by the table's last row: together these
    // show that the readers stop after the content is gone.
    EXPECT_TRUE(TearDownSeen::readersWereRunning);
    // A value of -1 means that no registration is held; a launched delegate has a token of zero or
    // more.
    EXPECT_EQ(delegate->skyvaultRestoreToken(), -1);
    EXPECT_TRUE(delegate->hasCleanedUp());
    // The sync goes on for the tests after this one.
    sync->cloudSyncController()->setEnabled(true);
}

TEST_F(FLAppDelegateLifeCycleTest, AnExpiredSaveEndsItsBackgroundTaskOnce) {
    launch();
    OBTestPump::drain();
    {
        // What other parts of the launch left open goes first, whatever its expiry reports.
        OBAssertionCapture others;
        // Going to the background with no time left makes the open tasks expire. The capture
        // around it keeps their reports from failing this test, and ends with the block so that
        // later reports count again.
        OBBackgroundTaskManager::shared()->enterBackground(0);
        OBTestPump::drain();
        OBBackgroundTaskManager::shared()->enterForeground();
    }
    // Starting from zero makes the closing count speak for the save's task alone.
    ASSERT_EQ(OBBackgroundTaskManager::shared()->openTaskCount(), 0u);
    // No time at all in the background: the expiry ends the task, and the finished rewrite after it must
    // not end it again (the manager reports a second end, which fails the test).
    removeBackup();
    // The background comes before the save, so the save's task begins with its time already used
    // up. The backup must be written all the same: expiry ends the task, not the rewrite.
    OBBackgroundTaskManager::shared()->enterBackground(0);
    delegate->saveState();
    OBTestPump::drain();
    EXPECT_EQ(OBBackgroundTaskManager::shared()->openTaskCount(), 0u);
    EXPECT_TRUE(exists(backupFile()));
    OBBackgroundTaskManager::shared()->enterForeground();
}

TEST_F(FLAppDelegateLifeCycleTest, ReachabilityChangesAfterLaunch) {
    launch();
    VXUbiquityStatusMonitor* books = delegate->ubiquityStatusMonitor();
    ASSERT_FALSE(books->isUbiquityEnabled()) << "no agreement at launch";
    // Meanwhile the identity is agreed to on this device (as another of the device's apps would).
    VXUbiquityStatusMonitor::make()->updateWithOptedIn(true);
    ASSERT_TRUE(books->userIdentityPreviouslyRecordedOnThisDevice());
    ASSERT_FALSE(books->isUbiquityEnabled());
    FLReachability* reachability = FLReachability::reachabilityForInternetConnection();
    Ref<OBObject> stranger = adopt(new OBObject());
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();

    struct Change {
        const char* what;
        std::function<void()> post;
        bool optedIn;
    };
    // The two changes that must have no effect come first, because once the monitor is enabled a
    // later "false" could no longer be observed. The first has the right name but the wrong
    // object; the second has a reachability object while the status is still not reachable.
    const Change changes[] = {
        {"a notice from something else", [&] { center->postNotificationName_object(kNetworkReachabilityChangedNotification, stranger.get()); }, false},
        {"still not reachable", [&] { center->postNotificationName_object(kNetworkReachabilityChangedNotification, reachability); }, false},
        // The reachability the delegate started notifies on its own.
        {"reachable", [&] { OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi); }, true},
    };
    for (const Change& change : changes) {
        change.post();
        // An expected change gets up to 30 and ends the wait as soon as it shows. Where nothing
        // may happen, the wait runs its full 0.2 to give a wrong opt-in the chance to appear. The
        // result isn't used, as the next line checks the state itself.
        OBTestPump::runUntil([&] { return books->isUbiquityEnabled(); }, change.optedIn ? 30 : 0.2);
        EXPECT_EQ(books->isUbiquityEnabled(), change.optedIn) << change.what;
    }
    EXPECT_TRUE(delegate->isConnectedToInternet());
}

TEST_F(FLAppDelegateLifeCycleTest, SystemWideNoticesReachTheirSourceAndAreDroppedWhileSuspended) {
    launch();
    FLLibraryDataSourceYFAsset* desktop = delegate->dataSources()->desktopSync().get();
    ASSERT_TRUE(desktop);
    // The handler stays with the data source and may be called after this function's locals are
    // gone, so it shares ownership of the list instead of referring to it.
    auto heard = std::make_shared<std::vector<bool>>();
    desktop->setDataSourceSyncferryEndedHandler([heard](bool ended) { heard->push_back(ended); });
    // Posts the end of a desktop sync and lets it go all the way through: the first drain delivers
    // the notice, the clock then moves 1.5 on so that a delayed report falls due, and the second
    // drain runs it.
    auto finishSync = [&] {
        PSNotifyCenter::shared()->post("com.orivane.sync.books.finished");
        OBTestPump::drain();
        OBClock::shared().advance(1.5);
        OBTestPump::drain();
    };
    finishSync();
    EXPECT_EQ(*heard, std::vector<bool>{true});

    app->deliverEnterBackground();
    OBTestPump::drain();
    finishSync();
    app->deliverEnterForeground();
    OBTestPump::drain();
    // The clock moves on once more after the return to the foreground. A notice that had been kept
    // back and delivered on resuming would be heard here and make the count 2.
    OBClock::shared().advance(1.5);
    OBTestPump::drain();
    EXPECT_EQ(heard->size(), 1u) << "a notice that came while suspended is dropped";

    // Shows that following resumes: one report from before the suspension and one from now make 2.
    finishSync();
    EXPECT_EQ(heard->size(), 2u);
    // Once the delegate stopped following them, none reaches the source.
    delegate->_cleanup();
    finishSync();
    EXPECT_EQ(heard->size(), 2u);
}

TEST_F(FLAppDelegateLifeCycleTest, StoreNoticesRefreshTheUpdateCount) {
    launch();
    FLStoreController* store = delegate->storeController();
    ASSERT_TRUE(store);
    // Without the store's bag a forced count clears the known updates: that is how a refresh shows here.
    auto refreshed = [&] { return !store->storeIDsWithAvailableUpdates().has_value(); };
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();

    store->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"1"});
    center->postNotificationName_object(FLStoreEnabledChangedNotification, nullptr);
    EXPECT_TRUE(OBTestPump::runUntil(refreshed));

    store->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"1"});
    center->postNotificationName_object(FLPurchaseCompletedNotification, nullptr);
    OBTestPump::drain();
    // Stops 0.1 short of the delay, where nothing may have happened yet; the further 0.2 then
    // lands 0.1 past it. The drain before the clock moves lets the notice start its delay first.
    OBClock::shared().advance(FLAppDelegate::kUpdateCountRefreshDelay - 0.1);
    OBTestPump::drain();
    EXPECT_FALSE(refreshed()) << "the purchase's refresh waits its second";
    OBClock::shared().advance(0.2);
    EXPECT_TRUE(OBTestPump::runUntil(refreshed));

    // The trigger notices are followed until the delegate stops; they post nothing of their own.
    for (auto name : {FLTriggerCloudSyncGetNotification, FLTriggerCloudSyncSetNotification})
        EXPECT_TRUE(center->hasObserversForName_object(name, nullptr)) << name;
    delegate->_cleanup();
    // The same notice that caused a refresh at the start of the test must now leave the set alone.
    store->setStoreIDsWithAvailableUpdates(FLStoreIDSet{"1"});
    center->postNotificationName_object(FLStoreEnabledChangedNotification, nullptr);
    OBTestPump::drain();
    EXPECT_FALSE(refreshed());
}

TEST_F(FLAppDelegateLifeCycleTest, TheRestoreStateFollowsTheCloudRestore) {
    launch();
    ASSERT_GE(delegate->skyvaultRestoreToken(), 0);
    EXPECT_FALSE(delegate->isRestoringFromSkyvault());
    // The backup agent's side: a token of its own on the same name, whose state it sets and posts.
    PSNotifyCenter* center = PSNotifyCenter::shared();
    // The state belongs to the name and not to a token, so what is set through this token is what
    // the delegate reads through its own.
    int agent = -1;
    ASSERT_EQ(center->registerCheck(kRKManagerRestoreStateChangedNotification, &agent), PSNotifyStatusOK);
    // States 1 and 2 count as restoring, 0 and 3 do not. The expected answer flips at every entry,
    // so a notice that is missed can't pass unnoticed, and the list ends on "restoring" for the
    // check after the cleanup.
    const std::pair<uint64_t, bool> states[] = {{1, true}, {0, false}, {2, true}, {3, false}, {2, true}};
    for (const auto& [state, restoring] : states) {
        center->setState(agent, state);
        center->post(kRKManagerRestoreStateChangedNotification);
        OBTestPump::drain();
        EXPECT_EQ(delegate->isRestoringFromSkyvault(), restoring) << "state " << state;
    }
    delegate->_cleanup();
    EXPECT_EQ(delegate->skyvaultRestoreToken(), -1);
    // State 0 would turn the answer to false if the delegate still listened. It keeps its last
    // value, true, which shows that the registration is gone.
    center->setState(agent, 0);
    center->post(kRKManagerRestoreStateChangedNotification);
    OBTestPump::drain();
    EXPECT_TRUE(delegate->isRestoringFromSkyvault()) << "no longer followed";
    center->cancel(agent);
}

// Device management installs a book while the app runs: its announcement makes the library read the managed
// list again, so the book shows without a relaunch; removing it takes it away the same way.
TEST_F(FLAppDelegateLifeCycleTest, AManagedBookInstalledWhileRunningReachesTheLibrary) {
    launch();
    Ref<FLLibrary> library = delegate->mainLibrary();
    ASSERT_TRUE(library);
    const std::string file = "/var/mobile/Media/Books/Managed/Handbook.pdf";
    // The file is put in place before the list names it, so the book can be found as soon as the
    // announcement is heard.
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(file)).parent_path());
    std::ofstream(OBDeviceRoot::hostPath(file)) << "%PDF-1.4\n";
    ASSERT_FALSE(library->libraryAssetOnMainQueueWithAssetID("M7"));
    // "FullPath" is the path as the device knows it, not the host path the file was written to.
    // The library then knows the book by its "Unique Identifier".
    ASSERT_TRUE(PSManagedBooks::setBooks({OBValue::dictionary({{"Path", "Handbook.pdf"}, {"FullPath", file}, {"Unique Identifier", "M7"},
                                                               {"Name", "Handbook"}})}));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return library->libraryAssetOnMainQueueWithAssetID("M7") != nullptr; }));
    EXPECT_EQ(PSManagedBooks::books().size(), 1u);
    // Only the list is emptied, the file stays on disk: the library follows the announced list,
    // not the contents of the folder.
    ASSERT_TRUE(PSManagedBooks::setBooks({}));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return library->libraryAssetOnMainQueueWithAssetID("M7") == nullptr; }));
}

// What the library hears reaches the cloud through the delegate: a book new to the library asks the cloud for
// everything it may hold of it, a collection the user makes sends everything.
TEST_F(FLAppDelegateLifeCycleTest, NewBooksAndNewCollectionsReachTheCloudSync) {
    launch();
    Ref<FLLibrary> library = delegate->mainLibrary();
    ASSERT_TRUE(library);
    // Both kinds of sync are switched on, as the test needs the annotation side and the collection
    // side to be willing to ask.
    FLSyncUserDefaults::setAnnotationSyncEnabled(true);
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
    // Made after the launch, so that the counts below concern what the new book and the new
    // collection cause.
    appdelegatetest::SyncRequests sync;
    const std::string file = "/var/mobile/Media/Books/Managed/Guide.pdf";
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(file)).parent_path());
    std::ofstream(OBDeviceRoot::hostPath(file)) << "%PDF-1.4\n";
    ASSERT_TRUE(PSManagedBooks::setBooks({OBValue::dictionary({{"Path", "Guide.pdf"}, {"FullPath", file}, {"Unique Identifier", "M8"},
                                                               {"Name", "Guide"}})}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return library->libraryAssetOnMainQueueWithAssetID("M8") != nullptr; }));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return std::count(sync.asked.begin(), sync.asked.end(), "get") == 1; }));
    // No "set" may have been asked for yet, otherwise the one awaited below couldn't be put down
    // to the new collection.
    EXPECT_EQ(std::count(sync.asked.begin(), sync.asked.end(), "set"), 0);

    ASSERT_FALSE(library->collectionController()->insertNewCollectionWithCollectionID_title("C-trip", "Trip").empty());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return std::count(sync.asked.begin(), sync.asked.end(), "set") == 1; }));
    // Takes the book out again and waits until the library has noticed, so no managed book is left
    // behind by this test.
    ASSERT_TRUE(PSManagedBooks::setBooks({}));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return library->libraryAssetOnMainQueueWithAssetID("M8") == nullptr; }));
}

TEST_F(FLAppDelegateLifeCycleTest, RemoteNotificationsGoToTheStoreUpToFourKilobytes) {
    // No launch is needed here: the delegate hands the payload on without a library or a running
    // application.
    delegate = FLAppDelegate::make();
    VURemoteNotificationController* controller = VURemoteNotificationController::sharedInstance();
    std::vector<OBDictionary> received;
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VURemoteNotificationReceivedNotification, nullptr, nullptr,
        [&](OBNotification* note) { received.push_back(note->userInfo()); });
    auto payload = [](size_t textBytes) {
        return OBDictionary{{"aps", OBValue(OBDictionary{{"alert", OBValue(std::string(textBytes, 'x'))}})}};
    };
    // {"aps":{"alert":"…"}} is 20 bytes around the text.
    const std::pair<size_t, bool> cases[] = {{10, true}, {FLAppDelegate::kMaximumRemoteNotificationBytes - 20, true},
                                             {FLAppDelegate::kMaximumRemoteNotificationBytes - 19, false}, {100000, false}};
    for (const auto& [bytes, delivered] : cases) {
        received.clear();
        delegate->application_didReceiveRemoteNotification(nullptr, payload(bytes));
        OBTestPump::drain();
        EXPECT_EQ(received.size(), delivered ? 1u : 0u) << bytes << " bytes of text";
    }
    // The block refers to the local list, so it must be gone from the centre before the list is.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());

    // The two bytes become two lower-case hex digits each, and the leading zero of the first is
    // kept: 01 and ab give "01ab".
    delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(nullptr, OBData::fromString("\x01\xab"));
    EXPECT_EQ(controller->deviceTokenString(), "01ab");
    Ref<OBError> error = OBError::make("UXRemoteNotificationErrorDomain", 3010, "off");
    delegate->application_didFailToRegisterForRemoteNotificationsWithError(nullptr, error.get());
    // Compares pointers: the controller holds the very error that the delegate was given.
    EXPECT_EQ(controller->registrationError(), error.get());
}

TEST_F(FLAppDelegateLifeCycleTest, TheFadeFollowsTheStatusBarsFrame) {
    launch();
    UXView* fade = delegate->statusBarFade();
    UXView* bar = app->statusBar();
    ASSERT_TRUE(fade && bar);
    EXPECT_EQ(fade->frame(), bar->frame());
    // A taller bar, as during a call, changes its frame; the fade has to follow without being told
    // directly.
    app->deliverStatusBarHeightOverride(40);
    OBTestPump::drain();
    EXPECT_EQ(fade->frame(), bar->frame());
    EXPECT_EQ(fade->frame().size.height, bar->frame().size.height);
    // Another observation of the bar's frame (another context) leaves the fade alone.
    const GFRect before = fade->frame();
    // Calls the observer method through the runtime with the same key path, "frame", but a null
    // context and the fade itself as the object. The key path alone must not be enough to make the
    // delegate act.
    obSend<void>(delegate.get(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"), std::string("frame"),
                 static_cast<OBObject*>(fade), OBDictionary{}, static_cast<void*>(nullptr));
    EXPECT_EQ(fade->frame(), before);
}

TEST_F(FLAppDelegateLifeCycleTest, AMemoryWarningEmptiesTheWebCache) {
    // An application with its delegate set is enough for the warning to arrive, so the full launch
    // is left out.
    app = FLApplication::make();
    delegate = FLAppDelegate::make();
    app->setDelegate(delegate.get());
    Ref<OBURL> url = OBURL::URLWithString("folians://book/page.xhtml");
    OBURLCache* cache = OBURLCache::sharedURLCache();
    cache->storeCachedResponse_forRequest({OBURLResponse::make(url, std::string("application/xhtml+xml"), 4, std::nullopt),
                                           OBData::fromString("page")},
                                          OBURLRequest::requestWithURL(url).get());
    // Without something in memory beforehand, the emptiness checked at the end would prove
    // nothing.
    ASSERT_GT(cache->currentMemoryUsage(), 0u);
    app->deliverMemoryWarning();
    // Waits for the cache to empty, as the clearing needn't be finished when the delivery returns.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return cache->currentMemoryUsage() == 0; }));
}
