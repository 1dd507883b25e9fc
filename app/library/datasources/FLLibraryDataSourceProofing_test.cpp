/*
 * Plays the authoring tool against a proofing source by calling its session delegate methods
 * directly. Each test hands over a manifest with start(), reports files through synced(), ends the
 * sync with a reason code, and then looks at the library, the status notifications, the fake
 * helper's log or the open handler. A second fixture adds the plist source that keeps the book
 * listed, and blocks its write queue so the end of a sync can be watched while entry writes are
 * outstanding. Work finishes on other queues, so results are awaited through OBTestPump instead of
 * being read straight after a call.
 */
#include "FLLibraryDataSourceProofing.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourcePlist.h"
#include "FLLibraryDataSourcePlistTesting.h"
#include "preview/FLProofingAsset.h"
#include "preview/PRManifestContainer.h"

#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/DXProofingHelper.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/persist/OBPredicate.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The book type's side of a preview: asks for the files it is told to, records what it hears.
class TProofingHelper : public OBObject, public DXProofingHelper {
public:
    // `wanted` is filled by start() and is what progress is measured against. `heard` grows over
    // the whole test, so the checks read its last entry.
    std::vector<std::string> wanted, heard;
    bool autoOpen = false;
    // Weak because the delegate is the source, which itself holds the helper; a strong reference
    // here would keep both alive for good.
    Weak<OBObject> _delegate;
    bool syncWillStartWithDestRootPath(const std::string&) override { return true; }
    void syncDidStopWithReason(int32_t reason) override { heard.push_back("stop " + std::to_string(reason)); }
    OBValue clientManifestGivenHostManifestContainer_stayAlive(OBObject*, std::function<void()>) override {
        OBArray paths;
        for (const auto& p : wanted) paths.push_back(OBValue(p));
        return OBValue(paths);
    }
    void assetDidSync_withPath_progress(OBObject*, const std::string& path, float progress) override {
        // The cast truncates, so a progress of 0.257 is logged as 25.
        heard.push_back("synced " + path + " " + std::to_string(int(progress * 100)));
    }
    void assetFailedSync_withPath_progress(OBObject*, const std::string& path, float) override { heard.push_back("failed " + path); }
    Ref<OBObject> delegate() override { return _delegate.lock(); }
    void setDelegate(OBObject* d) override { _delegate = Weak<OBObject>(d); }
    bool wantsAutoOpenAfterSync() override { return autoOpen; }
};

// The asset type named here has to match the "AssetType" that start() puts into the metadata. The
// same helper comes back for any metadata, so `wanted` and `heard` carry over from one sync to the
// next within a test.
class TProofingPlugin : public OBObject, public DXPlugin {
public:
    Ref<TProofingHelper> helper = adopt(new TProofingHelper());
    std::string associatedAssetType() override { return "application/x-test-proof"; }
    std::vector<std::string> supportedFileExtensions() override { return {"testproof"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL*, const OBDictionary&) override { return {}; }
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return helper; }
    Ref<OBObject> sharedAnnotationProvider() override { return {}; }
    void setSharedAnnotationProvider(Ref<OBObject>) override {}
    static Ref<TProofingPlugin> make() {
        // The function-local static registers the classes once per process, because the registry
        // is shared while make() runs for every fixture.
        static bool once = [] {
            OBRegistry::shared().def<TProofingPlugin, OBObject>("TProofingPlugin").adopts("DXPlugin");
            OBRegistry::shared()
                .def<TProofingHelper, OBObject>("TProofingHelper")
                .adopts("DXProofingHelper")
                .exposed("wantsAutoOpenAfterSync", &TProofingHelper::wantsAutoOpenAfterSync);
            return true;
        }();
        (void)once;
        return adopt(new TProofingPlugin());
    }
};

// Members are destroyed in reverse order, so `root` comes first: the folder holding the library's
// store must outlive the library and the source.
struct ProofingSourceTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourceProofing> source = FLLibraryDataSourceProofing::make();
    Ref<TProofingPlugin> plugin = TProofingPlugin::make();
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    std::vector<std::pair<int64_t, double>> statuses;
    Ref<OBObject> token;

    void SetUp() override {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        registry->registerAssetEnginePlugin(plugin.get());
        source->setPluginRegistry(registry.get());
        // The rank must be set before the library sorts its sources below.
        source->setRank(kFLLibraryDataSourceProofingRank);
        // sources() is virtual and called from SetUp, not from a constructor, so a derived
        // fixture's list is the one used.
        library->sortAndInitializeDataSources(sources());
        // Collects state and progress of each status in posting order; tests compare the last
        // pair. The block captures the fixture, so TearDown has to remove it.
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryDownloadStatusNotification, source.get(), nullptr, [this](OBNotification* n) {
                for (const OBValue& v : n->userInfo()[FLLibraryDownloadStatusKey].array())
                    if (auto* s = dynamic_cast<FLLibraryDownloadStatus*>(v.object().get()))
                        statuses.emplace_back(s->state(), s->progressValue());
            });
    }
    void TearDown() override { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
    virtual std::vector<Ref<OBObject>> sources() { return {source}; }

    // Plays the start of a sync. The host manifest itself is left empty, so the file count comes
    // from `files` through the helper. Paths under "/Draft.epub/" belong to the book because they
    // begin with the BundleName set here, and shown() looks for the AssetID. The metadata is taken
    // by value, as these keys are added to it.
    void start(OBDictionary metadata, std::vector<std::string> files) {
        plugin->helper->wanted = files;
        metadata.set("AssetType", "application/x-test-proof");
        metadata.set("BundleName", "Draft.epub");
        metadata.set("AssetID", "proof-1");
        Ref<PRManifestContainer> host = PRManifestContainer::make();
        host->setMetadata(metadata);
        host->setManifest({});
        // The source is asked whether the sync may start before it gets the manifest, the order
        // the tests keep throughout.
        ASSERT_TRUE(source->sessionSyncWillStart(source->proofingSession()));
        ASSERT_TRUE(source->session_clientManifestGivenHostManifest_stayAlive(source->proofingSession(), host.get(), [] {}));
    }
    // True only while the book is listed in the downloading state, so false can also mean that it
    // is listed in another state. The library has to be idle first, since a change reported by the
    // source is processed later.
    bool shown() {
        OBTestPump::runUntil([&] { return !library->isProcessing(); });
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->assetID() == "proof-1" && a->state() == FLAssetStateDownloading) return true;
        return false;
    }
    void synced(const std::string& path) { source->session_assetDidSync_withPath(source->proofingSession(), "", path); }
};

// Three syncs in a row on one source, each with its own manifest, which also checks that no
// progress leaks from one into the next.
TEST_F(ProofingSourceTest, TheBookShowsWithItsCoverOrPastATenthAndNeverBeforeAFileOfItsOwnFolder) {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) files.push_back("/Draft.epub/f" + std::to_string(i));
    start({{"CoverImage", "/Draft.epub/cover.png"}}, files);
    synced("/Elsewhere/a");
    synced("/Elsewhere/b");
    // Now 3 of 20 files, or 0.15, have arrived: past a tenth, so only the folder rule keeps the
    // book hidden.
    synced("/Elsewhere/c");
    EXPECT_FALSE(shown()) << "no file of its own folder yet, whatever the progress";
    synced("/Draft.epub/f0");
    EXPECT_TRUE(shown()) << "4 of 20 is past a tenth";
    EXPECT_FALSE(statuses.empty());
    // The doubles are compared exactly, which works because 4.0 / 20 gives the same double as the
    // literal 0.2.
    EXPECT_EQ(statuses.back(), (std::pair<int64_t, double>{4, 0.2}));
    source->sessionSyncDidStop_reason(source->proofingSession(), -1);
    EXPECT_FALSE(shown());
    // The helper does not hear the session's own number: -1 went in above and 2 arrives here,
    // while a 0 arrives as 0 in the auto-open test.
    EXPECT_EQ(plugin->helper->heard.back(), "stop 2");

    statuses.clear();
    start({{"CoverImage", "/Draft.epub/cover.png"}}, files);
    // Counting starts afresh: 1 of 20 is 0.05, below a tenth. Had the four files of the first sync
    // still counted, 5 of 20 would have shown the book.
    synced("/Draft.epub/f1");
    EXPECT_FALSE(shown()) << "1 of 20, no cover";
    synced("/Draft.epub/cover.png");
    EXPECT_TRUE(shown()) << "the cover came";
    // With f1 and the cover this makes 21 reports against 20 wanted files, f1 being reported twice
    // and the cover not being in the list at all. The progress must still end at exactly 1.0.
    for (int i = 0; i < 19; ++i) synced("/Draft.epub/f" + std::to_string(i));
    EXPECT_EQ(statuses.back(), (std::pair<int64_t, double>{5, 1.0})) << "capped at 1 past the manifest's end";
    source->sessionSyncDidStop_reason(source->proofingSession(), 0);

    start({}, {"/Draft.epub/a", "/Draft.epub/b"});
    synced("/Draft.epub/a");
    EXPECT_TRUE(shown()) << "no cover named: the first file of its folder";
    source->sessionSyncDidStop_reason(source->proofingSession(), 1);
}

TEST_F(ProofingSourceTest, ABookInPreviewIsNotDeletedAndSaysSo) {
    start({}, {"/Draft.epub/a"});
    synced("/Draft.epub/a");
    ASSERT_TRUE(shown());
    FLLibraryAssetArray assets = library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext());
    // The optional tells "not answered yet" from "answered no", so the wait below ends on either
    // answer.
    std::optional<bool> deleted;
    OBAssertionCapture capture;
    source->deleteAssets_exhaustive_completion(assets, false, [&](bool ok, Ref<OBError>) { deleted = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return deleted.has_value(); }));
    EXPECT_FALSE(*deleted);
    EXPECT_TRUE(shown());

    // A cover asked for some other book must still be answered, with a null image; a completion
    // left uncalled would run out the wait below.
    std::optional<bool> answered;
    source->bookCoverForLibraryAssetProperties_size_completion({{"assetID", "another"}}, 1, 1,
                                                               [&](Ref<OBObject> image, Ref<OBObject>, Ref<OBError>) {
                                                                   answered = image != nullptr;
                                                               });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    source->sessionSyncDidStop_reason(source->proofingSession(), 1);
}

TEST_F(ProofingSourceTest, ASuccessfulSyncOpensTheBookWhenTheHelperWantsIt) {
    std::vector<std::pair<std::string, bool>> opened;
    // Records every call, so comparing the whole vector below proves a single open as well as its
    // ID and option.
    source->setOpenHandler([&](const std::string& id, const OBDictionary& options) {
        opened.emplace_back(id, options["FLBookPresentingCloseAndReopenAssetIfNeeded"].boolValue());
    });
    // Has to be on before the sync ends, because the open is decided then.
    plugin->helper->autoOpen = true;
    start({}, {"/Draft.epub/a"});
    synced("/Draft.epub/a");
    source->sessionSyncDidStop_reason(source->proofingSession(), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !opened.empty() && !library->isProcessing(); }));
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, bool>>{{"proof-1", true}}));
    EXPECT_EQ(plugin->helper->heard.back(), "stop 0");
}

// With the proofing-books plist source as the shell wires it: the book stays in the library by its plist entry,
// written by a remove-then-add chain on the plist's write queue, which a test can hold.
struct ProofingSourceListingTest : ProofingSourceTest {
    Ref<FLLibraryDataSourcePlist> plist;
    Ref<OBDispatchSemaphore> release = OBDispatchSemaphore::make();
    bool held = false;
    // Made anew by each holdWrites and shared with the block on the write queue, which sets it
    // once it has been let through.
    std::shared_ptr<std::atomic<bool>> letGo;
    // Each open asked, and whether the library listed the book when the presenter got it on the main queue.
    std::vector<bool> listedAtOpen;

    void SetUp() override {
        // The folders of the lock file and of the previewed bundle are created up front, before
        // any source is set up.
        std::filesystem::create_directories(std::filesystem::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        std::filesystem::create_directories(PRClientSession::proofingFolder() + "/Draft.epub");
        // The plist source must exist before the base SetUp runs, since that calls sources(),
        // which here returns it.
        plist = FLLibraryDataSourcePlist::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
        plist->setRank(kFLLibraryDataSourcePlistProofingRank);
        ProofingSourceTest::SetUp();
        source->setPlistWriter(plist.get());
        // A weak reference keeps the handler stored in the source from extending the plist
        // source's life.
        Weak<FLLibraryDataSourcePlist> weak(plist.get());
        source->setDataSourcePreRemovalHandler([weak] {
            if (Ref<FLLibraryDataSourcePlist> p = weak.lock()) p->reload();
        });
        source->setOpenHandler([this](const std::string& id, const OBDictionary&) {
            // The look-up takes one more hop through the main queue, so it sees the library as a
            // presenter would, not as it is inside the handler call.
            obDispatchAsync(obDispatchGetMainQueue(), [this, id] {
                listedAtOpen.push_back(library->libraryAssetOnMainQueueWithAssetID(id) != nullptr);
            });
        });
        plugin->helper->autoOpen = true;
    }
    void TearDown() override {
        // Also covers a test that an ASSERT ended early: a write queue still blocked would never
        // let settled() succeed. After a normal release the call does nothing.
        letWritesGo();
        EXPECT_TRUE(settled());
        ProofingSourceTest::TearDown();
    }
    std::vector<Ref<OBObject>> sources() override { return {plist, source}; }

    // The plist's writes wait until letWritesGo.
    void holdWrites() {
        held = true;
        letGo = std::make_shared<std::atomic<bool>>(false);
        // The block sits on the write queue and keeps the writes behind it waiting. It captures
        // the semaphore and the flag themselves, not the fixture.
        obDispatchAsync(plist->writeQueue(), [sem = release, gone = letGo] {
            sem->wait(OBDispatchTimeForever);
            *gone = true;
        });
    }
    // Back only once the write queue runs again, so a drain after it sees the writes as busy.
    void letWritesGo() {
        // Only the first call after a hold signals. A surplus signal would stay in the semaphore
        // and let the next hold straight through.
        if (!std::exchange(held, false)) return;
        release->signal();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return letGo->load(); }));
    }
    // Every queue quiet: a chain's next write starts a hop after the last one completed.
    bool settled() {
        OBTestPump::drain();
        return OBTestPump::runUntil([&] { return plist->pendingWrites() == 0 && !library->isProcessing(); });
    }
    // Reads the plist file from disk, so the tests see what was really written and in which order,
    // duplicates included.
    std::vector<std::string> entries() {
        std::vector<std::string> ids;
        const OBValue books = fltest::readPlain(plist->plist()->path())["Books"];
        for (size_t i = 0; i < books.count(); ++i) ids.push_back(VXLibraryPlist::uniqueIdFromPlistEntry(books[i]));
        return ids;
    }
};

// Shown while it synced (its entry's writes began then), or first at the sync's end.
struct ProofingSourceOpenTest : ProofingSourceListingTest, ::testing::WithParamInterface<bool> {};

// With true the cover arrives and the book is shown during the sync. With false the one file lies
// outside its folder, so although 1 of 2 is past a tenth the book first appears when the sync
// ends. Either way the open must wait for the entry.
TEST_P(ProofingSourceOpenTest, TheOpenAfterASyncComesOnlyOnceThePlistListsTheBook) {
    holdWrites();
    start({{"CoverImage", "/Draft.epub/cover.png"}}, {"/Draft.epub/cover.png", "/Elsewhere/a"});
    synced(GetParam() ? "/Draft.epub/cover.png" : "/Elsewhere/a");
    source->sessionSyncDidStop_reason(source->proofingSession(), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }));
    OBTestPump::drain();
    EXPECT_TRUE(listedAtOpen.empty()) << "no open while the book's entry is still being written";
    // Proves the hold works: with no write pending, the missing open above would say nothing about
    // waiting.
    EXPECT_GT(plist->pendingWrites(), 0);

    letWritesGo();
    // Waiting for settled() too gives a wrong second open the time to show up before the count is
    // checked.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !listedAtOpen.empty() && settled(); }));
    EXPECT_EQ(listedAtOpen, std::vector<bool>{true}) << "opened once, with the book listed";
    EXPECT_EQ(entries(), std::vector<std::string>{"proof-1"});
}

// Bool() yields false, then true, so in the test names /0 is the book first shown at the end and
// /1 the one shown while syncing.
INSTANTIATE_TEST_SUITE_P(ShownWhileSyncingOrAtTheEnd, ProofingSourceOpenTest, ::testing::Bool());

TEST_F(ProofingSourceListingTest, AFailedSyncLeavesNoEntryThoughItsFreshEntryWasStillBeingWritten) {
    holdWrites();
    start({}, {"/Draft.epub/a", "/Draft.epub/b"});
    // One of two files, in the book's own folder and with no cover named, is enough to show it,
    // which queues the fresh entry behind the hold.
    synced("/Draft.epub/a");
    // The failure arrives while that entry is still unwritten. A removal that overtook the add
    // would find nothing, and the add would then leave the entry behind.
    source->sessionSyncDidStop_reason(source->proofingSession(), -1);
    letWritesGo();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(entries().empty()) << "the failure's removal came after the fresh entry's add";
    EXPECT_FALSE(library->libraryAssetOnMainQueueWithAssetID("proof-1"));
    // The helper wants an automatic open in this fixture, yet a failed sync must not cause one.
    EXPECT_TRUE(listedAtOpen.empty());
}

TEST_F(ProofingSourceListingTest, AnOpenWaitsForAWriteThatNeverEndsOnlyABoundedWhile) {
    // Installed before the sync ends, so that the open's time limit is measured on the manual
    // clock and the test need not really wait ten seconds.
    OBManualClockScope clock;
    holdWrites();
    start({}, {"/Draft.epub/a"});
    synced("/Draft.epub/a");
    source->sessionSyncDidStop_reason(source->proofingSession(), 0);
    OBTestPump::drain();
    EXPECT_TRUE(listedAtOpen.empty());
    OBTestPump::runFor(FLLibraryDataSourceProofing::kOpenWaitSeconds);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !listedAtOpen.empty(); }));
    // Only the number of opens is checked, not whether the book was listed, since its entry cannot
    // be written while the hold lasts.
    EXPECT_EQ(listedAtOpen.size(), 1u) << "opened at the bound, though the write is still held";
    letWritesGo();
    ASSERT_TRUE(settled());
    EXPECT_EQ(listedAtOpen.size(), 1u) << "and not again when the write completed";
}

}  // namespace
