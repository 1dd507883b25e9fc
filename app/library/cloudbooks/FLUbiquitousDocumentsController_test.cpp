// The cloud documents controller over a device root's Skyvault books container:
// which books fit and move, which fail, in what order, and which are never handed over.
#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"

#include "app/library/cloudbooks/FLUbiquitousBooksHosting.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibldEdoraProviding.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityQuotaFetcher.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

namespace fs = std::filesystem;
// Decimal megabytes, so 100 * MB is 100,000,000 bytes and a case can miss the limit by a single
// byte.
constexpr int64_t MB = 1'000'000;

// The url field holds a plain path string, not a file URL; moveIntoContainer reads it back the
// same way.
OBValue bookRecord(const std::string& id, const std::string& path) { return OBValue::dictionary({{"assetID", id}, {"url", path}}); }
std::string idOf(const OBValue& r) { return r["assetID"].stringValue(); }

// The local books source: its books are all eligible; moved-back books are kept.
class TProvider : public OBObject, public FLUbiquityEligibldEdoraProviding {
public:
    static Ref<TProvider> make() { return adopt(new TProvider()); }
    bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue& r) override { return !r.isNull(); }
    // Answers on the spot with whatever the test put in books. The counter shows how many
    // migrations got as far as asking, which is how the tests tell a waiting operation from a
    // running one.
    void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion c) override {
        ++fetches;
        c(books, nullptr);
    }
    // An unknown ID is not an error here: the answer is a null record with a null error.
    void fetchLocalAssetWithID_completion(const std::string& id, RecordCompletion c) override {
        for (const OBValue& b : books)
            if (idOf(b) == id) return c(b, nullptr);
        c(OBValue(), nullptr);
    }
    void deletePlistEntriesForLocalBooks_completion(const OBArray&, SuccessCompletion c) override { c(true, nullptr); }
    // Replaces movedBack instead of adding to it, and reports success only when at least one
    // record came.
    void makdEdoraLocal_completion(const OBArray& records, SuccessCompletion c) override {
        movedBack = records;
        c(!records.empty(), nullptr);
    }
    // A book stays in this list after it has been handed to the host, so a test that wants a fresh
    // round clears the list itself.
    OBArray books, movedBack;
    std::atomic<int> fetches{0};
};

// The cloud books source: moves each book into the books container, as the platform does.
class THost : public OBObject, public FLUbiquitousBooksHosting {
public:
    static Ref<THost> make() { return adopt(new THost()); }
    // The IDs are noted in the order given, before any file moves, so ids() shows what the
    // controller chose even while the answer is held back.
    void makdEdoraUbiquitous_completion(const OBArray& records, RecordsCompletion c) override {
        std::lock_guard g(lock);
        for (const OBValue& r : records) handed.push_back(idOf(r));
        if (holdAnswers) {
            // The move is postponed along with the answer: until this closure runs, the files stay
            // in the purchases folder and the controller sees its request as still open.
            held.push_back([this, records, c] { c(moveIntoContainer(records), nullptr); });
            return;
        }
        c(moveIntoContainer(records), nullptr);
    }
    void fetchAllUbiquitousBooksWithCompletion(RecordsCompletion c) override { c(inCloud, nullptr); }
    // Keeps just the file name, so B60.epub from the purchases folder lands as Documents/B60.epub
    // in the container. The result carries the new paths and can be shorter than the input,
    // because a record whose move fails is left out.
    OBArray moveIntoContainer(const OBArray& records) {
        Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), "com.orivane.folians.books");
        OBArray moved;
        for (const OBValue& r : records) {
            const std::string from = r["url"].stringValue();
            Ref<OBURL> to = OBURL::fileURLWithPath(container->path() + "/Documents/" + fs::path(from).filename().string());
            Ref<OBError> error;
            if (psSetUbiquitous_itemAtURL_destinationURL_error(OBFileManager::defaultManager(), true, OBURL::fileURLWithPath(from).get(), to.get(), &error))
                moved.push_back(bookRecord(idOf(r), to->path()));
        }
        // Adds up over calls: this is the list fetchAllUbiquitousBooksWithCompletion answers with
        // when the books are moved back.
        inCloud.insert(inCloud.end(), moved.begin(), moved.end());
        return moved;
    }
    std::vector<std::string> ids() {
        std::lock_guard g(lock);
        return handed;
    }
    std::mutex lock;
    std::vector<std::string> handed;
    bool holdAnswers = false;
    std::vector<std::function<void()>> held;
    OBArray inCloud;
};

class DocumentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        OBRegistry::shared().def<TProvider, OBObject>("TUbiquityProvider");
        OBRegistry::shared().def<THost, OBObject>("TUbiquityHost");
    }
    void SetUp() override {
        // The container's engine stays still: the sizes here are the controller's, not the files'.
        OBClock::shared().setAdvancesWhenIdle(false);
        device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        // The account is set before the monitor is made and opted in. The assertion on the monitor
        // then ends the setup early if the cloud is not on, before a test can mistake that for a
        // refused book.
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        monitor = VXUbiquityStatusMonitor::make();
        monitor->updateWithOptedIn(true);
        ASSERT_TRUE(monitor->isUbiquityEnabled());
        books = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases");
        fs::create_directories(books);
        controller = FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
            monitor.get(), host.get(), provider.get());
        // Sizes are looked up by asset ID and the URL is ignored, so a file of a few bytes can
        // count as 60 MB. An ID without an entry has no known size.
        controller->setFileSizeFunction([this](const std::string& id, const OBURL*) -> std::optional<int64_t> {
            auto it = sizes.find(id);
            return it == sizes.end() ? std::nullopt : std::optional(it->second);
        });
        // Listens to this controller's notifications only. Statuses are added to failed in the
        // order they arrive, under the same lock that statuses() takes to copy them.
        observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryDownloadStatusNotification, controller.get(), nullptr, [this](OBNotification* n) {
                std::lock_guard g(statusLock);
                for (const OBValue& s : n->userInfo()[FLLibraryDownloadStatusKey].array())
                    if (auto status = s.objectAs<FLLibraryDownloadStatus>()) failed.push_back({status->assetID(), status->state()});
            });
    }
    void TearDown() override {
        // The observer block captures this fixture, so it has to go before the members it writes
        // to are destroyed. The clock is shared by the process, so its setting is put back for the
        // next test.
        OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
        OBClock::shared().setAdvancesWhenIdle(true);
    }

    // A small book file in the purchases folder, counted as `megabytes` by the controller.
    OBValue book(const std::string& id, int64_t megabytes) {
        const std::string path = books + "/" + id + ".epub";
        std::ofstream(path) << id;
        sizes[id] = megabytes * MB;
        OBValue record = bookRecord(id, path);
        provider->books.push_back(record);
        return record;
    }
    // Changes what the account reports, not what the controller already knows; the controller
    // works with the new figure once it asks for the quota again.
    void freeSpace(int64_t bytes) { device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), bytes}}); }
    // Waits for the completion first, then drains what is still queued, so that the checks after
    // it see a settled state.
    void migrate() {
        bool done = false;
        controller->migratdEdoraToUbiquityIfNeededWithCompletion([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
        OBTestPump::drain();
    }
    void scanDone() {
        controller->didHandleInitialQuery();
        OBTestPump::drain();
    }
    std::vector<std::pair<std::string, int64_t>> statuses() {
        std::lock_guard g(statusLock);
        return failed;
    }

    // Members are destroyed in reverse order, so the manual clock and the temporary root outlive
    // the device, the monitor and the controller declared below them.
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    Ref<PSSkyvaultDevice> device;
    Ref<VXUbiquityStatusMonitor> monitor;
    Ref<TProvider> provider = TProvider::make();
    Ref<THost> host = THost::make();
    Ref<FLUbiquitousDocumentsController> controller;
    std::map<std::string, int64_t> sizes;
    std::string books;
    Ref<OBObject> observation;
    std::mutex statusLock;
    std::vector<std::pair<std::string, int64_t>> failed;
};

}  // namespace

// One controller goes through all the cases, so each round has to undo what the one before left in
// the provider, the host and the status list.
TEST_F(DocumentsTest, BooksThatFitMoveAndTheRestAreFailedUploads) {
    struct Case {
        const char* what;
        int64_t free;
        std::vector<std::pair<std::string, int64_t>> books;
        std::vector<std::string> moved, failed;
    };
    // In the first case B60 leaves 40 MB, B50 is refused and B30 still fits, so a refusal does not
    // end the pass. In the second, 40 + 60 uses up the 100 MB exactly. In the third, 99,999,999
    // bytes less 40,000,000 leave 59,999,999, one too few for D60.
    const Case cases[] = {
        {"a smaller one after one that does not fit", 100 * MB, {{"B60", 60}, {"B50", 50}, {"B30", 30}}, {"B60", "B30"}, {"B50"}},
        {"exactly the free bytes", 100 * MB, {{"C40", 40}, {"C60", 60}}, {"C40", "C60"}, {}},
        {"one byte more", 100 * MB - 1, {{"D40", 40}, {"D60", 60}}, {"D40"}, {"D60"}},
    };
    scanDone();
    for (const Case& c : cases) {
        provider->books.clear();
        host->handed.clear();
        { std::lock_guard g(statusLock); failed.clear(); }
        for (const auto& [id, mb] : c.books) book(id, mb);
        freeSpace(c.free);
        migrate();
        EXPECT_EQ(host->ids(), c.moved) << c.what;
        std::vector<std::string> failedIDs;
        for (const auto& [id, state] : statuses()) {
            EXPECT_EQ(state, 10) << c.what;
            failedIDs.push_back(id);
        }
        EXPECT_EQ(failedIDs, c.failed) << c.what;
        // The IDs carry a different letter in each case, so one left in the error set by an
        // earlier case cannot satisfy this check.
        for (const std::string& id : c.failed) EXPECT_TRUE(controller->assetIDsOfBooksThatEncounteredUploadError().count(id)) << c.what;
        // What moved is in the container now, not in the purchases folder.
        for (const std::string& id : c.moved) EXPECT_FALSE(fs::exists(books + "/" + id + ".epub")) << id;
        // Closes the uploads of this case. Otherwise the 90 MB moved in the first case could still
        // count as pending against the 100 MB of the second.
        controller->reportUploadCompleteForBooks(c.moved);
    }
}

TEST_F(DocumentsTest, NothingMovesBeforeTheFirstScanAndTheScanStartsIt) {
    book("A", 1);
    // The completion arrives even though the migration was put off: migrate() would fail its own
    // assertion otherwise. That nothing was fetched shows the controller stopped before asking for
    // books.
    migrate();
    EXPECT_TRUE(host->ids().empty());
    EXPECT_EQ(provider->fetches, 0);
    scanDone();
    // No second migrate() call is made; the end of the scan alone sets off the move, so there is
    // no completion to wait for and the host is polled instead.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return host->ids().size() == 1; }));
    // Without the cloud the bulk moves fail with the controller's own error.
    monitor->updateWithOptedIn(false);
    Ref<OBError> error;
    bool done = false;
    controller->makeAllEligibleLocalBooksUbiquitousWithCompletion([&](bool ok, const Ref<OBError>& e) {
        EXPECT_FALSE(ok);
        error = e;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kFLUbiquitousMoveOperationsDomain);
    EXPECT_EQ(error->code(), kFLUbiquitousMoveOperationsErrorUbiquityNotEnabled);
}

// The free bytes stay at 100 MB throughout, so the two different answers for B30 come from the
// controller's own bookkeeping: first 100 - 80 = 20 MB is too little for 30, then a new quota
// answer empties the sent map and 30 fits into 100.
TEST_F(DocumentsTest, WhatWasSentSinceTheLastAnswerCountsUntilTheNextOne) {
    scanDone();
    freeSpace(100 * MB);
    book("B80", 80);
    migrate();
    ASSERT_EQ(host->ids(), std::vector<std::string>{"B80"});
    controller->reportUploadCompleteForBooks({"B80"});
    OBTestPump::drain();
    EXPECT_EQ(controller->assetIDToFileSizeMapUploadedSinceLastQuotaReceived().at("B80"), 80 * MB);
    // A single book fits against the known space, less the 80 MB sent.
    provider->books.clear();
    OBValue b30 = book("B30", 30);
    // Starts as a non-null value, so the null seen below must have come from the completion.
    OBValue moved = OBValue(true);
    bool done = false;
    controller->migrateBookToUbiquity_completion(b30, [&](const OBValue& record, const Ref<OBError>&) {
        moved = record;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_TRUE(moved.isNull());
    EXPECT_TRUE(controller->assetIDsOfBooksThatEncounteredUploadError().count("B30"));
    // With a failed book the next single move asks afresh: the new answer no longer subtracts them.
    done = false;
    // The same record can be tried again because the refusal left its file in the purchases
    // folder.
    controller->migrateBookToUbiquity_completion(b30, [&](const OBValue& record, const Ref<OBError>&) {
        moved = record;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    EXPECT_EQ(idOf(moved), "B30");
    EXPECT_TRUE(controller->assetIDToFileSizeMapUploadedSinceLastQuotaReceived().empty());
    EXPECT_TRUE(controller->assetIDsOfBooksThatEncounteredUploadError().empty());
}

TEST_F(DocumentsTest, AFailedFirstQuotaAnswerMeansNoLimitAndOperationsRunOneAfterTheOther) {
    scanDone();
    // The quota of a device that is signed out: an error.
    controller->setQuotaFetcher(VXUbiquityQuotaFetcher::make(PSSkyvaultDevice::make(root.path() + "/other", root.path() + "/othercloud")));
    book("Big", 900'000);
    book("Small", 1);
    // Fetches are measured from here, since finishing the scan may already have caused one.
    const int before = provider->fetches;
    host->holdAnswers = true;
    int finished = 0;
    controller->migratdEdoraToUbiquityIfNeededWithCompletion([&] { ++finished; });
    controller->migratdEdoraToUbiquityIfNeededWithCompletion([&] { ++finished; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { std::lock_guard g(host->lock); return host->held.size() == 1; }));
    // Gives a second operation the chance to start, so that the unchanged fetch count below means
    // it is waiting and not merely late.
    OBTestPump::drain();
    // The second waits for the first's completion.
    EXPECT_EQ(provider->fetches, before + 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(host->ids(), (std::vector<std::string>{"Big", "Small"}));
    EXPECT_EQ(controller->ubiquityAvailableSpace(), std::numeric_limits<int64_t>::max());
    // Switched off before the first answer is released, so anything the second operation hands
    // over is answered at once and both completions can arrive.
    host->holdAnswers = false;
    std::function<void()> answer;
    {
        // The closure is taken out under the lock but run after it is released: its completion may
        // let the next operation call the host, which takes this same non-recursive mutex.
        std::lock_guard g(host->lock);
        answer = host->held.front();
        host->held.clear();
    }
    answer();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return finished == 2; }));
    EXPECT_EQ(provider->fetches, before + 2);
}

TEST_F(DocumentsTest, OnlyFilesInsideTheLibrarysFoldersReachedWithoutLinksAreHandedOver) {
    const std::string outside = root.path() + "/elsewhere";
    fs::create_directories(outside + "/folder.epub");
    // This file really exists, so when it is refused directly or through a link, the reason is
    // where it lies and not that it is missing.
    std::ofstream(outside + "/secret.epub") << "x";
    fs::create_symlink(outside + "/secret.epub", books + "/link.epub");
    fs::create_directory_symlink(outside, books + "/linked");
    fs::create_directories(books + "/Book.epub/OEBPS");
    std::ofstream(books + "/plain.epub") << "x";
    struct Case {
        std::string path;
        bool movable;
    };
    // A book may be a folder, as Book.epub is. The path with two steps up leads from
    // Books/Purchases to Media/secret.epub, outside the Books folder although its text starts
    // inside it.
    const Case cases[] = {
        {books + "/plain.epub", true},          {books + "/Book.epub", true},
        {books + "/link.epub", false},          {books + "/linked/secret.epub", false},
        {books + "/../../secret.epub", false},  {outside + "/secret.epub", false},
        {books + "/missing.epub", false},
    };
    for (const Case& c : cases) EXPECT_EQ(controller->isMovableBookURL(OBURL::fileURLWithPath(c.path).get()), c.movable) << c.path;

    scanDone();
    freeSpace(100 * MB);
    // Set directly and not through book(), so the records can point at the link and at the outside
    // file. Both count as one byte against 100 MB, so space cannot be why they fail.
    provider->books = {bookRecord("Link", books + "/link.epub"), bookRecord("Out", outside + "/secret.epub")};
    sizes["Link"] = sizes["Out"] = 1;
    book("Plain", 1);
    migrate();
    EXPECT_EQ(host->ids(), std::vector<std::string>{"Plain"});
    EXPECT_EQ(controller->assetIDsOfBooksThatEncounteredUploadError(), (std::set<std::string>{"Link", "Out"}));
    // Refusing the link must also leave the file it points to where it was.
    EXPECT_TRUE(fs::exists(outside + "/secret.epub"));
}

TEST_F(DocumentsTest, RecentlyOpenedBooksGoFirstAndBooksWithoutARecordLast) {
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/FLLibrary.sqlite");
    auto source = fltest::TSource::make("books", 10);
    source->add({source->record("Old", "Old", {{"lastOpenDate", OBDate::withTimeIntervalSinceReferenceDate(100)}}),
                 source->record("New", "New", {{"lastOpenDate", OBDate::withTimeIntervalSinceReferenceDate(900)}})});
    library->sortAndInitializeDataSources({source});
    bool loaded = false;
    library->reloadWithCompletion([&] { loaded = true; });
    // The open dates come from the loaded library, so the reload and its processing have to finish
    // before the controller is given the library.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded && !library->isProcessing(); }));
    controller->setLibrary(library.get());
    scanDone();
    freeSpace(100 * MB);
    // Added in the reverse of the expected order, and small enough that all three fit, so the
    // result can only come from the sorting: New opened at 900, Old at 100, Unknown without a
    // library record.
    for (const char* id : {"Unknown", "Old", "New"}) book(id, 1);
    migrate();
    EXPECT_EQ(host->ids(), (std::vector<std::string>{"New", "Old", "Unknown"}));

    // And back: every cloud book goes to the local source, and leaves the size maps.
    bool done = false;
    controller->makeAllUbiquitousBooksLocalWithCompletion([&](bool ok, const Ref<OBError>&) {
        EXPECT_TRUE(ok);
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    OBTestPump::drain();
    EXPECT_EQ(provider->movedBack.size(), 3u);
    EXPECT_TRUE(controller->assetIDToFileSizeMapPendingUpload().empty());
}
