/*
 * Drives the source with hand-made transfer lists, then with a simulated desktop in a separate
 * process, and checks records, statuses and handler calls together. The first two tests call the
 * delegate methods directly, so each update's effect can be read right after it. The desktop test
 * wires up a library, the synced books source and the system notification, and follows one book
 * from downloading to local. A last test covers how a record takes its names from a transfer.
 */
#include "FLLibraryDataSourceYFAsset.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourcePlist.h"
#include "FLYFAsset.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/syncferry/YFAsset.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Every transfer has 1000 bytes and no store item, so its record has an empty asset ID and its
// statuses carry the transfer identifier.
Ref<YFAsset> transfer(const std::string& id, double progress, const std::string& dataclass = "Book") {
    return YFAsset::makeWithDictionary({{"identifier", id},
                                        {"prettyName", "Book " + id},
                                        {"dataclass", dataclass},
                                        {"downloadProgress", progress},
                                        {"totalBytes", OBValue(int64_t(1000))}});
}

// The statuses the source posts, as (identifier, state, progress).
struct StatusLog {
    // Guards the list, since the observer runs without a queue of its own and may be called on a
    // different thread from the one that reads.
    std::mutex lock;
    std::vector<std::tuple<std::string, int64_t, double>> seen;
    Ref<OBObject> token;
    // Listens to this one source only, so statuses posted by another source do not get into the
    // log.
    explicit StatusLog(OBObject* source) {
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryDownloadStatusNotification, source, nullptr, [this](OBNotification* n) {
                std::lock_guard hold(lock);
                for (const OBValue& v : n->userInfo()[FLLibraryDownloadStatusKey].array())
                    if (auto* s = dynamic_cast<FLLibraryDownloadStatus*>(v.object().get()))
                        seen.emplace_back(s->assetID(), s->state(), s->progressValue());
            });
    }
    // The observer block holds a plain pointer to this log, so it has to be removed before the log
    // is gone.
    ~StatusLog() { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
    // Hands over the list and leaves an empty one, so each step sees only the statuses posted
    // since the last call.
    std::vector<std::tuple<std::string, int64_t, double>> take() {
        std::lock_guard hold(lock);
        return std::exchange(seen, {});
    }
};

// Returns the transfer identifiers of the records now in flight. The fetch is queued behind
// earlier work on the source's queue, so its answer also shows that this work is done. If no
// answer comes, the expectation fails and an empty list is returned.
std::vector<std::string> shown(FLLibraryDataSourceYFAsset* source) {
    std::optional<std::vector<std::string>> ids;
    source->fetchAssetsWithCompletion([&](const FLAssetArray& records, Ref<OBError>) {
        std::vector<std::string> found;
        for (const auto& r : records) found.push_back(dynamic_cast<FLAsset*>(r.get())->temporaryAssetID());
        ids = found;
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ids.has_value(); }));
    return ids.value_or(std::vector<std::string>{});
}

TEST(FLLibraryDataSourceYFAsset, RunningBookTransfersShowUntilTheyAreNoLongerListedOrAllAreComplete) {
    OBTemporaryDeviceRoot root;
    Ref<FLLibraryDataSourceYFAsset> source = FLLibraryDataSourceYFAsset::make();
    StatusLog log(source.get());
    int ended = 0;
    // True adds 100 and false adds 1, so a total of 1 proves exactly one call with false and none
    // with true.
    source->setDataSourceSyncferryEndedHandler([&](bool syncEnded) { ended += syncEnded ? 100 : 1; });
    using S = std::vector<std::tuple<std::string, int64_t, double>>;
    // One update and what must hold after it: the records shown in sorted order, the statuses in
    // posting order, and the handler total for that step alone. The steps build on each other, as
    // the source keeps its tracked transfers from one to the next.
    struct Step {
        std::vector<Ref<YFAsset>> update;
        std::vector<std::string> shown;
        S statuses;
        int endedCalls;
    } steps[] = {
        {{transfer("T1", 0.0)}, {}, {}, 0},
        {{transfer("T1", 0.5), transfer("M1", 0.5, "Media")}, {"T1"}, {{"T1", 4, 0.5}}, 0},
        {{transfer("T1", 1.0), transfer("T2", 0.25)}, {"T1", "T2"}, {{"T1", 4, 1.0}, {"T2", 4, 0.25}}, 0},
        {{transfer("T2", 0.5)}, {"T2"}, {{"T1", 5, 1.0}, {"T2", 4, 0.5}}, 1},
        {{transfer("T2", 1.0), transfer("T3", 1.0)}, {}, {{"T2", 5, 1.0}}, 1},
        {{transfer("T4", 0.5)}, {"T4"}, {{"T4", 4, 0.5}}, 0},
        {{}, {}, {{"T4", 5, 1.0}}, 1},
    };
    // Counting from 0, step 2 lists T1 at 1.0 beside the running T2, so T1 stays. Step 3 no longer
    // lists T1, which finishes it with one handler call. In step 4 both listed books are complete:
    // T2 finishes, while T3 was never seen running and leaves no trace. Step 6 is an empty list,
    // and T4 finishes with progress 1.0 although it was last seen at 0.5.
    for (size_t i = 0; i < std::size(steps); ++i) {
        ended = 0;
        source->connection_updatedAssets(source->connection(), steps[i].update);
        std::vector<std::string> now = shown(source.get());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, steps[i].shown) << "step " << i;
        EXPECT_EQ(log.take(), steps[i].statuses) << "step " << i;
        EXPECT_EQ(ended, steps[i].endedCalls) << "step " << i;
    }
}

TEST(FLLibraryDataSourceYFAsset, TheSyncsEndIsToldAfterOneAndAHalfSeconds) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock;
    // Time must move only through the advance calls, or the delayed handler could fire before the
    // check at 1.4 seconds.
    OBClock::shared().setAdvancesWhenIdle(false);
    Ref<FLLibraryDataSourceYFAsset> source = FLLibraryDataSourceYFAsset::make();
    std::vector<bool> heard;
    source->setDataSourceSyncferryEndedHandler([&](bool syncEnded) { heard.push_back(syncEnded); });
    source->syncferryEnded();
    OBClock::shared().advance(1.4);
    EXPECT_TRUE(heard.empty());
    // 1.4 and 0.1 add up to the full delay of 1.5 seconds, so the call is due exactly now.
    OBClock::shared().advance(0.1);
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    heard.clear();
    auto progress = [&](bool enabled) {
        source->connection_updatedProgress(source->connection(), {{"Dataclass", "Book"}, {"Enabled", enabled}});
    };
    // Turns the syncing flag on; without this, the later change to off would count as a repeat and
    // do nothing.
    progress(true);
    source->connection_updatedAssets(source->connection(), {transfer("T1", 0.5)});
    progress(true);  // already syncing: nothing
    EXPECT_EQ(shown(source.get()), (std::vector<std::string>{"T1"}));
    progress(false);
    // The cleanup was queued before this fetch, so the empty answer also means the handler's
    // immediate call has been made.
    EXPECT_TRUE(shown(source.get()).empty());
    EXPECT_EQ(heard, (std::vector<bool>{false})) << "transfers were tracked";
    // Brings the second, delayed call with false; the first came from the cleanup because T1 was
    // still tracked.
    OBClock::shared().advance(1.5);
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
    EXPECT_FALSE(source->isSyncing());
    // The clock is shared, so its idle behaviour is switched back for whatever runs next.
    OBClock::shared().setAdvancesWhenIdle(true);
}

// The desktop copies the finished book into the synced books folder and enters it in their plist;
// the downloading record gives way to the synced source's book of the same store item.
TEST(FLLibraryDataSourceYFAsset, ADesktopBookSyncShowsADownloadingBookThatEndsInTheSyncedBooksPlist) {
    OBTemporaryDeviceRoot root;
    const std::string book = root.path() + "/desktop/Moby Dick.pdf";
    const std::string pdf =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    OBFileManager::defaultManager()->createDirectoryAtPath(root.path() + "/desktop", true);
    OBFileManager::defaultManager()->createFileAtPath(book, OBData::fromString(pdf));
    // The wait for priority stands between progress 0.5 and 1.0. That leaves the book downloading
    // until the test has seen its record and asked for priority.
    const std::string script = root.path() + "/sync.txt";
    OBFileManager::defaultManager()->createFileAtPath(script, OBData::fromString(
        "wait-register Book\n"
        "book T1 42 " + book + "\n"
        "begin Book\n"
        "transfer T1 Book 1000 0.5 Moby Dick\n"
        "wait-priority T1\n"
        "transfer T1 Book 1000 1.0 Moby Dick\n"
        "end Book\n"
        "exit\n"));
    OBTestProcess desktop({std::string(VYN_BINARY_DIR) + "/bin/syncferry-sim", script});
    // The simulator has to announce itself before the source opens its connection.
    ASSERT_EQ(desktop.readLine(), "ready");

    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
    Ref<FLLibraryDataSourceYFAsset> source = FLLibraryDataSourceYFAsset::make();
    // Both ranks are set before the library sorts its sources.
    source->setRank(kFLLibraryDataSourceYFAssetRank);
    Ref<FLLibraryDataSourcePlist> synced =
        FLLibraryDataSourcePlist::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    synced->setRank(kFLLibraryDataSourcePlistSyncedRank);
    library->sortAndInitializeDataSources({source, synced});
    // The shell's part: the system-wide end of the books sync reaches the source, and the source's
    // end of the sync reloads the synced books.
    int token = -1;
    PSNotifyCenter::shared()->registerDispatch("com.orivane.sync.books.finished", &token, obDispatchGetMainQueue(),
                                               [&](int) { source->syncferryEnded(); });
    std::vector<bool> heard;
    // The calls with false, such as the one for the finished transfer, are only recorded. Only
    // true reloads the synced books, as the plist has its entry by the time the sync is reported
    // finished.
    source->setDataSourceSyncferryEndedHandler([&](bool syncEnded) {
        heard.push_back(syncEnded);
        if (syncEnded) synced->reload();
    });

    // Looks for the book by title, store item and source, and gives its state, or nothing while
    // that source has no such book. Naming the source matters, since both sources can list store
    // item 42.
    auto state = [&](const std::string& sourceID) -> std::optional<int64_t> {
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->title() == "Moby Dick" && a->assetID() == "42" && a->dataSourceIdentifier() == sourceID) return a->state();
        return std::nullopt;
    };
    const std::string desktopSource(kFLLibraryDataSourceYFAssetIdentifier), syncedSource(kFLLibraryDataSourcePlistSyncedIdentifier);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return state(desktopSource) == FLAssetStateDownloading; }, 30));
    std::optional<Ref<OBError>> prioritized;
    EXPECT_TRUE(source->prioritizeImport_completion("T1", [&](Ref<OBError> e) { prioritized = e; }));
    // The simulator's output lines are read in the order it writes them: the priority request
    // first, then the copied file.
    EXPECT_EQ(desktop.readLine(), "prioritized Book T1");
    EXPECT_EQ(desktop.readLine(), "synced T1 Moby Dick.pdf");
    // Three things have to come together: the delayed call with true, an idle library, and the
    // synced source's book in the local state. The desktop record is checked only after that.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return std::find(heard.begin(), heard.end(), true) != heard.end() && !library->isProcessing() &&
               state(syncedSource) == FLAssetStateLocal;
    }, 30));
    EXPECT_FALSE(state(desktopSource));
    EXPECT_EQ(desktop.wait(), 0);
    // The registered block refers to this test's own source variable, so it is cancelled before
    // the test ends.
    PSNotifyCenter::shared()->cancel(token);

    const std::string placed = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Moby Dick.pdf");
    // The book must arrive byte for byte, with one plist entry that gives its file name and the
    // number 42 from the script's book line.
    EXPECT_EQ(OBData::dataWithContentsOfFile(placed)->view(), pdf);
    const OBValue entries = VXLibraryPlist::makeWithPath(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Books.plist"))->contents()["Books"];
    ASSERT_EQ(entries.count(), 1u);
    EXPECT_EQ(entries[0]["Path"].string(), "Moby Dick.pdf");
    EXPECT_EQ(entries[0]["s"].longLongValue(), 42);

    // A fresh library over the device lists the book from the synced source.
    OBTestProcess::Result listed = OBTestProcess::run({FOLIANS_LIBRARY_TOOL, "--root", root.path(), "list"});
    EXPECT_NE(listed.output.find("\"title\":\"Moby Dick\""), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(syncedSource), std::string::npos) << listed.output;
}

TEST(FLYFAsset, ARecordIsNamedByTheTransferAndItsStoreItem) {
    Ref<YFAsset> t = YFAsset::makeWithDictionary(
        {{"identifier", "T9"}, {"prettyName", "Ahab"}, {"dataclass", "Book"}, {"storeItemIdentifier", OBValue(int64_t(42))}});
    // The store item gives both the asset ID and the store ID, while the transfer identifier
    // becomes the temporary ID.
    Ref<FLYFAsset> record = FLYFAsset::initWithYFAsset_dataSourceIdentifier(t.get(), "src");
    EXPECT_EQ(record->assetID(), "42");
    EXPECT_EQ(record->storeID(), "42");
    EXPECT_EQ(record->temporaryAssetID(), "T9");
    EXPECT_EQ(record->title(), "Ahab");
    EXPECT_EQ(record->state(), FLAssetStateDownloading);
    EXPECT_EQ(record->description().find("storeID"), std::string::npos);
    // Without a store item the asset ID is empty, the case in which statuses fall back to the
    // temporary ID.
    EXPECT_EQ(FLYFAsset::initWithYFAsset_dataSourceIdentifier(transfer("T1", 0.5).get(), "src")->assetID(), "");
}

}  // namespace
