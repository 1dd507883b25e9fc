/*
 * Runs the helper through preview syncs against a real temporary folder and checks what it
 * reports, opens, deletes and refuses. Fakes stand at both ends: a delegate that counts open and
 * cancel requests, and a progress receiver reached by selector name. A typical test calls start(),
 * hands over a host manifest, announces files and then stops with a reason. The plug-in's current
 * proof outlives a single test, so the fixture clears it before and after, and tests that run
 * several syncs stop or clear one before beginning the next. The stall tests move time forward
 * through the pump instead of sleeping.
 */
#include "app/textbook/bookview/HXProofingHelper.h"

#include "app/reader/registry/DXProofingHelperDelegate.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The library's author-preview data source, as far as the helper calls it.
class TSource : public OBObject, public DXProofingHelperDelegate {
public:
    bool proofingHelperRequestsSyncCancel(OBObject*) override {
        ++cancels;
        return true;
    }
    bool proofingHelperRequestsSyncRestart(OBObject*) override { return true; }
    bool proofingHelper_requestOpenAssetID_animated(OBObject*, const std::string& assetID, bool) override {
        // Counted and stored before the throw, so a failing open still shows as one request and a
        // second try would show as two.
        ++openRequests;
        opened = assetID;
        if (throwOnOpen) throw std::runtime_error("the library is gone");
        return true;
    }
    std::string proofingHelper_assetIDFromMetadata(OBObject*, const OBDictionary& metadata) override {
        // The prefix lets a test tell an ID that came from the delegate from a bare bundle name.
        // Metadata without a string "BundleName" gives just "proof:".
        return "proof:" + (metadata["BundleName"].isString() ? metadata["BundleName"].string() : std::string());
    }
    int cancels = 0, openRequests = 0;
    std::string opened;
    bool throwOnOpen = false;
};

// The preview's book view, as far as the helper reports to it.
class TProgress : public OBObject {
public:
    // Keeps the whole sequence, not the last value, so a status reported twice fails the
    // comparison.
    void changed(OBObject*, int64_t status) { statuses.push_back(status); }
    void synced(OBObject*, OBObject*, const std::string& path, double) { paths.push_back(path); }
    std::vector<int64_t> statuses;
    std::vector<std::string> paths;
};

// The host's manifest container.
class THostManifest : public OBObject {
public:
    OBDictionary metadata;
    OBArray manifest;
    OBDictionary getMetadata() const { return metadata; }
    OBArray getManifest() const { return manifest; }
};

// The fakes are plain C++ classes until their selectors are registered here, so this must run
// before a helper talks to them. SetUp runs per test, and the static initialiser keeps the
// definitions from being made again.
void registerOnce() {
    static const bool once = [] {
        OBRegistry::shared()
            .def<TProgress, OBObject>("THXProofingProgress")
            .exposed("proofingHelper:changedStatus:", &TProgress::changed)
            .exposed("proofingHelper:didSyncAsset:withPath:progress:", &TProgress::synced);
        OBRegistry::shared()
            .def<THostManifest, OBObject>("THXProofingHostManifest")
            .exposed("metadata", &THostManifest::getMetadata)
            .exposed("manifest", &THostManifest::getManifest);
        return true;
    }();
    (void)once;
}

class HXProofingHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerOnce();
        // The process ID keeps test processes running side by side out of each other's folder. The
        // removal that follows clears what an aborted run with the same ID left behind.
        root = fs::temp_directory_path() / ("hx-proofing-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        HXOrivanePubAssetPlugin::sharedPlugin()->setCurrentProof(nullptr);
    }
    void TearDown() override {
        HXOrivanePubAssetPlugin::sharedPlugin()->setCurrentProof(nullptr);
        fs::remove_all(root);
    }
    // The helper holds the delegate and the progress receiver weakly, so the fixture's own
    // references keep them alive. Both are set before the sync starts, so they are in place for
    // whatever the start reports. The caller must hold the returned helper for as long as the test
    // needs it.
    Ref<HXProofingHelper> start(OBDictionary metadata) {
        Ref<HXProofingHelper> helper = HXProofingHelper::makeWithMetadata(metadata);
        helper->setDelegate(source.get());
        helper->setProgressDelegate(progress.get());
        helper->syncWillStartWithDestRootPath(root.string());
        return helper;
    }
    Ref<THostManifest> host(OBDictionary metadata, const std::vector<std::string>& paths) {
        Ref<THostManifest> h = adopt(new THostManifest());
        h->metadata = std::move(metadata);
        // An entry is a dictionary with its path under "path". Order, duplicates and malformed
        // paths go through untouched, since several tests depend on them.
        for (const std::string& p : paths) h->manifest.push_back(OBValue(OBDictionary{{"path", OBValue(p)}}));
        return h;
    }
    // Takes a path without a leading slash: joining an absolute path would replace the root and
    // write outside the temporary folder. Parent folders are made first because ofstream does not
    // create them.
    void write(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    OBManualClockScope clock;
    fs::path root;
    Ref<TSource> source = adopt(new TSource());
    Ref<TProgress> progress = adopt(new TProgress());
};

const OBDictionary kBook{{"BundleName", OBValue("Book")}};

}  // namespace

TEST_F(HXProofingHelperTest, TheKeepAliveRunsAtEntryAndEveryFiveHundredEntries) {
    Ref<HXProofingHelper> helper = start(kBook);
    std::vector<std::string> paths;
    // One entry more than two full blocks of 500: one call at entry, one after entry 500 and one
    // after entry 1,000 make 3, and the 1,001st adds none.
    for (int i = 0; i < 1001; ++i) paths.push_back("/Book/page" + std::to_string(i) + ".xml");
    int calls = 0;
    const OBValue manifest = helper->clientManifestGivenHostManifestContainer_stayAlive(host(kBook, paths).get(), [&] { ++calls; });
    EXPECT_EQ(calls, 3) << "at entry, after the 500th and after the 1,000th";
    ASSERT_TRUE(manifest.isArray());
    ASSERT_EQ(manifest.array().size(), 1001u);
    EXPECT_EQ(manifest.array()[0].string(), "/Book/page0.xml");
    EXPECT_EQ(manifest.array()[1000].string(), "/Book/page1000.xml");
    // The helper is already the current proof once the manifest is answered, before a single file
    // has arrived.
    EXPECT_EQ(HXOrivanePubAssetPlugin::sharedPlugin()->currentProof().get(), helper.get());
}

TEST_F(HXProofingHelperTest, ADuplicatedPathCountsOnceBetweenCompleteAndIncomplete) {
    // The manifest has three entries but two distinct paths. Two arrivals match two distinct
    // paths, so the sync is Complete; one arrival falls short and gives Incomplete. Counting raw
    // entries would make the first case 2 of 3 and wrongly Incomplete.
    const struct {
        std::vector<std::string> arrived;
        int64_t status;
        int opens;
    } cases[] = {{{"/Book/a.xml", "/Book/b.xml"}, HXProofingHelper::Complete, 1}, {{"/Book/a.xml"}, HXProofingHelper::Incomplete, 1}};
    for (const auto& c : cases) {
        // start() reads these fixture members, so replacing them first gives the case counters
        // that begin at zero.
        source = adopt(new TSource());
        progress = adopt(new TProgress());
        Ref<HXProofingHelper> helper = start(kBook);
        helper->clientManifestGivenHostManifestContainer(host(kBook, {"/Book/a.xml", "/Book/a.xml", "/Book/b.xml"}).get());
        for (const std::string& p : c.arrived) helper->assetDidSync_withPath_progress(nullptr, p, 0.5);
        helper->syncDidStopWithReason(HXProofingHelper::StopNormal);
        EXPECT_EQ(helper->status(), c.status) << c.arrived.size();
        EXPECT_EQ(progress->statuses, std::vector<int64_t>{c.status}) << "reported once";
        EXPECT_EQ(source->openRequests, c.opens) << "asked at the first file (no cover), never twice";
        EXPECT_EQ(source->opened, "proof:Book");
        // A proof whose book was opened stays current after a normal stop, so it has to be cleared
        // by hand before the next case.
        HXOrivanePubAssetPlugin::sharedPlugin()->setCurrentProof(nullptr);
    }
}

TEST_F(HXProofingHelperTest, TheBookOpensWhenItsCoverArrivesAndStopsKeepAnOpenedProofCurrent) {
    OBDictionary metadata = kBook;
    // Written in manifest form, with the book's folder in front, so it can be matched against the
    // path of an arriving file.
    metadata.set("CoverImage", OBValue("/Book/cover.png"));
    Ref<HXProofingHelper> helper = start(metadata);
    helper->clientManifestGivenHostManifestContainer(host(metadata, {"/Book/a.xml", "/Book/cover.png"}).get());
    helper->assetDidSync_withPath_progress(nullptr, "/Book/a.xml", 0.5);
    EXPECT_EQ(source->openRequests, 0) << "not at the first file";
    helper->assetDidSync_withPath_progress(nullptr, "/Book/cover.png", 1);
    EXPECT_EQ(source->openRequests, 1) << "at the cover";
    // Both files are reported, including the one that came before the book could open.
    EXPECT_EQ(progress->paths, (std::vector<std::string>{"/Book/a.xml", "/Book/cover.png"}));
    helper->syncDidStopWithReason(HXProofingHelper::StopNormal);
    EXPECT_EQ(HXOrivanePubAssetPlugin::sharedPlugin()->currentProof().get(), helper.get()) << "the opened preview stays current";
    ASSERT_NE(helper->embeddedArtURL(), nullptr);
    // The cover path is resolved below the sync root: "/Book/cover.png" becomes
    // root/Book/cover.png.
    EXPECT_EQ(helper->embeddedArtURL()->path(), (root / "Book/cover.png").string());
}

TEST_F(HXProofingHelperTest, StopReasonsAndMetadataFieldsReadAsTables) {
    // Reasons and statuses are numbered differently, so a reason cannot be stored as a status:
    // StopCancelled is 1 but Cancelled is 5. The 7 lies outside the enum and must end as Failed.
    const struct {
        int32_t reason;
        int64_t status;
    } stops[] = {{HXProofingHelper::StopCancelled, HXProofingHelper::Cancelled}, {HXProofingHelper::StopFailed, HXProofingHelper::Failed},
                 {7, HXProofingHelper::Failed}};
    for (const auto& s : stops) {
        Ref<HXProofingHelper> helper = start(kBook);
        // No manifest was handed over, so a stop straight after the start must also settle the
        // status.
        helper->syncDidStopWithReason(s.reason);
        EXPECT_EQ(helper->status(), s.status) << s.reason;
        EXPECT_EQ(HXOrivanePubAssetPlugin::sharedPlugin()->currentProof(), nullptr) << "a stopped, unopened proof is cleared";
    }
    // Stored values map to locks as 4 to 1, 2 to 2 and 1 to 3. A missing value also gives 3, the
    // field's initial value.
    const struct {
        OBValue orientation;
        int32_t lock;
    } orientations[] = {{OBValue(int64_t(4)), 1}, {OBValue(int64_t(2)), 2}, {OBValue(int64_t(1)), 3}, {OBValue(), 3}};
    for (const auto& o : orientations) {
        OBDictionary metadata = kBook;
        // A null row leaves the key out altogether, which tests absence and not a stored null.
        if (!o.orientation.isNull()) metadata.set("Supported Orientation", o.orientation);
        metadata.set("Page Index", OBValue(int64_t(12)));
        Ref<HXProofingHelper> helper = start(metadata);
        helper->clientManifestGivenHostManifestContainer(host(metadata, {}).get());
        EXPECT_EQ(helper->orientationLock(), o.lock);
        EXPECT_EQ(helper->pageIndex(), 12);
        helper->syncDidStopWithReason(HXProofingHelper::StopCancelled);
    }
}

TEST_F(HXProofingHelperTest, ASecondPreviewRemovesDroppedFilesKeepsFoldersAndNeverReachesThroughALink) {
    write("Book/keep.xml");
    write("Book/old.xml");
    write("Book/images/old.png");
    write("Outside/precious.txt");
    // The link sits inside the book but leads to a sibling folder. A cleanup that followed it
    // would meet linked/precious.txt, find it unlisted and delete a file the book does not own.
    fs::create_directory_symlink(root / "Outside", root / "Book" / "linked");
    Ref<HXProofingHelper> helper = start(kBook);
    helper->clientManifestGivenHostManifestContainer(host(kBook, {"/Book/keep.xml"}).get());
    helper->assetDidSync_withPath_progress(nullptr, "/Book/keep.xml", 1);
    // The disk is checked only after the stop, so the test does not pin down when during the sync
    // the removal happens.
    helper->syncDidStopWithReason(HXProofingHelper::StopNormal);
    EXPECT_TRUE(fs::exists(root / "Book/keep.xml"));
    EXPECT_FALSE(fs::exists(root / "Book/old.xml"));
    EXPECT_FALSE(fs::exists(root / "Book/images/old.png"));
    EXPECT_TRUE(fs::is_directory(root / "Book/images")) << "folders stay";
    EXPECT_TRUE(fs::exists(root / "Outside/precious.txt")) << "nothing is removed through a link";
}

TEST_F(HXProofingHelperTest, HostileNamesAndPathsFromTheDesktopAreRefused) {
    OBAssertionCapture capture;
    const OBDictionary escaping{{"BundleName", OBValue("../Elsewhere")}};
    Ref<HXProofingHelper> helper = start(escaping);
    // A refused bundle name fails the whole manifest with a null value, unlike a bad path, which
    // only loses its own entry.
    EXPECT_TRUE(helper->clientManifestGivenHostManifestContainer(host(escaping, {"/../Elsewhere/a"}).get()).isNull());
    EXPECT_TRUE(capture.contains("Refusing the bundle name"));
    helper->syncDidStopWithReason(HXProofingHelper::StopCancelled);

    // Emptied so that the next message check cannot be met by a report from the first half.
    capture.clear();
    helper = start(kBook);
    const OBValue manifest = helper->clientManifestGivenHostManifestContainer(
        host(kBook, {"/Book/a.xml", "/Book/../../etc/passwd", "/Other/b.xml", "/Book//c.xml", "/Book/"}).get());
    ASSERT_TRUE(manifest.isArray());
    // One of five survives. The others climb out with "..", name another folder, contain an empty
    // component, or name the folder itself with nothing after it.
    ASSERT_EQ(manifest.array().size(), 1u);
    EXPECT_EQ(manifest.array()[0].string(), "/Book/a.xml");
    EXPECT_TRUE(capture.contains("Skipping a manifest path outside the book"));
    helper->syncDidStopWithReason(HXProofingHelper::StopCancelled);

    // "/Bookx/a" shows that the folder must match as a whole component, not as a prefix. A "."
    // step, a missing leading slash and a trailing slash are refused too.
    const struct {
        const char* path;
        bool inside;
    } paths[] = {{"/Book/a", true}, {"/Book/a/b.c", true}, {"/Book/./a", false}, {"Book/a", false}, {"/Bookx/a", false}, {"/Book/a/", false}};
    for (const auto& p : paths) EXPECT_EQ(HXProofingHelper::isPathInsideBundle(p.path, "Book"), p.inside) << p.path;
}

TEST_F(HXProofingHelperTest, AStalledConnectionAsksToWaitOrCancel) {
    Ref<HXProofingHelper> helper = start(kBook);
    helper->clientManifestGivenHostManifestContainer(host(kBook, {"/Book/a.xml", "/Book/b.xml"}).get());
    OBTestPump::runFor(29);
    EXPECT_EQ(helper->alertController(), nullptr);
    helper->assetDidSync_withPath_progress(nullptr, "/Book/a.xml", 0.5);
    // 58 seconds have now passed since the manifest but 29 since the file, so no alert yet. Two
    // more make 31 and cross the 30-second limit.
    OBTestPump::runFor(29);
    EXPECT_EQ(helper->alertController(), nullptr) << "a file arriving restarts the wait";
    OBTestPump::runFor(2);
    ASSERT_NE(helper->alertController(), nullptr);
    EXPECT_EQ(helper->alertController()->title(), "Inactive Preview Connection");
    ASSERT_EQ(helper->alertController()->actions().size(), 2u);
    // Actions are picked by position: 0 cancels and 1 waits, so reordering the buttons breaks this
    // test.
    helper->alertController()->actions()[1]->perform();  // "Wait"
    EXPECT_EQ(helper->alertController(), nullptr);
    OBTestPump::runFor(31);
    ASSERT_NE(helper->alertController(), nullptr) << "waited another 30 seconds";
    helper->alertController()->actions()[0]->perform();  // "Cancel"
    EXPECT_EQ(source->cancels, 1);
    // Cancelling clears the proof by itself; no stop reason has been delivered at this point.
    EXPECT_EQ(HXOrivanePubAssetPlugin::sharedPlugin()->currentProof(), nullptr);
}

TEST_F(HXProofingHelperTest, AnOpenThatThrowsIsReportedAndNeverTriedAgain) {
    source->throwOnOpen = true;
    OBAssertionCapture capture;
    Ref<HXProofingHelper> helper = start(kBook);
    helper->clientManifestGivenHostManifestContainer(host(kBook, {"/Book/a.xml"}).get());
    helper->assetDidSync_withPath_progress(nullptr, "/Book/a.xml", 1);
    EXPECT_TRUE(capture.contains("Exception thrown opening proof"));
    helper->syncDidStopWithReason(HXProofingHelper::StopNormal);
    EXPECT_EQ(source->openRequests, 1);
    // The sync ended normally, but the book never opened, so the proof is not kept as it is after
    // a successful open.
    EXPECT_EQ(HXOrivanePubAssetPlugin::sharedPlugin()->currentProof(), nullptr);
}

TEST_F(HXProofingHelperTest, ThePlugInMakesItByNameWithItsMetadata) {
    Ref<OBObject> made = HXOrivanePubAssetPlugin::sharedPlugin()->proofingHelperForMetadata(kBook);
    // The plug-in hands back a plain object, and the cast proves which class it made.
    auto* helper = dynamic_cast<HXProofingHelper*>(made.get());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->hostManifestMetadata()["BundleName"].string(), "Book");
    EXPECT_EQ(helper->bookOpenOptions()["DXHelperNumberIsOrivanePubKey"].boolValue(), true);
    EXPECT_TRUE(helper->wantsAutoOpenAfterSync());
}

TEST_F(HXProofingHelperTest, ProgressToldOnTheSessionsQueueRestartsTheWaitOnTheMainThread) {
    Ref<HXProofingHelper> helper = start(kBook);
    helper->clientManifestGivenHostManifestContainer(host(kBook, {"/Book/a.xml"}).get());
    OBTestPump::runFor(20);
    std::thread session([&] {
        for (int i = 0; i < 50; ++i) helper->assetDidChangeDownloadProgress_withPath_downloadProgress(nullptr, "/Book/a.xml", float(i) / 50);
    });
    // Joined before the pump runs, so all fifty messages have been sent when the main thread
    // starts handling them.
    session.join();
    OBTestPump::drain();
    // 40 seconds after the manifest but 20 after the progress, so an alert here would mean the
    // wait was not restarted. Eleven more make 31.
    OBTestPump::runFor(20);
    EXPECT_EQ(helper->alertController(), nullptr) << "the wait began again when the progress came";
    OBTestPump::runFor(11);
    EXPECT_NE(helper->alertController(), nullptr);
    helper->syncDidStopWithReason(HXProofingHelper::StopCancelled);
}
