// The store downloads source against the scripted daemon: the downloads the
// daemon lists and changes become records in a real library, and what the
// user asks for reaches the daemon as its messages.
#include "FLLibraryDataSourceVSDownload.h"

#include "FLVSDownloadAsset.h"

#include "app/library/datasources/FLLibraryDataSourceErrors.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include "platform/net/OBURLError.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Copied into std::string once, so that the dictionaries below can use the constants as keys and
// values without a conversion at each place.
const std::string Item(VSDownloadPropertyStoreItemIdentifier), Kind(VSDownloadPropertyKind),
    Title(VSDownloadPropertyTitle), Phase(VSDownloadPropertyDownloadPhase),
    Collection(VSDownloadPropertyStoreCollectionIdentifier), CollectionName(VSDownloadPropertyCollectionName),
    Purchase(VSDownloadPropertyIsPurchase), ErrorData(VSDownloadPropertyEncodedErrorData),
    Explicit(VSDownloadPropertyIsExplicit), Percent(VSDownloadExternalPropertyPercentComplete);
const std::string EBook(VSDownloadKindEBook), Audiobook(VSDownloadKindAudiobook), Document(VSDownloadKindDocument);
const std::string Downloading(VSDownloadPhaseDownloading), Paused(VSDownloadPhasePaused),
    Failed(VSDownloadPhaseFailed), Finished(VSDownloadPhaseFinished), Waiting(VSDownloadPhaseWaiting);

// One download as the daemon lists it.
OBValue listed(int64_t id, OBDictionary properties, double percent = 0.25) {
    // The daemon's entry has numbered keys: "0" the download's identifier, "1" its properties, "2"
    // the external properties. Progress belongs in the last one, not beside the phase.
    return OBValue(OBDictionary{{"0", id}, {"1", properties}, {"2", OBDictionary{{Percent, percent}}}});
}

// Two numbers identify a book: `id` is what messages to the daemon name, `item` becomes the asset
// ID in the library. So ebook(11, 5001) is asset "5001", titled "Book 5001", and cancelling it
// sends 11.
OBValue ebook(int64_t id, int64_t item, const std::string& phase = Downloading, double percent = 0.25) {
    return listed(id, {{Item, item}, {Kind, EBook}, {Title, "Book " + std::to_string(item)}, {Phase, phase}}, percent);
}

// Every chapter carries collection 900, so however many are listed they share one record with
// asset ID "900" and title "Whole Book". Their own "Part" titles don't show in the library.
OBValue chapter(int64_t id, int64_t item, const std::string& phase = Downloading) {
    return listed(id, {{Item, item}, {Kind, Audiobook}, {Collection, int64_t(900)}, {CollectionName, "Whole Book"},
                       {Title, "Part " + std::to_string(item)}, {Phase, phase}});
}

// A failed download carrying its error, as the daemon lists it.
OBValue failedWith(int64_t id, int64_t item, const Ref<OBError>& error, bool purchase, const std::string& title = "Book",
                   OBDictionary more = {}) {
    // The error travels as archived data inside the properties, so the source has to decode it
    // before it can judge the code. The archive result is dereferenced, so the error must be one
    // that can be archived.
    OBDictionary properties{{Item, item}, {Kind, EBook}, {Title, title}, {Phase, Failed}, {Purchase, purchase},
                            {ErrorData, *VSCodingCreateArchivableData(OBValue(Ref<OBObject>(error)))}};
    // Applied last, so an entry in `more` replaces a default with the same key.
    for (auto& [key, value] : more) properties.set(key, value);
    return listed(id, properties);
}

// Reads the download identifiers under "1", where cancel, pause, resume and restart messages carry
// an array. The move message has plain numbers under "1" and "2" and is read directly instead.
std::vector<int64_t> ids(const OBValue& request) {
    std::vector<int64_t> answer;
    for (const OBValue& v : request["1"].array()) answer.push_back(v.longLongValue());
    return answer;
}

// Runs the source and a real library against a daemon whose replies are set by the test. Callbacks
// collect statuses and generations under `lock`; the helpers push news, wait for its effect and
// only then let the test look. Each helper sets the list reply before pushing, because the source
// asks for the list when the news arrives.
class StoreDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the source is made, so that its five-second idle check runs on the
        // clock the tests advance by hand.
        OBClock::shared().useManualTime();
        // The standard defaults outlive a test, so the flag is put back to the same value before
        // each source is made.
        OBUserDefaults::standardUserDefaults()->setBool(false, kFLVSDownloadFirstLaunchCleanupKey);
        std::filesystem::create_directories(std::filesystem::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        // The scripted daemon serves just these messages. The tests look at 1 (cancel), 5 (reload
        // from the server), 14 (list the downloads), 16 (move), 17 (pause), 19 (resume) and 20
        // (restart).
        daemon = VSScriptedDaemon::makeServingMessages({1, 5, 6, 13, 14, 16, 17, 18, 19, 20, 27, 28});
        ASSERT_TRUE(daemon);
        // Success is the default reply for these; a test that needs a failing cancel sets a new
        // reply for message 1.
        for (int64_t n : {1, 5, 16, 17, 19, 20, 28}) daemon->answer(n, {{"0", true}});
        Ref<OBError> error;
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite", &error);
        ASSERT_TRUE(library);
        synced = FLLibraryDataSourcePlist::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
        // No object filter is given, so statuses from any poster are collected. The block shares
        // `statuses` with the test's own thread and takes the lock for each append.
        statusToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryDownloadStatusNotification, nullptr, nullptr, [this](OBNotification* n) {
                const OBValue info(n->userInfo());
                for (const OBValue& v : info[FLLibraryDownloadStatusKey].array())
                    if (auto status = v.objectAs<FLLibraryDownloadStatus>()) {
                        std::lock_guard hold(lock);
                        statuses.push_back(status);
                    }
            });
    }
    // The observer goes first because its block uses this fixture. Real time and the shared dialog
    // manager are restored at the end, since both are process-wide and would otherwise carry a
    // stopped clock or old dialogs into the next test.
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(statusToken.get());
        daemon->stop();
        source = nullptr;
        OBClock::shared().useRealTime();
        VUDialogManager::setSharedInstance(nullptr);
    }

    // The source over the daemon's list; waits until it has handled the first report.
    void start(OBArray list, bool takeRegistration = true, std::vector<Ref<OBObject>> others = {}) {
        // The list has to be in place before the source exists, because registering can make it
        // ask at once.
        daemon->answer(14, {{"0", list}});
        // Documents are a supported kind here, so a document without a record shows the source's
        // own rule and not a missing kind.
        source = FLLibraryDataSourceVSDownload::initWithSupportedDownloadKinds({EBook, Audiobook, Document});
        source->setRank(210);
        source->setMelodexSyncedBooksPlistCleaner(synced.get());
        // Set before the first report so that generation 1 is recorded too.
        source->setGenerationChangeHandler([this](uint64_t g) {
            std::lock_guard hold(lock);
            generations.push_back(g);
        });
        source->setReloadCounterpartHandler([this] { ++counterpartReloads; });
        others.push_back(source);
        library->sortAndInitializeDataSources(others);
        // Each entry in `others` must implement the data source protocol, as the result of the
        // cast is used without a check.
        for (const auto& other : others) dynamic_cast<FLLibraryDataSourceProtocol*>(other.get())->setLibrary(library.get());
        // A push reaches only connected endpoints, so the first news must wait until the source's
        // connection is there.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->endpointCount() == 1; }));
        // Without the registration news the source has had no report and stays at generation 0,
        // which the idle check test needs.
        if (!takeRegistration) return;
        ASSERT_TRUE(daemon->push(0, {}));
        settle(1);
    }
    // Waits until the source has seen `generation` reports and its queue and the library are idle.
    void settle(uint64_t generation) {
        // Compares with >= so that a further report arriving in between does not make the wait
        // fail. A failed ASSERT in this helper returns from the helper only; the test itself goes
        // on.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return source->downloadQueueGeneration() >= generation; }));
        drain();
    }
    void drain() {
        // One round shows only that work queued before the marker has run. That work may call the
        // library, which may queue more on the source, so the marker and the idle check are
        // repeated three times.
        for (int i = 0; i < 3; ++i) {
            bool done = false;
            obDispatchAsync(source->dispatchQueue(), [&] { done = true; });
            ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        }
    }
    // Asks the source directly, past the library, so the answer can hold records the library never
    // took, such as one without an asset ID.
    std::vector<Ref<OBObject>> fetched() {
        bool done = false;
        FLAssetArray answer;
        source->fetchAssetsWithCompletion([&](const FLAssetArray& assets, Ref<OBError>) {
            answer = assets;
            done = true;
        });
        // EXPECT and not ASSERT, because an ASSERT needs a function returning void.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return answer;
    }
    // Removals reach the library once the plist cleaner has written: wait for the titles.
    bool titlesBecome(const std::vector<std::string>& expected) {
        return OBTestPump::runUntil([&] { return libraryTitles() == expected; });
    }
    std::vector<std::string> libraryTitles() {
        std::vector<std::string> titles;
        // A null predicate selects all assets. The titles are sorted afterwards because the fetch
        // promises no order that a test could compare with.
        for (const auto& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            titles.push_back(asset->title());
        std::sort(titles.begin(), titles.end());
        return titles;
    }
    // The daemon says the list changed (and lists anew).
    void relist(OBArray list) {
        // The next number is worked out before the push: read afterwards, it might already include
        // the new report, and the wait would then be for one that never comes.
        const uint64_t next = source->downloadQueueGeneration() + 1;
        daemon->answer(14, {{"0", list}});
        // Code 1003 announces a changed list and has no identifiers; 1004 below announces changed
        // states and names the downloads under "1".
        ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1003)}}));
        settle(next);
    }
    // The daemon says these downloads changed state (and lists them anew).
    void changeStates(OBArray list, std::vector<int64_t> changed) {
        OBArray identifiers;
        for (int64_t id : changed) identifiers.push_back(id);
        // The sign waited for here is a new list request, counted from before the push. The reply
        // may still be on its way when the drain ends, so tests that need its effect wait for that
        // as well.
        const size_t before = daemon->requestCount(14);
        daemon->answer(14, {{"0", list}});
        ASSERT_TRUE(daemon->push(0, {{"0", int64_t(1004)}, {"1", identifiers}}));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return daemon->requestCount(14) > before; }));
        drain();
    }
    // The result of the wait is ignored on purpose: after a timeout the returned count is too low
    // and the caller's comparison fails. Reading the count again after the drain also brings out
    // requests beyond the expected number.
    size_t waitForRequests(int64_t number, size_t count) {
        OBTestPump::runUntil([&] { return daemon->requestCount(number) >= count; });
        drain();
        return daemon->requestCount(number);
    }
    // The downloads the daemon was asked to cancel, in order of identifier.
    std::vector<int64_t> cancelledIDs() {
        // Flattens the identifiers of all cancel messages, so a test need not know whether
        // downloads were cancelled together or one by one, nor in which order.
        std::vector<int64_t> cancelled;
        for (const auto& request : daemon->requests(1))
            for (int64_t id : ids(request)) cancelled.push_back(id);
        std::sort(cancelled.begin(), cancelled.end());
        return cancelled;
    }
    // Returns a copy made under the lock, so the caller can walk it while new statuses keep
    // arriving.
    std::vector<Ref<FLLibraryDownloadStatus>> statusesFor(const std::string& assetID) {
        std::lock_guard hold(lock);
        std::vector<Ref<FLLibraryDownloadStatus>> answer;
        for (const auto& s : statuses)
            if (s->assetID() == assetID) answer.push_back(s);
        return answer;
    }

    // Declared first and so destroyed last: the library's store file lies in this folder and must
    // outlast the library.
    OBTemporaryDeviceRoot root;
    Ref<VSScriptedDaemon> daemon;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> synced;
    Ref<FLLibraryDataSourceVSDownload> source;
    Ref<OBObject> statusToken;
    std::mutex lock;
    std::vector<Ref<FLLibraryDownloadStatus>> statuses;
    std::vector<uint64_t> generations;
    // Atomic because the handler may run away from the test's thread, while the test polls the
    // number.
    std::atomic<int> counterpartReloads{0};
};

}  // namespace

TEST_F(StoreDownloadsTest, ListedDownloadsBecomeRecordsAndAnAudiobookOneCollection) {
    // Download 15 has no store item and so no asset ID; it gets a record but can't be matched to a
    // library asset.
    start({ebook(11, 5001), chapter(12, 6001), chapter(13, 6002), listed(14, {{Kind, Document}, {Phase, Downloading}}),
           listed(15, {{Kind, EBook}, {Title, "No name"}, {Phase, Downloading}})});
    // The library hears of the book and the collection; neither the document nor the unnamed download.
    EXPECT_EQ(libraryTitles(), (std::vector<std::string>{"Book 5001", "Whole Book"}));
    // The fetch also answers the unnamed one, and no child.
    std::vector<std::string> fetchedTitles;
    for (const auto& r : fetched()) fetchedTitles.push_back(dynamic_cast<FLVSDownloadAsset*>(r.get())->title());
    std::sort(fetchedTitles.begin(), fetchedTitles.end());
    EXPECT_EQ(fetchedTitles, (std::vector<std::string>{"Book 5001", "No name", "Whole Book"}));
    // Downloads 11, 12, 13 and 15 count; document 14 does not. The two chapters count separately
    // although they share a record.
    EXPECT_EQ(source->computedDownloadQueueCount(), 4u);
    // Statuses: the book under its own id, the chapters under the collection's.
    ASSERT_FALSE(statusesFor("5001").empty());
    EXPECT_EQ(statusesFor("5001").back()->state(), 4);
    EXPECT_DOUBLE_EQ(statusesFor("5001").back()->progressValue(), 0.25);
    // One status for each chapter, both posted under the collection's ID, since the library knows
    // no asset for a single chapter.
    EXPECT_EQ(statusesFor("900").size(), 2u);
    // Every report raises the generation, even one that changes nothing.
    relist({ebook(11, 5001), chapter(12, 6001), chapter(13, 6002), listed(14, {{Kind, Document}, {Phase, Downloading}}),
            listed(15, {{Kind, EBook}, {Title, "No name"}, {Phase, Downloading}})});
    std::lock_guard hold(lock);
    // The same list was sent twice, so the 2 comes from the report itself and not from a
    // difference in the list.
    EXPECT_EQ(generations, (std::vector<uint64_t>{1, 2}));
}

TEST_F(StoreDownloadsTest, TheGroupLeavesWithItsLastDownload) {
    start({chapter(12, 6001), chapter(13, 6002), ebook(11, 5001)});
    // Chapter 12 leaves while 13 still holds the group, so "Whole Book" must stay; yet a download
    // was removed, and the counterpart is told once.
    relist({chapter(13, 6002), ebook(11, 5001)});
    EXPECT_TRUE(OBTestPump::runUntil([&] { return counterpartReloads == 1; }));
    EXPECT_EQ(libraryTitles(), (std::vector<std::string>{"Book 5001", "Whole Book"}));
    // Now chapter 13 goes too and the collection has no download left, so its record goes with it
    // and the counterpart is told a second time.
    relist({ebook(11, 5001)});
    EXPECT_TRUE(titlesBecome({"Book 5001"}));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return counterpartReloads == 2; }));
    // The last download gone: the count reaches 0 and everything left is removed.
    relist({});
    EXPECT_TRUE(titlesBecome({}));
    EXPECT_TRUE(fetched().empty());
    EXPECT_EQ(source->computedDownloadQueueCount(), 0u);
}

TEST_F(StoreDownloadsTest, StatesFollowTheirDownloads) {
    start({ebook(11, 5001), chapter(12, 6001), chapter(13, 6002)});
    struct Case { OBValue book; int64_t state; double progress; };
    // Expected state numbers: waiting 3, downloading 4, installing and finished both 5, paused 6.
    // The progress is the daemon's percentage as sent; a book paused at 0.25 still reports 0.25.
    const Case cases[] = {
        {ebook(11, 5001, Waiting), 3, 0.25},     {ebook(11, 5001, Paused), 6, 0.25},
        {ebook(11, 5001, Downloading, 0.5), 4, 0.5}, {ebook(11, 5001, VSDownloadPhaseInstalling.data(), 1.0), 5, 1.0},
        {ebook(11, 5001, Finished, 1.0), 5, 1.0},
    };
    for (const Case& c : cases) {
        // Counted before the change, because the last status would otherwise still be the one from
        // the previous case and could pass by chance.
        const size_t before = statusesFor("5001").size();
        // Only book 11 is in this list. Chapters 12 and 13 are missing from it but keep their
        // group, which the last part of the test relies on.
        changeStates({c.book}, {11});
        ASSERT_TRUE(OBTestPump::runUntil([&] { return statusesFor("5001").size() > before; }));
        EXPECT_EQ(statusesFor("5001").back()->state(), c.state);
        EXPECT_DOUBLE_EQ(statusesFor("5001").back()->progressValue(), c.progress);
    }
    // A finished chapter of a group still under way reports the group as downloading.
    const size_t before = statusesFor("900").size();
    // Built with listed() because chapter() has no way to set the progress. Chapter 13 is still
    // downloading, so the finished 12 must give the group state 4 and not 5.
    changeStates({listed(12, {{Item, int64_t(6001)}, {Kind, Audiobook}, {Collection, int64_t(900)}, {Phase, Finished}}, 1.0)}, {12});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return statusesFor("900").size() > before; }));
    EXPECT_EQ(statusesFor("900").back()->state(), 4);
}

TEST_F(StoreDownloadsTest, AFinishedDocumentTellsTheLibraryItsManagedBooksChanged) {
    Ref<FLLibraryDataSourcePlist> managed =
        FLLibraryDataSourcePlist::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
    // Below the store source's 210, so the library has two sources with distinct ranks to sort.
    managed->setRank(100);
    // Carries no store item and no title: only the kind, the phase and the progress matter for a
    // document.
    auto document = [](const std::string& phase, double percent) {
        return listed(14, {{Kind, Document}, {Phase, phase}}, percent);
    };
    start({document(Downloading, 0.5)}, true, {managed});
    EXPECT_TRUE(libraryTitles().empty()) << "a document never becomes a record";
    struct Case { std::string phase; double percent; bool told; };
    // Installing at 0.999 is not yet done and must not tell the library; installing at 1.0 and
    // finished do. The untold case has to come first, because its check expects an empty library
    // and the later cases fill it.
    const Case cases[] = {{VSDownloadPhaseInstalling.data(), 0.999, false}, {VSDownloadPhaseInstalling.data(), 1.0, true},
                          {Finished, 1.0, true}};
    OBArray books;
    int n = 0;
    for (const Case& c : cases) {
        // A managed book the document brought, in the managed plist: the library sees it once told.
        const std::string name = "Managed " + std::to_string(++n);
        // The plist names a real path, so the file itself is created there before the library is
        // told to look.
        const std::string file = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/" + name + ".pdf");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        OBData::fromString("%PDF").writeToFile_atomically(file, false);
        // The array grows from case to case, so the plist of the third lists all three books. The
        // first book therefore turns up together with the second, and each case looks for its own
        // name and not for an exact list.
        books.push_back(OBValue::dictionary({{"Path", name + ".pdf"}, {"FullPath", file}, {"Name", name},
                                             {"Unique Identifier", "M" + std::to_string(n)}}));
        // The plist must be on disk before the state change, because that is what makes the
        // library read the managed books again.
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBValue::dictionary({{"Books", OBValue(books)}}),
            OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/Managed.plist"), OBPropertyListXMLFormat_v1_0, nullptr));
        changeStates({document(c.phase, c.percent)}, {14});
        const auto titles = [&] { return libraryTitles(); };
        // Telling the library takes effect later, so the told cases poll for the title. The untold
        // case checks right after changeStates, which has drained the source's queue and the
        // library.
        if (c.told) EXPECT_TRUE(OBTestPump::runUntil([&] {
            auto t = titles();
            return std::find(t.begin(), t.end(), name) != t.end();
        })) << name;
        else EXPECT_TRUE(titles().empty()) << name;
    }
}

TEST_F(StoreDownloadsTest, RequestsOnAGroupReachEveryDownloadOfIt) {
    start({chapter(12, 6001), chapter(13, 6002), ebook(11, 5001)});
    struct Case { std::function<void()> ask; int64_t message; std::vector<int64_t> downloads; };
    // The group is reached once through a chapter's ID and once through the collection's, and the
    // single book shows that a request without a group stays with one download.
    const Case cases[] = {
        {[&] { source->pauseDownloadForAssetID("6001"); }, 17, {12}},
        {[&] { source->resumeDownloadForAssetID("900"); }, 19, {12}},
        {[&] { source->restartDownloadForAssetID("5001"); }, 20, {11}},
    };
    for (const Case& c : cases) {
        const size_t before = daemon->requestCount(c.message);
        c.ask();
        // Each download of the group is asked on its own.
        const size_t expected = before + (c.message == 20 ? 1 : 2);
        ASSERT_EQ(waitForRequests(c.message, expected), expected);
        EXPECT_EQ(ids(daemon->requests(c.message).back()).size(), 1u);
    }
    source->cancelDownloadForAssetID("6002");
    ASSERT_EQ(waitForRequests(1, 1), 1u);
    // Cancel differs from pause and resume: both chapters go in a single message, although only
    // 6002 was named.
    EXPECT_EQ(ids(daemon->requests(1)[0]), (std::vector<int64_t>{12, 13}));
}

TEST_F(StoreDownloadsTest, TogglingResumesFailedAndPausedOnesAndPausesTheRest) {
    start({ebook(11, 5001, Paused), ebook(12, 5002, Downloading), ebook(13, 5003, Paused)});
    struct Case { std::string assetID; int64_t message; bool moved; };
    // "5001" is paused, so it is resumed (19) and moved (16). "5002" is downloading, so it is
    // paused (17) and the number of moves must not change.
    const Case cases[] = {{"5001", 19, true}, {"5002", 17, false}};
    for (const Case& c : cases) {
        const size_t before = daemon->requestCount(c.message), movesBefore = daemon->requestCount(16);
        source->togglePausedForAssetID_orTemporaryAssetID(c.assetID, "");
        EXPECT_EQ(waitForRequests(c.message, before + 1), before + 1);
        if (c.moved) EXPECT_EQ(waitForRequests(16, movesBefore + 1), movesBefore + 1);
        else EXPECT_EQ(daemon->requestCount(16), movesBefore);
    }
    // The paused one moves before the first download of the queue.
    EXPECT_EQ(daemon->requests(16).at(0)["1"].longLongValue(), 11);
    // Key "1" names the download to move and "2" the one it goes before. Download 11 is already
    // first in the queue, so both are 11.
    EXPECT_EQ(daemon->requests(16).at(0)["2"].longLongValue(), 11);
}

TEST_F(StoreDownloadsTest, DeletingCancelsTheGroupAndDropsItsRecord) {
    start({chapter(12, 6001), chapter(13, 6002), ebook(11, 5001)});
    auto remove = [&](const std::string& assetID) {
        // Null once the library has dropped the asset. The array then stays empty, and the source
        // is asked to delete nothing, which it answers with false.
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(assetID, library->uiChildContext());
        FLLibraryAssetArray assets;
        if (asset) assets.push_back(asset);
        bool done = false, answer = false;
        int64_t code = 0;
        // Both answers are copied out before `done` is set, as the wait below ends on that flag.
        source->deleteAssets_exhaustive_completion(assets, true, [&](bool ok, Ref<OBError> error) {
            answer = ok;
            code = error ? error->code() : 0;
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return std::pair(answer, code);
    };
    // Deleting the collection by its one library asset must cancel all its chapters: one cancel
    // message with 12 and 13.
    EXPECT_EQ(remove("900"), std::pair(true, int64_t(0)));
    ASSERT_EQ(waitForRequests(1, 1), 1u);
    EXPECT_EQ(ids(daemon->requests(1)[0]), (std::vector<int64_t>{12, 13}));
    EXPECT_TRUE(titlesBecome({"Book 5001"}));
    EXPECT_EQ(remove("900").first, false);  // the library asset is gone: nothing to delete
    // A library asset that has no record here.
    Ref<FLLibraryAsset> book = library->libraryAssetWithAssetID_inManagedObjectContext("5001", library->uiChildContext());
    ASSERT_TRUE(book);
    bool done = false;
    // The first delete takes the source's record away. `book` keeps the library asset object
    // alive, so the second call passes an asset that no longer has a record and gets the invalid
    // asset error.
    source->deleteAssets_exhaustive_completion({book}, false, [&](bool, Ref<OBError>) { done = true; });
    OBTestPump::runUntil([&] { return done; });
    done = false;
    int64_t code = 0;
    source->deleteAssets_exhaustive_completion({book}, false, [&](bool ok, Ref<OBError> error) {
        code = ok ? 0 : error->code();
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_EQ(code, kFLLibraryDataSourceErrorInvalidAssetError);
}

TEST_F(StoreDownloadsTest, TheExplicitRestrictionCancelsExplicitDownloadsOnce) {
    // Only download 11 is marked explicit; 12 has no such property at all and must be left alone.
    start({listed(11, {{Item, int64_t(5001)}, {Kind, EBook}, {Phase, Downloading}, {Explicit, true}}), ebook(12, 5002)});
    source->setExplicitContentRestricted(true);
    // The repeated true must not cancel again, so one message is expected in all.
    source->setExplicitContentRestricted(true);
    ASSERT_EQ(waitForRequests(1, 1), 1u);
    EXPECT_EQ(ids(daemon->requests(1)[0]), (std::vector<int64_t>{11}));
    // Lifting the restriction sends nothing; the drain gives an unwanted request time to appear
    // before the count.
    source->setExplicitContentRestricted(false);
    drain();
    EXPECT_EQ(daemon->requestCount(1), 1u);
}

// Five seconds on, a queue that never reported is generation 1; one that reported first stays as it is.
TEST_F(StoreDownloadsTest, AQueueThatStaysEmptyIsGenerationOneFiveSecondsOn) {
    // An empty list and no registration news: nothing raises the generation except the idle check.
    start({}, false);
    drain();
    // 4.9 seconds is just short of the check and the generation is still 0; another 0.2 makes 5.1
    // and passes it. The drain between them lets a check that fired too early show itself.
    OBClock::shared().advance(4.9);
    drain();
    EXPECT_EQ(source->downloadQueueGeneration(), 0u);
    OBClock::shared().advance(0.2);
    drain();
    std::lock_guard hold(lock);
    EXPECT_EQ(generations, std::vector<uint64_t>{1});
}

TEST_F(StoreDownloadsTest, AReportBeforeTheIdleCheckLeavesItNothingToDo) {
    start({});
    // The check comes due here too, but the registration report has already made the generation 1.
    // A second raise would show as 2 and as another entry in the handler's list.
    OBClock::shared().advance(5.1);
    drain();
    EXPECT_EQ(source->downloadQueueGeneration(), 1u);
    std::lock_guard hold(lock);
    EXPECT_EQ(generations, std::vector<uint64_t>{1});
}

TEST_F(StoreDownloadsTest, TheServerReloadComesAtMostOnceInFourHours) {
    start({});
    struct Case { double at; size_t reloads; };
    const double start = 1.8e9;  // the first call reloads: the last reload is at 0
    // 14400 seconds are exactly four hours and still too soon; 14401 is enough. The third case
    // also shows that the refused second call left the reload time alone: measured from that call,
    // only one second would have passed.
    const Case cases[] = {{start, 1}, {start + 14400, 1}, {start + 14401, 2}};
    for (const Case& c : cases) {
        OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(c.at));
        source->reloadDownloadQueue();
        // When no new reload is expected the count is reached at once, and the drain inside the
        // helper is what gives an extra request the chance to be counted.
        EXPECT_EQ(waitForRequests(5, c.reloads), c.reloads) << c.at;
    }
    // The date override is process-wide and separate from the manual clock, so TearDown would not
    // remove it.
    OBDate::setNowForTesting(std::nullopt);
}

TEST_F(StoreDownloadsTest, FailedStoreDownloadsWaitForOneDialogOnceTheQueueIsIdle) {
    auto failed = [](int64_t id, int64_t item, int64_t code, bool purchase) { return failedWith(id, item, VSError(code), purchase); };
    // Codes 101 to 104 and downloads the store did not start are cancelled at once.
    start({failed(11, 5001, 100, true), failed(12, 5002, 105, true), failed(13, 5003, 101, true),
           failed(14, 5004, 100, false), ebook(15, 5005)});
    ASSERT_EQ(waitForRequests(1, 2), 2u);
    EXPECT_EQ(cancelledIDs(), (std::vector<int64_t>{13, 14}));
    EXPECT_EQ(source->failedIdentifiersCount(), 2u);
    // Two failures are waiting, but book 15 is still downloading, so the dialog must not come yet.
    EXPECT_TRUE(VUDialogManager::sharedInstance()->presentedDialogs().empty());

    // The live book leaves: one dialog about the two, asking in the "more" form.
    relist({failed(11, 5001, 100, true), failed(12, 5002, 105, true)});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !VUDialogManager::sharedInstance()->presentedDialogs().empty(); }));
    auto dialogs = VUDialogManager::sharedInstance()->presentedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->valueForUserInfoKey("Folians-Force-Display").string(), "YES");
    EXPECT_EQ(dialogs[0]->valueForUserInfoKey("OBArray_of_VSDownload").array().size(), 2u);
    EXPECT_EQ(dialogs[0]->buttons().size(), 2u);
    // The dialog has taken the two over in its user info, so the deferred list is empty and the
    // same failures are not asked about again.
    EXPECT_EQ(source->failedIdentifiersCount(), 0u);
    // Retry resumes both.
    const size_t resumes = daemon->requestCount(19);
    // Button 1 is Retry; each of the two downloads gets a resume message of its own.
    ASSERT_TRUE(VUDialogManager::sharedInstance()->finishDialog_withButtonIndex(dialogs[0].get(), 1));
    EXPECT_EQ(waitForRequests(19, resumes + 2), resumes + 2);
}

TEST_F(StoreDownloadsTest, AFailedCancelShowsOneDialogPerDownloadUntilTheQueueEmpties) {
    // Every cancel now fails with no error given. Download 12 stays in the queue, so it does not
    // empty between the two attempts.
    daemon->answer(1, {{"0", false}});
    start({ebook(11, 5001), ebook(12, 5002)});
    for (int i = 0; i < 2; ++i) {
        source->cancelDownloadForAssetID("5001");
        // Waiting for each request in turn keeps the two cancels apart, so the second one really
        // meets a download that has already failed to cancel.
        waitForRequests(1, size_t(i + 1));
    }
    OBTestPump::runUntil([&] { return !VUDialogManager::sharedInstance()->presentedDialogs().empty(); });
    // Lets a second dialog, if there were one, be presented before the count is checked.
    OBTestPump::drain();
    auto dialogs = VUDialogManager::sharedInstance()->presentedDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->valueForUserInfoKey("Folians-Force-Display").string(), "YES");
    // Once the queue has been empty, the same download may show its dialog again.
    relist({});
    relist({ebook(11, 5001)});
    source->cancelDownloadForAssetID("5001");
    waitForRequests(1, 3);
    // Two, because the first dialog was never finished and is still presented.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return VUDialogManager::sharedInstance()->presentedDialogs().size() == 2; }));
}

TEST_F(StoreDownloadsTest, TheFailureDialogSpeaksTheAppsTextsAndItsButtonsActOnTheDeferredOnes) {
    Ref<VUDialogManager> dialogs = VUDialogManager::sharedInstance();
    // Network errors of any domain wait with the store's own: a POSIX reset, a URL loading failure.
    const std::string canCancel(VSDownloadPropertyCanCancel);
    // Three deferrable errors from three domains. The third download also says it can't be
    // cancelled, which matters only when the Later button is pressed.
    start({failedWith(11, 5001, VSError(100), true, "First"),
           failedWith(12, 5002, OBError::make(std::string(OBPOSIXErrorDomain), ECONNRESET), true, "Second"),
           failedWith(13, 5003, obURLError(OBURLErrorNotConnectedToInternet), true, "Third", {{canCancel, false}}),
           ebook(15, 5005)});
    EXPECT_EQ(source->failedIdentifiersCount(), 3u);
    EXPECT_EQ(daemon->requestCount(1), 0u) << "nothing cancelled";
    // The same failures without book 15: nothing is downloading any more, so the dialog may come.
    relist({failedWith(11, 5001, VSError(100), true, "First"),
            failedWith(12, 5002, OBError::make(std::string(OBPOSIXErrorDomain), ECONNRESET), true, "Second"),
            failedWith(13, 5003, obURLError(OBURLErrorNotConnectedToInternet), true, "Third", {{canCancel, false}})});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dialogs->presentedDialogs().size() == 1; }));
    Ref<VIDialog> dialog = dialogs->presentedDialogs()[0];
    EXPECT_EQ(dialog->title(), "3 Books Could Not Be Downloaded");
    EXPECT_FALSE(dialog->message().empty());
    ASSERT_EQ(dialog->buttons().size(), 2u);
    EXPECT_EQ(dialog->buttons()[0]->title(), "Later");
    EXPECT_EQ(dialog->buttons()[1]->title(), "Retry");
    // Button 0 cancels the two the manager may cancel, and resumes nothing.
    const size_t resumes = daemon->requestCount(19);
    // Later cancels downloads 11 and 12. Download 13 forbids cancelling and is skipped, so two
    // messages are expected and not three.
    ASSERT_TRUE(dialogs->finishDialog_withButtonIndex(dialog.get(), 0));
    ASSERT_EQ(waitForRequests(1, 2), 2u);
    EXPECT_EQ(cancelledIDs(), (std::vector<int64_t>{11, 12}));
    EXPECT_EQ(daemon->requestCount(19), resumes);

    // One failure without a title: the "more" form with 1; one with a title names it.
    relist({failedWith(21, 6001, VSError(105), true, "")});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dialogs->presentedDialogs().size() == 1; }));
    EXPECT_EQ(dialogs->presentedDialogs()[0]->title(), "1 Books Could Not Be Downloaded");
    // Finishing the dialog takes it off the presented list, so the next wait for a size of 1 can
    // only be met by the new one.
    ASSERT_TRUE(dialogs->finishDialog_withButtonIndex(dialogs->presentedDialogs()[0].get(), 1));
    relist({failedWith(22, 6002, VSError(105), true, "Middlemarch")});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dialogs->presentedDialogs().size() == 1; }));
    EXPECT_EQ(dialogs->presentedDialogs()[0]->title(), "“Middlemarch” Could Not Be Downloaded");
}

TEST_F(StoreDownloadsTest, DeferredFailuresAreForgottenWithoutADialogWhenNothingIsLeft) {
    Ref<VUDialogManager> dialogs = VUDialogManager::sharedInstance();
    // Has a store item, unlike the documents in the other tests, and still gets no record because
    // of its kind.
    const OBValue document = listed(31, {{Item, int64_t(7001)}, {Kind, Document}, {Phase, Downloading}});
    const OBValue failed = failedWith(32, 7002, VSError(100), true);
    // Nothing else is downloading: the failure is shown at once and taken.
    start({document, failed});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return dialogs->presentedDialogs().size() == 1; }));
    // Heard again as a state change beside the document (which has no record), it waits.
    changeStates({document, failed}, {32});
    // The listing the state change asks for may come back after the drain.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return source->failedIdentifiersCount() == 1; }));
    // Then nothing is listed and no record is held: it is forgotten, with no second dialog.
    relist({});
    // Neither a listed download nor a record is left to ask about, so the deferred failure is
    // dropped.
    EXPECT_EQ(source->failedIdentifiersCount(), 0u);
    OBTestPump::drain();
    // The one dialog is the first, which nobody has finished; a second would make it 2.
    EXPECT_EQ(dialogs->presentedDialogs().size(), 1u);
}

TEST_F(StoreDownloadsTest, ACancelFailingInTheMediaSyncDomainShowsAndRecordsNothing) {
    // The reply carries its own error under "1" beside the false result, so the source judges that
    // error and not just the failure.
    daemon->answer(1, {{"0", false}, {"1", OBValue(Ref<OBObject>(OBError::make("YFError", 5)))}});
    start({ebook(11, 5001), ebook(12, 5002)});
    source->cancelDownloadForAssetID("5001");
    waitForRequests(1, 1);
    OBTestPump::drain();
    EXPECT_TRUE(VUDialogManager::sharedInstance()->presentedDialogs().empty());
    // Nothing was recorded for the download: its next failed cancel shows.
    daemon->answer(1, {{"0", false}});
    source->cancelDownloadForAssetID("5001");
    waitForRequests(1, 2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return VUDialogManager::sharedInstance()->presentedDialogs().size() == 1; }));
}

TEST_F(StoreDownloadsTest, CoversLoadOnlyFromWebAddresses) {
    // Three ways to have no cover: 5001 has an address that is no web address, 5002 has none, and
    // "missing" has no record. All must end in the same error with no image, and the completion
    // must still be called.
    start({listed(11, {{Item, int64_t(5001)}, {Kind, EBook}, {Phase, Downloading},
                       {std::string(VSDownloadPropertyThumbnailImageURL), "file:///etc/passwd"}}),
           ebook(12, 5002)});
    for (const char* assetID : {"5001", "5002", "missing"}) {
        bool done = false;
        int64_t code = 0;
        source->bookCoverForLibraryAssetProperties_size_completion(OBDictionary{{"assetID", assetID}}, 10, 10,
                                                                   [&](Ref<OBObject> image, Ref<OBObject>, Ref<OBError> error) {
                                                                       EXPECT_FALSE(image);
                                                                       code = error ? error->code() : 0;
                                                                       done = true;
                                                                   });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
        EXPECT_EQ(code, kFLLibraryDataSourceErrorInvalidAssetError) << assetID;
    }
}

// --- Against the real vendord ------------------------------------------------------------------------

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";

// This process as the book app, entitled to e-books; a store client that adds one; vendord under
// the launcher on the first connection.
class StoreDownloadsAgainstVendord : public ::testing::Test {
protected:
    // Order matters: entitlements, the held transfers and the environment are settled before the
    // launcher is made, because the daemon starts under it and works with what it finds then.
    void SetUp() override {
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        const OBDictionary entitlements{
            {"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{EBook}}}}};
        ASSERT_TRUE(registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(),
                                                 "com.orivane.Folians", "1.0", entitlements, nullptr));
        // Entitlements are registered for an executable's path, so the client gets a copy of its
        // own inside an app folder and is a different app from this process.
        client = root.makeFolder("/Applications/Reader.app") + "/client";
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/vendord-test-client", client);
        ASSERT_TRUE(registry->registerExecutable(client, "com.orivane.reader", "1.0", entitlements, nullptr));
        // These follow the daemon's rows and messages, not transfers: the daemon holds its downloads queued.
        OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setBool(true, "HoldDownloadTransfers");
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        // Copied before the variable is removed, since the pointer from getenv need not stay valid
        // after that. The launcher is made without the variable, and it is put back afterwards; an
        // empty value counts as unset and is not restored.
        const std::string saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, "com.orivane.vendord", "vendord", "com.orivane.vendord", 20);
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
        ASSERT_TRUE(launcher->isReady());
        OBUserDefaults::standardUserDefaults()->setBool(false, kFLVSDownloadFirstLaunchCleanupKey);
        Ref<OBError> error;
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite", &error);
        ASSERT_TRUE(library);
    }
    void TearDown() override {
        // The source is let go first, while the connection still works. Invalidating the shared
        // connection then makes the next test connect anew.
        source = nullptr;
        VSStoreDaemonConnection::sharedConnection()->invalidate();
    }

    OBTemporaryDeviceRoot root;
    std::string client;
    // Declared after `root`, so it is destroyed before the folder the daemon works in disappears.
    std::unique_ptr<OBTestServiceLauncher> launcher;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourceVSDownload> source;
};

}  // namespace

TEST_F(StoreDownloadsAgainstVendord, AnAddedBookShowsWaitingAndItsCancelReachesTheDaemon) {
    source = FLLibraryDataSourceVSDownload::initWithSupportedDownloadKinds({EBook});
    source->setRank(210);
    library->sortAndInitializeDataSources({source});
    source->setLibrary(library.get());
    VSDownloadManager* manager = source->downloadQueue()->downloadManager();
    // Ten seconds for the manager's requests, within the 30 seconds that the waits below allow.
    manager->setTimeoutInterval(10);
    // The book is added only after registration, so that its arrival must come as news and not in
    // the first list.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->isRegistered(); }, 30));

    // A separate process with its own entitlements adds the book, so the change reaches this
    // process through the daemon alone.
    auto added = OBTestProcess::run({client, "--timeout", "10", "add-download", "--title", "Emma", "--store-id", "7001"});
    ASSERT_EQ(added.status, 0) << added.output;
    // Fetches the asset anew at each call: it is null until the library has heard of the book, and
    // a kept pointer would not notice the change.
    auto book = [&] { return library->libraryAssetWithAssetID_inManagedObjectContext("7001", library->uiChildContext()); };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return bool(book()); }, 30)) << "the library hears of the book";
    EXPECT_EQ(book()->title(), "Emma");
    ASSERT_EQ(manager->downloads().size(), 1u);
    // The daemon holds its transfers, so the phase stays at waiting and can be compared without a
    // race.
    EXPECT_EQ(manager->downloads()[0]->phase(), VSDownloadPhaseWaiting);

    // Deleting it in the library cancels it in the daemon, whose news say so.
    bool deleted = false;
    source->deleteAssets_exhaustive_completion({book()}, false, [&](bool ok, Ref<OBError>) { deleted = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return deleted; }, 30));
    // Two outcomes are accepted, because the daemon's news may show the download as cancelled
    // first or already have dropped it from the list.
    ASSERT_TRUE(OBTestPump::runUntil(
        [&] { return manager->downloads().empty() || manager->downloads()[0]->phase() == VSDownloadPhaseCanceled; }, 30));
}
