/*
 * Checks the manager in both directions: publishing the activity of a book being read, and opening
 * the book of an activity handed back. The first fixture imports books A and B and looks at the
 * app's current activity; the second sets up an application whose delegate supplies the
 * coordinator, transactions and presenter, and looks at the launch hold and the navigation stack.
 * Both use the one shared manager, so each tear-down clears the state its tests leave there.
 * Publishing and releasing a hold can finish after the call returns, so the tests pump the queues,
 * or step the clock, before checking those results.
 */
#include "app/shell/activity/FLUserActivityManager.h"

#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLPresentingTesting.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/BCTransactionQueue.h"
#include "platform/ui/UXApplicationDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXUserActivity.h"

#include <gtest/gtest.h>

// The book flow and its stand-in presenter stack build after this folder: this program registers them itself
// (the book flow's progress lines and openings are found by name).
void obRegisterLibrary_app_shell_presenting(OBRegistry&);
void obRegisterLibrary_app_shell_presenting_navigation(OBRegistry&);

namespace {

// GoogleTest runs a registered environment's SetUp before the first test and owns the object, so
// both folders' classes can already be found by name when a fixture starts.
struct LaterFolders : ::testing::Environment {
    void SetUp() override {
        obRegisterLibrary_app_shell_presenting(OBRegistry::shared());
        obRegisterLibrary_app_shell_presenting_navigation(OBRegistry::shared());
    }
};
::testing::Environment* const laterFolders = ::testing::AddGlobalTestEnvironment(new LaterFolders);

class FLUserActivityManagerTest : public UXToolkitTest {
protected:
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    FLUserActivityManager* manager = FLUserActivityManager::sharedInstance();

    // Waits twice after the import: for the reload's completion with the library idle, then for
    // the main-queue lookup to find B. The first wait alone says nothing about that lookup, whose
    // results the tests hand straight to the manager.
    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
        source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        source->add({source->record("A", "Book A"), source->record("B", "Book B")});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return asset("B") != nullptr; }));
    }
    // Stopping comes first so that a build still under way is dropped; the drain then runs out the
    // queued work while this library is still the default one.
    void TearDown() override {
        manager->stopReadingCurrentAsset();
        OBTestPump::drain();
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    // In a call such as startReadingAsset(asset("A").get()) the returned reference is a temporary:
    // it keeps the raw pointer valid until the statement ends, no longer.
    Ref<FLLibraryAsset> asset(const std::string& id) { return library->libraryAssetOnMainQueueWithAssetID(id); }
    // The asset identifier of the app's current activity, "-" with none.
    static std::string currentBook() {
        // Asks the system's side, not the manager, so an activity that is kept but resigned reads
        // as "-".
        UXUserActivity* activity = UXUserActivity::current();
        return activity ? activity->userInfo()["assetID"].string() : "-";
    }
};

}  // namespace

TEST_F(FLUserActivityManagerTest, TheBookBeingReadIsTheCurrentReadingActivity) {
    manager->startReadingAsset(asset("A").get());
    ASSERT_TRUE(OBTestPump::runUntil([] { return currentBook() == "A"; }));
    // Kept for comparison after the background round trips: the same object must come back, not a
    // newly built one. The manager's reference keeps it alive until the stop, after which the
    // pointer is not used.
    UXUserActivity* activity = manager->currentActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityType(), kContinuationActivityReadBookType);
    EXPECT_EQ(activity->title(), "Book A");
    EXPECT_EQ(activity->requiredUserInfoKeys(), std::set<std::string>{"assetID"});
    EXPECT_FALSE(activity->isEligibleForHandoff());
    EXPECT_TRUE(activity->isEligibleForSearch());
    EXPECT_TRUE(activity->isEligibleForPublicIndexing());
    ASSERT_TRUE(activity->contentAttributeSet());
    EXPECT_EQ(activity->contentAttributeSet()->title(), "Book A");

    // The background resigns the activity but keeps it for the return, whether the app's notifications or
    // its delegate say so.
    manager->didEnterBackground();
    EXPECT_EQ(currentBook(), "-");
    manager->willEnterForeground();
    EXPECT_EQ(currentBook(), "A");
    // Nothing is pumped between the post and the check, so the manager has to resign the activity
    // before the post returns.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidEnterBackgroundNotification, nullptr);
    EXPECT_EQ(currentBook(), "-");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillEnterForegroundNotification, nullptr);
    EXPECT_EQ(currentBook(), "A");
    EXPECT_EQ(manager->currentActivity(), activity);

    manager->stopReadingCurrentAsset();
    EXPECT_EQ(currentBook(), "-");
    EXPECT_FALSE(manager->currentActivity());
}

TEST_F(FLUserActivityManagerTest, OnlyTheNewestRequestPublishes) {
    // A then B at once: A's activity, however late it is built, never becomes current.
    manager->startReadingAsset(asset("A").get());
    manager->startReadingAsset(asset("B").get());
    // Gives A's build its chance to finish too; checking as soon as B showed up would miss an A
    // arriving after it.
    OBTestPump::drain();
    EXPECT_EQ(currentBook(), "B");

    // A stop before the build ends leaves nothing current.
    manager->startReadingAsset(asset("A").get());
    // B is still current and A is only being built, so the stop has to clear the one and make the
    // other's late result count for nothing.
    manager->stopReadingCurrentAsset();
    OBTestPump::drain();
    EXPECT_EQ(currentBook(), "-");
    EXPECT_FALSE(manager->currentActivity());
}

TEST_F(FLUserActivityManagerTest, AnAssetWithoutIdentifierClearsAndAVanishedOneIsReported) {
    manager->startReadingAsset(asset("A").get());
    OBTestPump::drain();
    ASSERT_EQ(currentBook(), "A");
    manager->startReadingAsset(nullptr);
    EXPECT_EQ(currentBook(), "-");

    // A book gone from the store by the time the activity is built (the caller's object is of a context
    // that never heard of the removal): reported, nothing published.
    manager->startReadingAsset(asset("B").get());
    // Makes B current, so the last check can tell an activity left alone from one that was
    // cleared.
    OBTestPump::drain();
    // Declared before the asset and so destroyed after it: the context stays alive for as long as
    // the object taken from it.
    Ref<OBManagedObjectContext> stale;
    Ref<FLLibraryAsset> b;
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        stale = Ref<OBManagedObjectContext>(context);
        b = library->libraryAssetWithAssetID_inManagedObjectContext("B", context);
    });
    ASSERT_TRUE(b);
    {
        // The records change under the source's own mutex, and the braces give it back before the
        // reload is asked for.
        std::lock_guard<std::mutex> hold(source->mutex);
        source->records.clear();
    }
    bool done = false;
    library->reloadDataSource_completion(source.get(), [&] { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing() && !asset("B"); }));
    OBAssertionCapture capture;
    manager->startReadingAsset(b.get());
    OBTestPump::drain();
    EXPECT_TRUE(capture.contains("invalid nil value for 'libraryAsset'"));
    EXPECT_EQ(currentBook(), "B") << "the activity before stays";
}

// --- Continuation ---------------------------------------------------------------------------------------------

namespace {

// What the application delegate gives the manager (it builds after this folder): the launch coordinator,
// the show-asset transaction and the book presenter, here the real ones over the presenting tests' library.
struct TContinuingDelegate : OBObject, UXApplicationDelegate {
    Ref<FLAppLaunchCoordinator> coordinator = FLAppLaunchCoordinator::make();
    Ref<BCTransactionQueue> transactions = BCTransactionQueue::newWithOptions_queue(1, obDispatchGetMainQueue());
    Ref<OBObject> presenter;
    Ref<OBObject> appLaunchCoordinator() { return coordinator; }
    Ref<BCTransaction> newShowAssetTransaction() { return transactions->newTransactionWithName_info("showAsset", OBValue()); }
    Ref<OBObject> bookPresenter() { return presenter; }
    static void obRegister(OBRegistry& r) {
        // The manager asks the delegate for these by name, so the compiler does not notice when a
        // string here no longer matches.
        r.def<TContinuingDelegate, OBObject>("TContinuingDelegate")
            .adopts("UXApplicationDelegate")
            .exposed("appLaunchCoordinator", &TContinuingDelegate::appLaunchCoordinator)
            .exposed("newShowAssetTransaction", &TContinuingDelegate::newShowAssetTransaction)
            .exposed("bookPresenter", &TContinuingDelegate::bookPresenter);
    }
};

class FLUserActivityManagerContinueTest : public presentingtest::PresentingTest {
protected:
    FLUserActivityManager* manager = FLUserActivityManager::sharedInstance();
    Ref<UXApplication> app = UXApplication::make();
    Ref<TContinuingDelegate> delegate;

    void SetUp() override {
        PresentingTest::SetUp();
        // SetUp runs for each test while the registry is shared by the whole program; the static's
        // initialiser registers the class once, ahead of the first make below.
        static const bool registered = (TContinuingDelegate::obRegister(OBRegistry::shared()), true);
        (void)registered;
        delegate = make<TContinuingDelegate>();
        app->setDelegate(delegate.get());
        app->launchWithOptions({});
        showPresenterWithFlow();
        // The flow waits on the same coordinator the delegate hands out, so one signal in a test
        // moves both the manager's hold and the opening of the book.
        flow->setLaunchCoordinator(delegate->coordinator.get());
        delegate->presenter = flow;
        addBook("A", writeBook("A.epub", "Book A"));
    }
    // The manager outlives the test, so a hold left in it would carry over into the next one.
    void TearDown() override {
        manager->setHoldAtLaunchScreenAssertion(nullptr);
        app = nullptr;
        PresentingTest::TearDown();
    }
    FLAppLaunchCoordinator* launch() const { return delegate->coordinator.get(); }
    bool launchingSatisfied() const { return launch()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionLaunching); }
    // Every condition signalled: the app has launched.
    void launched() {
        for (uint64_t c = 0; c <= FLAppLaunchConditionLaunched; ++c) launch()->signalConditionSatisfied(c);
        OBTestPump::drain();
    }
    static Ref<UXUserActivity> activity(std::string_view type, OBDictionary userInfo) {
        Ref<UXUserActivity> a = UXUserActivity::initWithActivityType(std::string(type));
        a->setUserInfo(std::move(userInfo));
        return a;
    }
    std::vector<std::string> openBooks() const {
        std::vector<std::string> ids;
        for (const Ref<UXViewController>& c : presenter->navigationStack()->viewControllers())
            if (auto* p = dynamic_cast<FLAssetPresentingViewController*>(c.get())) ids.push_back(p->assetPresenterAssetID());
        return ids;
    }
};

}  // namespace

TEST_F(FLUserActivityManagerContinueTest, AnAnnouncedContinuationHoldsTheLaunchScreenAtMostTwoSeconds) {
    // Another type, or none: NO, and the launch is not held.
    for (const std::optional<std::string>& type : {std::optional<std::string>("com.example.other"), std::optional<std::string>()}) {
        EXPECT_FALSE(manager->willContinueActivityWithType(type));
        EXPECT_FALSE(manager->holdAtLaunchScreenAssertion());
    }
    // The reading type and the search index's item type hold condition 1 until 2 s have passed, and no longer.
    for (std::string_view type : {kContinuationActivityReadBookType, UXSearchableItemActionType}) {
        SCOPED_TRACE(std::string(type));
        // A condition already satisfied in the round before could not show a new hold, so each
        // type gets a delegate with its own coordinator. The helpers read through `delegate`,
        // hence both it and the app are switched.
        Ref<TContinuingDelegate> fresh = make<TContinuingDelegate>();
        delegate = fresh;
        app->setDelegate(fresh.get());
        EXPECT_TRUE(manager->willContinueActivityWithType(std::string(type)));
        EXPECT_TRUE(manager->holdAtLaunchScreenAssertion());
        // Signalled while held: from here on, only the hold keeps the condition unsatisfied.
        launch()->signalConditionSatisfied(FLAppLaunchConditionLaunching);
        OBTestPump::drain();
        EXPECT_FALSE(launchingSatisfied());
        // Steps to 1.9 s and then to 2.1 s, one on each side of the 2 s limit. After the second
        // step the test waits for the condition, as the time-out runs on a global queue.
        OBClock::shared().advance(FLUserActivityManager::kLaunchHoldLimit - 0.1);
        OBTestPump::drain();
        EXPECT_FALSE(launchingSatisfied());
        OBClock::shared().advance(0.2);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return launchingSatisfied(); }, 30));
        EXPECT_FALSE(manager->holdAtLaunchScreenAssertion());
    }
}

TEST_F(FLUserActivityManagerContinueTest, UserInfoThatNamesNoLibraryBookOpensNothing) {
    // 1025 bytes, one past the limit.
    const std::string longID(FLUserActivityManager::kMaximumAssetIDLength + 1, 'A');
    struct Case {
        const char* name;
        std::string type;
        OBDictionary userInfo;
        bool releasesAtOnce;  // a book that is not there waits for the time-out
    };
    const std::string reading(kContinuationActivityReadBookType), item(UXSearchableItemActionType);
    // Several refused rows carry "A", a book that does exist, so the refusal has to come from the
    // type, the key or the kind of value and not from a failed lookup. The NUL row passes its
    // length of 3 because a plain literal would end at the NUL and become the valid key "A".
    const Case cases[] = {
        {"another type", "com.example.other", {{"assetID", OBValue("A")}}, true},
        {"no identifier", reading, {}, true},
        {"a number", reading, {{"assetID", OBValue(int64_t(7))}}, true},
        {"a list", reading, {{"assetID", OBValue(OBArray{OBValue("A")})}}, true},
        {"empty", reading, {{"assetID", OBValue("")}}, true},
        {"too long", reading, {{"assetID", OBValue(longID)}}, true},
        {"a NUL inside", reading, {{"assetID", OBValue(std::string("A\0B", 3))}}, true},
        {"the item's key of the other type", item, {{"assetID", OBValue("A")}}, true},
        {"not in the library", reading, {{"assetID", OBValue("Z")}}, false},
        {"an item not in the library", item, {{std::string(UXSearchableItemActivityIdentifier), OBValue("Z")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Announced with the reading type in each case, even where the activity is of another
        // type: an unknown type takes no hold, and then there would be no release to observe.
        ASSERT_TRUE(manager->willContinueActivityWithType(std::string(kContinuationActivityReadBookType)));
        ASSERT_TRUE(manager->holdAtLaunchScreenAssertion());
        EXPECT_FALSE(manager->continueActivity(activity(c.type, c.userInfo).get()));
        // Unusable info ends the hold within the call. A usable key without a book leaves it to
        // the time-out, so the next line drops it by hand for the following case.
        EXPECT_EQ(manager->holdAtLaunchScreenAssertion() == nullptr, c.releasesAtOnce);
        manager->setHoldAtLaunchScreenAssertion(nullptr);
    }
    EXPECT_FALSE(manager->continueActivity(nullptr));
    // An opening started by mistake gets a second to reach the stack before the check.
    OBTestPump::runFor(1);
    EXPECT_TRUE(openBooks().empty());
}

TEST_F(FLUserActivityManagerContinueTest, TheReadingActivityAndTheSearchItemOpenTheirBook) {
    launched();
    for (const auto& [type, key] : {std::pair{kContinuationActivityReadBookType, kContinuationActivityAssetIDKey},
                                    std::pair{UXSearchableItemActionType, UXSearchableItemActivityIdentifier}}) {
        SCOPED_TRACE(std::string(type));
        ASSERT_TRUE(manager->willContinueActivityWithType(std::string(type)));
        EXPECT_TRUE(manager->continueActivity(activity(type, {{std::string(key), OBValue("A")}}).get()));
        // Once launched, the hold goes as soon as the presenter answered.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !manager->holdAtLaunchScreenAssertion(); }, 30));
        // Polls for at most 100 × 0.05 = 5 s. In the second round A is already on the stack, as
        // nothing here closes it, so the loop ends at once and the check asks for a single A.
        for (int i = 0; i < 100 && openBooks().empty(); ++i) OBTestPump::runFor(0.05);
        EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});
    }
}

TEST_F(FLUserActivityManagerContinueTest, WhileTheAppLaunchesTheHoldGoesASecondAfterTheBookIsOnItsWay) {
    ASSERT_TRUE(manager->willContinueActivityWithType(std::string(kContinuationActivityReadBookType)));
    EXPECT_TRUE(manager->continueActivity(activity(kContinuationActivityReadBookType, {{"assetID", OBValue("A")}}).get()));
    // Half a second is under both the 1 s delay and the 2 s limit, so a hold gone by now would not
    // have waited for the launch.
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(manager->holdAtLaunchScreenAssertion()) << "the book flow waits for the launch, and so does the hold";
    // The launch goes on: the presenter answers once the book is on its way, and the hold goes a second later.
    launched();
    const double launchedAt = OBClock::shared().now();
    // Polls for at most 400 × 0.05 = 20 s. The delay is then checked as a lower bound, since the
    // flow's own work and the step size add time.
    for (int i = 0; i < 400 && manager->holdAtLaunchScreenAssertion(); ++i) OBTestPump::runFor(0.05);
    EXPECT_FALSE(manager->holdAtLaunchScreenAssertion());
    EXPECT_GE(OBClock::shared().now() - launchedAt, FLUserActivityManager::kLaunchingReleaseDelay);
    EXPECT_EQ(openBooks(), std::vector<std::string>{"A"});
}
