// The delegate's sync hooks, the course-material sidecar and its watcher, the migrated books and the
// registration of the reader plug-ins, each over real files of a temporary device root.
#include "app/library/cloudsync/FLCloudSyncProcessor.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "app/library/services/FLDatabaseBackupFileManager.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/registry/DXAggregationPlugin.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLAppDelegateTesting.h"
#include "app/shell/root/FLApplication.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBackgroundTaskManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Textbook providers the registration may find: a good one, one without a plug-in, one whose
// plug-in is no reader.
struct TGoodProvider : OBObject {
    // The same plug-in is returned on each call. It goes by the extension "synctextbook", which
    // the registration test looks up afterwards.
    static Ref<OBObject> sharedPlugin() {
        static const Ref<OBObject> plugin = appdelegatetest::TTextbookPlugin::make("synctextbook");
        return plugin;
    }
};
// Answers the selector but gives null, which reaches the null check on the plug-in rather than the
// one on the class.
struct TNilProvider : OBObject {
    static Ref<OBObject> sharedPlugin() { return nullptr; }
};
// Gives a real object that does not adopt the reader protocol, so the protocol check alone has to
// turn it away.
struct TNotAReaderProvider : OBObject {
    static Ref<OBObject> sharedPlugin() { return adopt(new TNotAReaderProvider()); }
};

// The names go into the shared registry, which outlives a single test, so the static limits the
// definitions to once per process.
void registerProviders() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TGoodProvider, OBObject>("TSyncGoodTextbookProvider").classMethod("sharedPlugin", &TGoodProvider::sharedPlugin);
        r.def<TNilProvider, OBObject>("TSyncNilTextbookProvider").classMethod("sharedPlugin", &TNilProvider::sharedPlugin);
        r.def<TNotAReaderProvider, OBObject>("TSyncNotAReaderTextbookProvider")
            .classMethod("sharedPlugin", &TNotAReaderProvider::sharedPlugin);
        return true;
    }();
    (void)once;
}

// The main bundle as the book app's, for as long as it lives.
struct AsFolians {
    // A member's initialiser runs before the constructor's body, so this holds the old main bundle
    // by the time the body replaces it.
    Ref<OBBundle> previous = OBBundle::mainBundle();
    explicit AsFolians(const std::string& folder) {
        fs::create_directories(folder);
        // The property list has to be on disk before the bundle is opened from the folder, since
        // the bundle's identifier comes from it.
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"OBBundleIdentifier", "com.orivane.Folians"}}), folder + "/Info.plist", OBPropertyListXMLFormat_v1_0,
            nullptr);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    // Puts the old bundle back even when a failed assertion leaves the test early, so later tests
    // do not run as the book app.
    ~AsFolians() { OBBundle::setMainBundle(previous); }
};

class FLAppDelegateSyncHooks : public appdelegatetest::LaunchingDelegateTest {
protected:
    // Hides the base launch and adds a wait of up to 60 seconds for the main screen. A failed
    // assertion leaves this function, not the test that called it.
    void launch() {
        LaunchingDelegateTest::launch();
        ASSERT_TRUE(OBTestPump::runUntil(
            [&] { return delegate->appLaunchCoordinator()->appLaunchCoordinatorIsConditionSatisfied(FLAppLaunchConditionMainScreenShown); },
            60));
    }
    // The number of background tasks begun since the last call (task identifiers are handed out in order).
    uint64_t tasksBegunSince(uint64_t& mark) {
        OBBackgroundTaskManager* tasks = OBBackgroundTaskManager::shared();
        // The probe is begun just to learn the next identifier, and is ended at once so that it
        // does not count as open.
        const uint64_t probe = tasks->beginBackgroundTaskWithExpirationHandler(nullptr);
        tasks->endBackgroundTask(probe);
        // With the last mark at 5 and two tasks begun since, these have 6 and 7 and the probe gets
        // 8: 8 - 5 - 1 = 2. A mark of 0 means a first call, which sets the mark and reports 0.
        const uint64_t begun = mark ? probe - mark - 1 : 0;
        mark = probe;
        return begun;
    }
};

}  // namespace

// Calls registerReaderPlugins directly, because setupDXAssetFactory works once per process and
// could not go through four providers.
TEST_F(FLAppDelegateSyncHooks, RegistrationWithTheTextbookProviderAbsentAndPresent) {
    registerProviders();
    struct Case {
        const char* provider;
        bool textbook;
    };
    // The rows follow the checks in textbookPlugin: no such class, a null plug-in, an object that
    // is no reader, and a usable plug-in.
    const Case cases[] = {{"TSyncNoSuchProvider", false},
                          {"TSyncNilTextbookProvider", false},
                          {"TSyncNotAReaderTextbookProvider", false},
                          {"TSyncGoodTextbookProvider", true}};
    delegate = FLAppDelegate::make();
    for (const Case& c : cases) {
        // A new registry for each row keeps the plug-ins of one case from answering in the next.
        Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
        // Cleared first, so that the format check at the end of the loop shows this registration
        // set the callback and not an earlier one.
        SetBookFormatByExtensionCB(nullptr);
        delegate->registerReaderPlugins(registry.get(), c.provider);
        EXPECT_TRUE(dynamic_cast<DXPDFPlugin*>(registry->pluginForExtension("pdf").get())) << c.provider;
        // The flowing reader first, the picture-book reader after it.
        auto* epub = dynamic_cast<DXAggregationPlugin*>(registry->pluginForExtension("epub").get());
        ASSERT_TRUE(epub) << c.provider;
        // Two plug-ins claim "epub", so the registry answers with an aggregate whose members stand
        // in order of registration. Swapping them in the delegate would fail the checks below.
        const std::vector<Ref<OBObject>> members = epub->plugins();
        ASSERT_EQ(members.size(), 2u);
        EXPECT_TRUE(dynamic_cast<DXEpubPlugin*>(members[0].get()));
        EXPECT_TRUE(dynamic_cast<DXEPubPictureBookPlugin*>(members[1].get()));
        // Audiobooks are found by the scheme of their URL, not by a file extension.
        Ref<OBURL> album = OBURL::URLWithString(DXAudiobookPlugin::urlScheme() + "://album/1");
        EXPECT_TRUE(dynamic_cast<DXAudiobookPlugin*>(registry->pluginForURL(album.get()).get())) << c.provider;
        EXPECT_EQ(registry->pluginForExtension("synctextbook") != nullptr, c.textbook) << c.provider;
        EXPECT_EQ(VXBookFormatByExtension("folians"), 3) << "the extension callback is set either way";
    }
}

TEST_F(FLAppDelegateSyncHooks, SidecarWatchedOnceMergedOnEachWriteNotOnDeletion) {
    // Must come before the sidecar's path is asked for: the path depends on which app the main
    // bundle says is running, and it is empty for the plain test program.
    AsFolians folians(root.path() + "/Folians.app");
    app = FLApplication::make();
    app->launchWithOptions({});  // the shared application, which begins the background tasks
    delegate = FLAppDelegate::make();
    const std::string sidecar = OBDeviceRoot::hostPath(FLDatabaseBackupFileManager::mergeSyncSidecarPath());
    ASSERT_FALSE(sidecar.empty());
    fs::create_directories(fs::path(sidecar).parent_path());
    // The key is the sidecar's file name with "-Timestamp" added. A merge stores a value under it,
    // which is how the test sees that one took place.
    const std::string timestampKey = fs::path(sidecar).filename().string() + "-Timestamp";
    // A value left from an earlier run would look like a finished merge.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(timestampKey);
    // Each version of the file comes by a rename, so the watcher sees one change.
    int version = 0;
    auto put = [&] {
        const std::string next = sidecar + ".next";
        OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Bookmark-Container-12202011", OBValue::dictionary({{"Generation", int64_t(++version)}})}}), next,
            OBPropertyListXMLFormat_v1_0, nullptr);
        // The file times are set apart by hand: the first version is stamped one hour ahead, the
        // second two, the third three. Versions written within the same moment still get different
        // timestamps.
        fs::last_write_time(next, fs::file_time_type::clock::now() + std::chrono::hours(version));
        fs::rename(next, sidecar);
    };
    auto merged = [&] { return OBUserDefaults::standardUserDefaults()->objectForKey(timestampKey); };
    const size_t openBefore = OBBackgroundTaskManager::shared()->openTaskCount();
    // A merge holds a background task until it completes, so a count back at its starting value
    // means that no merge is still running.
    auto settled = [&] { return OBBackgroundTaskManager::shared()->openTaskCount() == openBefore; };
    uint64_t mark = 0;
    // The first call just sets the mark; its result is 0 and is not needed.
    tasksBegunSince(mark);

    // The file is in place before the watch exists, so the first merge comes from the call itself
    // and not from a noticed change.
    put();
    delegate->mergeSyncSidecar();
    // Kept so that the second call can be shown to reuse the same watch and not replace it.
    Ref<OBObject> watch = delegate->sidecarWatch();
    ASSERT_TRUE(watch);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return merged().isString() && settled(); }, 20))
        << merged().description() << " open " << OBBackgroundTaskManager::shared()->openTaskCount() << " " << sidecar << " " << fs::exists(sidecar);
    delegate->mergeSyncSidecar();
    EXPECT_EQ(delegate->sidecarWatch(), watch) << "one watcher";
    ASSERT_TRUE(OBTestPump::runUntil(settled, 20));
    // One background task is begun per merge, so two direct calls make two. A third would mean
    // that the watcher had also reported the file already there.
    EXPECT_EQ(tasksBegunSince(mark), 2u) << "two merges";

    // A write merges again.
    const OBValue first = merged();
    put();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return merged().isString() && merged().string() != first.string() && settled(); }, 20));
    // No direct call was made since the last count, so this one task was started by the watcher.
    EXPECT_EQ(tasksBegunSince(mark), 1u);

    // A deletion merges nothing; the next file does.
    const OBValue second = merged();
    // The new file follows without a wait. If the deletion had started a merge as well, the count
    // below would be 2.
    fs::remove(sidecar);
    put();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return merged().isString() && merged().string() != second.string() && settled(); }, 20));
    EXPECT_EQ(tasksBegunSince(mark), 1u) << "the deletion started no merge";
}

// Runs without AsFolians, so the path is empty and mergeSyncSidecar returns before it makes a
// watch or begins a task.
TEST_F(FLAppDelegateSyncHooks, AProgramWithoutASisterAppWatchesAndMergesNothing) {
    app = FLApplication::make();
    app->launchWithOptions({});
    delegate = FLAppDelegate::make();
    ASSERT_TRUE(FLDatabaseBackupFileManager::mergeSyncSidecarPath().empty()) << "the test program is neither app";
    uint64_t mark = 0;
    tasksBegunSince(mark);
    delegate->mergeSyncSidecar();
    EXPECT_FALSE(delegate->sidecarWatch());
    EXPECT_EQ(tasksBegunSince(mark), 0u) << "no merge, so no background task left open";
}

TEST_F(FLAppDelegateSyncHooks, MigratedBooksAreImportedOnce) {
    launch();
    // The library-ready step imports them once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->migratedBooksQueue() != nullptr; }, 30));
    // A plain pointer is enough, as the delegate keeps the queue; comparing it later shows that
    // the queue was not replaced.
    OBOperationQueue* queue = delegate->migratedBooksQueue();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    EXPECT_EQ(queue->qualityOfService(), OBQualityOfServiceUtility);
    // First the launch's own import is allowed to finish, then the queue is stopped. An operation
    // added to a stopped queue stays in its count, so a count of 0 proves that none was added and
    // not that one ran quickly.
    queue->waitUntilAllOperationsAreFinished();
    queue->setSuspended(true);
    delegate->importMigratedBooks();
    EXPECT_EQ(delegate->migratedBooksQueue(), queue);
    EXPECT_EQ(queue->operationCount(), 0u) << "a second call queues nothing";
    queue->setSuspended(false);
}

TEST_F(FLAppDelegateSyncHooks, ProcessorHooks) {
    launch();
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    ASSERT_TRUE(library);
    // Only the annotation, collection and purchase-status nodes are run here.
    struct Case {
        const char* node;
        bool taken;
    };
    // The node names are written out here, so a changed constant in the delegate fails this test.
    const Case cases[] = {{"DXAnnotationCloudSyncNodeName_Annotations", true},
                          {"FLCloudSyncNodeName_Collections", true},
                          {"FLCloudSyncNodeName_TolanoStatus", true},
                          {"SomeOtherNode", false}};
    for (const Case& c : cases) {
        // The block runs on another queue and may outlast this turn of the loop if the wait fails,
        // so the flag is shared and atomic.
        auto ran = std::make_shared<std::atomic<bool>>(false);
        // The dispatch hook does not look at its processor, so null will do.
        EXPECT_EQ(delegate->processor_dispatchAsyncWithName_block(nullptr, c.node, [ran] { *ran = true; }), c.taken) << c.node;
        if (c.taken) EXPECT_TRUE(OBTestPump::runUntil([&] { return ran->load(); }, 20)) << c.node;
        else EXPECT_FALSE(ran->load()) << c.node;
    }
    // A finished fetch that leaves purchase-history status unpushed is followed by a push; a push never is.
    appdelegatetest::SyncRequests sync;
    struct Finish {
        int32_t type;
        bool dirty;
        std::vector<std::string> asked;
    };
    // Of the four pairs of type and status, just type 1 with a dirty status asks for a "set". Type
    // 2 with a dirty status is the row that would show a push starting another.
    const Finish finishes[] = {{1, true, {"set"}}, {2, true, {}}, {1, false, {}}, {2, false, {}}};
    for (const Finish& f : finishes) {
        // Requests from the row before are dropped, so each comparison covers one finished
        // transaction.
        sync.asked.clear();
        library->setTolanoStatusCloudDirty(f.dirty);
        Ref<VXCloudSyncTransaction> transaction = VXCloudSyncTransaction::initWithType_domain_URL_keys(f.type, "com.orivane.folians", nullptr, std::nullopt);
        // A null processor reports no updated books, which leaves the following push as the one
        // thing under test.
        delegate->processor_transactionDidFinish(nullptr, transaction.get());
        EXPECT_EQ(sync.asked, f.asked) << "type " << f.type << (f.dirty ? " dirty" : " clean");
    }
    // The last row already leaves the status clean; setting it again keeps that true if the rows
    // are reordered.
    library->setTolanoStatusCloudDirty(false);
    // The version-mismatch question with no such book: merge.
    EXPECT_TRUE(delegate->annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(nullptr, OBValue("2"), "no-such-book"));
}
