/*
 * Drives the application delegate through whole launches and through single pieces of it: the data
 * source list, the show-asset transaction, the initial fetch signal, the book format lookup and
 * the navigation animation. Test doubles for the classes that the launch finds by name are
 * registered before the first test. The launch tests then pump the main queue until the
 * coordinator reports a condition, and advance the shared clock where a time limit has to pass.
 * The delegate, application and default library are process-wide or shared with the toolkit, so
 * the fixture takes them down in a fixed order.
 */
#include "app/shell/root/FLAppDelegate.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/reader/epub/FLReaderLaunchServices.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLBookProgressController.h"
#include "app/shell/root/FLAppDelegateDataSources.h"
#include "app/shell/root/FLAppDelegateTesting.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// One data source reduced to what the order test compares.
struct Row {
    std::string identifier;
    int64_t rank;
};

// An object that is not a data source still gets a row, with rank -1, so the later rows keep their
// positions and the mismatch is reported at its own index.
std::vector<Row> rowsOf(const std::vector<Ref<OBObject>>& sources) {
    std::vector<Row> rows;
    for (const auto& source : sources) {
        auto* protocol = dynamic_cast<FLLibraryDataSourceProtocol*>(source.get());
        rows.push_back(protocol ? Row{protocol->identifier(), protocol->rank()} : Row{"not a source", -1});
    }
    return rows;
}

// A stand-in for the warm-up of the players, built later, which the launch finds by name.
struct TWarmUps {
    // Shared by the whole process, since the warm-up is a class method with no instance to record
    // into. A test that counts calls must clear it first.
    static inline std::vector<std::string> calls;
};
// Only records that it was called, which lets a test check both the number and the order of the
// warm-ups.
struct TPlayableContentManager : OBObject {
    static void preWarm() { TWarmUps::calls.push_back("preWarm"); }
};

// The textbook reader, found by its provider's class name.
using appdelegatetest::TTextbookPlugin;
struct TTextbookPluginProvider : OBObject {
    static Ref<OBObject> sharedPlugin() {
        // Made once and kept for the process, so the registry and the test hold the same object
        // and can be compared by identity.
        static const Ref<OBObject> plugin = TTextbookPlugin::make("textbookdouble");
        return plugin;
    }
};

// Registers the doubles under the class names the launch looks up, which differ from their C++
// names. The static guard keeps a second call, as when the tests are repeated in one process, from
// defining the classes again.
void registerWarmUps() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TTextbookPluginProvider, OBObject>("HXOrivanePubAssetPluginProvider")
            .classMethod("sharedPlugin", &TTextbookPluginProvider::sharedPlugin);
        r.def<TPlayableContentManager, OBObject>("FLPlayableContentManager").classMethod("preWarm", &TPlayableContentManager::preWarm);
        return true;
    }();
    (void)once;
}

// Before any launch: the launch registers the readers once per process.
struct WarmUpDoubles : ::testing::Environment {
    // An environment is set up after main has started and before the first test, so the
    // registration does not depend on the order in which static objects are built.
    void SetUp() override { registerWarmUps(); }
};
::testing::Environment* const warmUpDoubles = ::testing::AddGlobalTestEnvironment(new WarmUpDoubles);

// Tests that need a full launch call launch(); others make only a delegate, or none at all.
// Whatever is stored in the delegate member is cleaned up afterwards.
class FLAppDelegateTest : public UXToolkitTest {
protected:
    // The delegate follows system-wide notices once the library is ready: kept inside the test.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    // The clean-up comes first, while the application still exists, because it also drops calls
    // waiting on the application. The test for null covers tests that never made a delegate.
    void TearDown() override {
        if (delegate) delegate->_cleanup();
        app = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        UXToolkitTest::TearDown();
    }
    // The launch as the application main runs it, with the application shared.
    void launch(OBDictionary options = {}) {
        app = FLApplication::make();
        // Held by the fixture as well, because the application is handed only a plain pointer.
        delegate = FLAppDelegate::make();
        app->setDelegate(delegate.get());
        app->launchWithOptions(std::move(options));
    }
    // Follows the delegate without a check, so it may be used only once a test has made one.
    FLAppLaunchCoordinator* coordinator() const { return delegate->appLaunchCoordinator(); }
    bool satisfied(uint64_t condition) const { return coordinator()->appLaunchCoordinatorIsConditionSatisfied(condition); }

    Ref<FLApplication> app;
    Ref<FLAppDelegate> delegate;
};

}  // namespace

TEST_F(FLAppDelegateTest, SeventeenSourcesGoToTheLibraryRankedInItsOrder) {
    FLAppDelegateDataSources sources(nullptr, VXUbiquityStatusMonitor::make(),
                                     VXUbiquityStatusMonitor::makeForContainer("iCloud.test.course"));
    // The position in the list is independent of the rank: the first three entries have ranks 385,
    // 405 and 220. Both are therefore checked, and a new source needs a row at its exact place.
    const std::vector<Row> expected = {
        {std::string(kFLLibraryDataSourceUbiquityIdentifier), 385},
        {std::string(kFLLibraryDataSourceMelodexUIdentifier), 405},
        {std::string(kFLLibraryDataSourceYFAssetIdentifier), 220},
        {std::string(kFLLibraryDataSourcePlistProofingIdentifier), 280},
        {std::string(kFLLibraryDataSourceProofingIdentifier), 230},
        {std::string(kFLLibraryDataSourceSeriesIdentifier), 400},
        {std::string(kFLLibraryDataSourceTolanoPurchasesIdentifier), 380},
        {std::string(kFLLibraryDataSourceTolanoPreordersIdentifier), 395},
        {std::string(kFLLibraryDataSourcePlistSyncedIdentifier), 270},
        {std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier), 260},
        {std::string(kFLLibraryDataSourcePlistManagedBooksIdentifier), 250},
        {std::string(kFLLibraryDataSourceMediaLibraryIdentifier), 240},
        {std::string(kFLLibraryDataSourceVSDownloadIdentifier), 210},
        {std::string(kFLLibraryDataSourcePlistImportingIdentifier), 200},
        {std::string(kFLLibraryDataSourcePlistSampleIdentifier), 390},
        {std::string(kFLLibraryDataSourcePlistStashedSampleIdentifier), 392},
        {"com.orivane.folians.datasource.performance", 398},
    };
    const std::vector<Row> rows = rowsOf(sources.orderedSources());
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(rows.size(), expected.size());
    std::set<int64_t> ranks;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].identifier, expected[i].identifier) << "source " << i + 1;
        EXPECT_EQ(rows[i].rank, expected[i].rank) << rows[i].identifier;
        ranks.insert(rows[i].rank);
    }
    // The set drops duplicates: if two of the 17 sources had rank 390, it would hold 16 values.
    EXPECT_EQ(ranks.size(), rows.size()) << "two sources share a rank";
}

TEST_F(FLAppDelegateTest, LaunchBuildsTheLibraryAndWindowAndReachesLaunched) {
    // Earlier launches in the same process may have recorded calls, and the count below expects
    // exactly one.
    TWarmUps::calls.clear();
    launch(OBDictionary{{"probe", OBValue("kept")}});
    // The initialiser's hold on condition 1 is let go only on the main queue's next turn.
    EXPECT_FALSE(satisfied(FLAppLaunchConditionLaunching));
    EXPECT_EQ(delegate->launchOptions().find("probe")->stringValue(), "kept");
    EXPECT_TRUE(delegate->isLaunching());
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(UXWindow::keyWindow(), delegate->window());
    Ref<FLLibrary> library = delegate->mainLibrary();
    ASSERT_TRUE(library);
    EXPECT_EQ(FLLibrary::defaultLibrary(), library);
    // The same 17 as in the order test; adding or removing a source changes both.
    EXPECT_EQ(library->dataSources().size(), 17u);
    EXPECT_TRUE(FLReaderLaunchServices::isRunning());
    ASSERT_TRUE(delegate->startupQueue());
    EXPECT_EQ(delegate->startupQueue()->maxConcurrentOperationCount(), 1);
    ASSERT_TRUE(delegate->initialUserTransaction());

    // The start-up queue hands over to the post-upgrade start; the launch's book transaction holds
    // condition 3 until its 5 s are up, and then the app has launched.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return satisfied(FLAppLaunchConditionMainScreenShown); }, 60));
    EXPECT_TRUE(satisfied(FLAppLaunchConditionInitialFetchInitiated));
    // The delegate has already let go of the transaction here, yet the launched condition stays
    // open further down until the clock passes the hold limit.
    EXPECT_FALSE(delegate->initialUserTransaction());
    // The library is ready: what the program has of the warm-ups ran once, in order.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return TWarmUps::calls.size() == 1; }, 30));
    EXPECT_EQ(TWarmUps::calls, (std::vector<std::string>{"preWarm"}));
    // Reading progress reads the delegate's annotation store.
    ASSERT_TRUE(FLBookProgressController::sharedController());
    EXPECT_EQ(FLBookProgressController::sharedController()->annotationProvider().get(), delegate->sharedAnnotationProvider());
    // The library's purchases ask the delegate about the store account.
    EXPECT_EQ(FLLibraryAssetStatusController::sharedController()->storeDelegate().get(), static_cast<OBObject*>(delegate.get()));
    // Checked before the clock moves, to show that it is the hold limit and not the main screen
    // that completes the launch.
    EXPECT_FALSE(satisfied(FLAppLaunchConditionLaunched));
    OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return satisfied(FLAppLaunchConditionLaunched); }, 30));

    // The textbook reader the program has is registered, with the annotation provider.
    Ref<OBObject> textbook = DXPluginRegistry::sharedInstance()->pluginForExtension("textbookdouble");
    ASSERT_EQ(textbook, TTextbookPluginProvider::sharedPlugin());
    // The static cast relies on the assertion just above, which proved that this is the provider's
    // own double.
    EXPECT_EQ(static_cast<TTextbookPlugin*>(textbook.get())->provider.get(), static_cast<OBObject*>(delegate->sharedAnnotationProvider()));

    // A call asked of the application for later is dropped by the clean-up.
    const size_t pendingBefore = obPendingPerformRequestCount();
    // Nothing pumps the queue between this request and the last count, so the request cannot have
    // run; if it is gone, it was cancelled. The count is compared with the one taken before
    // because other requests may be waiting.
    obPerformSelectorAfterDelay(app.get(), obSel("description"), OBValue(), 60);
    ASSERT_EQ(obPendingPerformRequestCount(), pendingBefore + 1);
    // TearDown calls _cleanup() again on this delegate, so it has to stand being run twice.
    delegate->_cleanup();
    EXPECT_EQ(obPendingPerformRequestCount(), pendingBefore) << "the application's delayed call went with the clean-up";
    EXPECT_FALSE(FLReaderLaunchServices::isRunning());
    EXPECT_EQ(delegate->sharedAnnotationProvider(), nullptr);
}

TEST_F(FLAppDelegateTest, AStepThatFailsIsLoggedAndTheLaunchGoesOn) {
    // A file where the desktop-sync lock's folder belongs: the folder cannot be made.
    const fs::path lockFolder = fs::path(OBDeviceRoot::hostPath(VXLockFile::MelodexSyncLockFilePath())).parent_path();
    // Only the parent is created, so that the next line can put a plain file under the folder's
    // own name. The temporary stream closes at the end of its statement, and the file is there
    // before the launch.
    fs::create_directories(lockFolder.parent_path());
    std::ofstream(lockFolder) << "in the way";
    // Must exist before launch() to catch what the launch logs.
    OBLogCapture log;
    launch();
    EXPECT_TRUE(log.contains("The desktop-sync folder")) << "the folder's error is logged";
    EXPECT_TRUE(delegate->mainLibrary());
    EXPECT_TRUE(delegate->startupQueue());
    // Getting as far as the main screen shows that the failed step did not stop the steps after
    // it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return satisfied(FLAppLaunchConditionMainScreenShown); }, 60));
}

TEST_F(FLAppDelegateTest, ShowAssetTransactionHoldsConditionThreeAtMostFiveSeconds) {
    delegate = FLAppDelegate::make();
    // Hides the fixture's launch() inside this test, which needs only the delegate's coordinator
    // and no launch.
    FLAppLaunchCoordinator* launch = coordinator();
    // Ended by its transaction.
    Ref<BCTransaction> ended = delegate->newShowAssetTransaction();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->name(), "showAsset");
    // The signal alone is not enough while the transaction holds the condition: it is satisfied
    // only after both the signal and the release. Draining before the check gives a wrong early
    // release the chance to show.
    launch->signalConditionSatisfied(FLAppLaunchConditionRequestedBookOnItsWay);
    OBTestPump::drain();
    EXPECT_FALSE(satisfied(FLAppLaunchConditionRequestedBookOnItsWay));
    ended->complete();
    OBTestPump::drain();
    EXPECT_TRUE(satisfied(FLAppLaunchConditionRequestedBookOnItsWay));

    // Never ended: released after 5 s, not before.
    Ref<FLAppDelegate> second = FLAppDelegate::make();
    // From here coordinator() and satisfied() refer to the second delegate, whose condition has
    // not been signalled yet. The first one's is already satisfied and could not show a hold.
    delegate = second;
    Ref<BCTransaction> forgotten = delegate->newShowAssetTransaction();
    coordinator()->signalConditionSatisfied(FLAppLaunchConditionRequestedBookOnItsWay);
    // With the limit at 5 s the clock stands at 4.9 s here, where the hold must still be on, and
    // at 5.1 s after the next step, where it must be gone.
    OBClock::shared().advance(FLAppDelegate::kShowAssetHoldLimit - 0.1);
    EXPECT_FALSE(satisfied(FLAppLaunchConditionRequestedBookOnItsWay));
    OBClock::shared().advance(0.2);
    OBTestPump::drain();
    EXPECT_TRUE(satisfied(FLAppLaunchConditionRequestedBookOnItsWay));
}

TEST_F(FLAppDelegateTest, InitialFetchSignalsConditionZeroOnTheMainQueue) {
    delegate = FLAppDelegate::make();
    // The signal is queued and not given on the spot: the condition is still open right after the
    // call and satisfied once the main queue has been drained.
    delegate->initialDataSourceFetchInitiated();
    EXPECT_FALSE(satisfied(FLAppLaunchConditionInitialFetchInitiated));
    OBTestPump::drain();
    EXPECT_TRUE(satisfied(FLAppLaunchConditionInitialFetchInitiated));
}

TEST(FLAppDelegateFormats, OnlyTheAppsOwnExtensionIsItsBookFormat) {
    // Letter case does not matter but the whole extension must match, so "foliansx" gives -1 like
    // a foreign, empty or absent one.
    const std::pair<std::optional<std::string_view>, int64_t> cases[] = {
        {"folians", 3}, {"FOLIANS", 3}, {"FoLiAnS", 3}, {"epub", -1}, {"", -1}, {std::nullopt, -1}, {"foliansx", -1}};
    for (const auto& [extension, format] : cases)
        EXPECT_EQ(FLBookFormatByExtension(extension), format) << (extension ? std::string(*extension) : "none");
}

TEST(FLAppDelegateFormats, NavigationCrossFadesForEveryOperation) {
    OBManualClockScope clock;
    Ref<FLAppDelegate> delegate = FLAppDelegate::make();
    for (auto op : {UXNavigationControllerOperationPush, UXNavigationControllerOperationPop})
        EXPECT_TRUE(delegate->navigationController_animationControllerForOperation_fromViewController_toViewController(
            nullptr, op, nullptr, nullptr));
    // Making the delegate leaves work for the main queue's next turn; it is run here, while the
    // manual clock is still in place.
    OBTestPump::drain();
}
