/*
 * Checks the driver that walks through a list of books, records each book's layouts in a numbered
 * folder and writes the results of the run. Every test gets a temporary device root and cleared
 * user defaults, then makes a driver whose mode follows two of those defaults. The driver's state
 * belongs to its queue, so the tests enter that queue to touch records or to wait for writes. The
 * tests of the whole automation also switch the shared clock to manual time and drain the main
 * queue and the driver's queue in turn, which lets pauses of seconds pass at once.
 */
#include "app/devtools/FLTestDriver.h"

#include "app/devtools/DXTestDriver.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"

#include <gtest/gtest.h>

namespace {

// Holds what each test shares: the temporary root, the defaults and the driver under test. The
// root and the defaults are global to the process, so both are put back afterwards.
class FLTestDriverTest : public testing::Test {
protected:
    void SetUp() override {
        previousRoot = OBDeviceRoot::path();
        OBDeviceRoot::setPath(folder->path());
        // The standard defaults outlive a test. Clearing the keys here as well as in the tear-down
        // keeps values set elsewhere out of the first driver.
        for (std::string_view key : {kFLTestEPubLayoutKey, kFLTestEPubPowerConsumptionKey, kFLTestEPubLoopFirstBookKey, kFLTestEPubFirstPageKey})
            defaults->removeObjectForKey(key);
    }
    void TearDown() override {
        // Waits for work still queued before the root changes back; otherwise a late write could
        // land under the former root. A driver that is not reading has no queue to wait for.
        if (driver && driver->queue()) obDispatchSync(driver->queue(), [] {});
        driver = nullptr;
        for (std::string_view key : {kFLTestEPubLayoutKey, kFLTestEPubPowerConsumptionKey, kFLTestEPubLoopFirstBookKey, kFLTestEPubFirstPageKey})
            defaults->removeObjectForKey(key);
        OBDeviceRoot::setPath(previousRoot);
    }
    // Writes both keys, false included, before it makes the driver, so a second start in the same
    // test inherits nothing from the first. The new driver replaces the one held by the fixture,
    // and the pointer is good only until the next start.
    FLTestDriver* start(bool layout, bool power) {
        defaults->setBool(layout, kFLTestEPubLayoutKey);
        defaults->setBool(power, kFLTestEPubPowerConsumptionKey);
        driver = FLTestDriver::make();
        return driver.get();
    }
    // Work the driver does on its queue.
    void onQueue(const std::function<void()>& work) { obDispatchSync(driver->queue(), work); }
    // The driver names its folder by a device path; this is the same folder as the host sees it,
    // inside the temporary root.
    std::string root() const { return OBDeviceRoot::hostPath(std::string(kFLTestsFolder) + "/books"); }
    // A missing file gives an empty value, so a comparison with the expected content fails instead
    // of the read.
    OBValue json(const std::string& relative) const {
        std::optional<OBData> data = OBFileManager::defaultManager()->contentsAtPath(root() + "/" + relative);
        return data ? OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, nullptr) : OBValue();
    }
    bool exists(const std::string& relative) const { return OBFileManager::defaultManager()->fileExistsAtPath(root() + "/" + relative); }
    // The whole dictionary identifies a book's record. Two keys that differ only in the font size,
    // such as 12 and 20, are two records with two folders.
    static OBValue key(double fontSize) {
        return OBValue(OBDictionary{{"style", OBValue(OBDictionary{{"fontSize", OBValue(fontSize)}})},
                                    {"geometry", OBValue(OBDictionary())},
                                    {"info", OBValue(OBDictionary{{"bookTitle", OBValue("T")}})}});
    }
    // The info that comes with one layout. The ordinal ends up in the file name, so ordinal 2
    // gives "rt_2.txt", and a true `fail` marks a layout that must not be recorded.
    static OBDictionary layout(const OBValue& bookKey, int64_t ordinal, bool fail = false) {
        return {{"book", bookKey}, {"job", OBValue(OBDictionary{{"documentOrdinal", OBValue(ordinal)}})}, {"fail", OBValue(fail)}};
    }

    // Declared before the driver and so destroyed after it.
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::string previousRoot;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    Ref<FLTestDriver> driver;
};

}  // namespace

TEST_F(FLTestDriverTest, TheModesFollowTheUserDefaults) {
    struct Case {
        bool layout, power;
        bool reading, layoutMode;
    };
    // The layout key alone turns on both modes, while the power key turns on reading without
    // layout. With both set, layout mode holds.
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, true, false}, Case{true, false, true, true}, Case{true, true, true, true}}) {
        FLTestDriver* d = start(c.layout, c.power);
        EXPECT_EQ(d->isReadingMode(), c.reading);
        EXPECT_EQ(d->isLayoutMode(), c.layoutMode);
        EXPECT_EQ(d->machine() != nullptr, c.reading) << "the automation only when reading";
        EXPECT_EQ(d->queue() != nullptr, c.reading);
        // This is the device path, not the host path of the temporary folder.
        EXPECT_EQ(d->booksTestRoot(), c.reading ? "/var/mobile/Media/Books/Tests/books" : "");
        EXPECT_EQ(d->paginationDidEnd(), !c.layoutMode) << "reading alone does not wait for pagination";
        // No book is open yet; the first one has index 0.
        EXPECT_EQ(d->currentBook(), -1);
        // Lets the work queued at the start finish before the next round replaces the driver.
        if (d->queue()) obDispatchSync(d->queue(), [] {});
    }
    // Pages count from 1, so a stored 0 or -4 is raised to 1, while the 5 below is taken as it
    // stands.
    for (int64_t stored : {int64_t(0), int64_t(-4)}) {
        defaults->setInteger(stored, kFLTestEPubFirstPageKey);
        EXPECT_EQ(start(false, true)->firstPage(), 1) << stored;
    }
    defaults->setInteger(5, kFLTestEPubFirstPageKey);
    EXPECT_EQ(start(false, true)->firstPage(), 5);
}

TEST_F(FLTestDriverTest, BookFoldersSkipTheNumbersTakenAndEachKeyHasItsOwn) {
    start(true, false);
    // With 1, 2 and 4 taken, the first key gets the gap at 3. The second key then finds 3 and 4 in
    // use and gets 5.
    for (const char* taken : {"1", "2", "4"}) ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(root() + "/" + taken, true));
    onQueue([&] {
        OBDictionary* small = driver->getBookInfo_errorLabel(key(12), "test");
        ASSERT_NE(small, nullptr);
        EXPECT_EQ((*small)["path"].stringValue(), "3");
        // Compares addresses: the second call must answer the very same record, so that what is
        // added through one pointer is seen through the other.
        EXPECT_EQ(driver->getBookInfo_errorLabel(key(12), "test"), small) << "one record per key";
        OBDictionary* large = driver->getBookInfo_errorLabel(key(20), "test");
        ASSERT_NE(large, nullptr);
        EXPECT_EQ((*large)["path"].stringValue(), "5") << "another font size: another folder";
    });
    // The info file holds the key itself, which ties a numbered folder to its book and settings.
    EXPECT_EQ(json("3/info.json"), key(12));
    EXPECT_EQ(json("5/info.json"), key(20));
}

TEST_F(FLTestDriverTest, LayoutsAreRecordedByDocumentAndTheMarkerFollowsThePagination) {
    start(true, false);
    const OBValue book = key(12);
    onQueue([&] {
        // Shortens the calls below. The tree's text depends only on the ordinal, so repeated
        // layouts of one document write equal text and differ in the page count.
        auto record = [&](const char* kind, int64_t ordinal, uint64_t pages, bool fail = false) {
            driver->recordPaginationInfo_info_renderTree_pageCount_errorLabel(kind, layout(book, ordinal, fail), "tree " + std::to_string(ordinal), pages, "test");
        };
        record("pagination", 2, 5);
        record("pagination", 2, 7);  // the same document again: one item, the latest count
        record("pagination", 3, 1);
        record("pagination", 2, 9);  // again after another: a second item of that path
        record("presentation", 0, 4);
        record("pagination", 4, 1, true);  // a failed layout records nothing
        // Without a book or a job there is nothing to file the layout under; the item count below
        // shows that it added none.
        driver->recordPaginationInfo_info_renderTree_pageCount_errorLabel("pagination", {{"fail", OBValue(false)}}, "x", 1, "test");
        const OBDictionary& r = *driver->getBookInfo_errorLabel(book, "test");
        const OBArray& items = r["pagination-items"].array();
        // Only a repeat of the last item is merged. The ordinals 2, 2, 3, 2 give the items 2, 3,
        // 2, with the page counts 7, 1 and 9.
        ASSERT_EQ(items.size(), 3u);
        // The path is relative to the books folder. It starts with 1 because the root is fresh and
        // no number is taken.
        EXPECT_EQ(items[0].dictionary()["path"].stringValue(), "1/pagination/rt_2.txt");
        EXPECT_EQ(items[0].dictionary()["page-count"].longLongValue(), 7);
        EXPECT_EQ(items[1].dictionary()["path"].stringValue(), "1/pagination/rt_3.txt");
        EXPECT_EQ(items[2].dictionary()["path"].stringValue(), "1/pagination/rt_2.txt");
        EXPECT_EQ(items[2].dictionary()["page-count"].longLongValue(), 9);
        // Each kind has a list of its own, so the presentation layout does not appear among the
        // pagination items.
        EXPECT_EQ(r["presentation-items"].array().size(), 1u);
    });
    // The failed layout left no file either, not just no item.
    EXPECT_FALSE(exists("1/pagination/rt_4.txt"));
    std::optional<OBData> tree = OBFileManager::defaultManager()->contentsAtPath(root() + "/1/pagination/rt_2.txt");
    ASSERT_TRUE(tree);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tree->bytes()), tree->length()), "tree 2");

    // Called from outside the queue; the empty block that follows waits until the marker has been
    // written.
    driver->paginationControllerFinishedBookPagination(book);
    onQueue([] {});
    EXPECT_EQ(json("1/pagination/result.json"), OBValue(OBDictionary{{"fail", OBValue(false)}}));
    onQueue([&] {
        // The failed layout has to come before the good one: once the good one has removed the
        // marker, there would be nothing left to show that a failure keeps it.
        driver->recordPaginationInfo_info_renderTree_pageCount_errorLabel("pagination", layout(book, 3, true), "", 0, "test");
    });
    EXPECT_TRUE(exists("1/pagination/result.json")) << "a failed layout leaves the marker";
    onQueue([&] { driver->recordPaginationInfo_info_renderTree_pageCount_errorLabel("pagination", layout(book, 3), "t", 2, "test"); });
    EXPECT_FALSE(exists("1/pagination/result.json")) << "a new layout of the book takes it away";
}

TEST_F(FLTestDriverTest, SnapshotNamesFollowThePagesOnScreenAndTheImages) {
    struct Case {
        int64_t first;
        int32_t count;
        size_t images;
        std::vector<std::string> names;
    };
    // One image for pages 7 and 8 carries both numbers, and two images carry one each. Three
    // images for two pages match neither way and give no names. With a page count of 0 the first
    // page is ignored, so a single image is plain "page.png".
    const Case cases[] = {
        {7, 2, 1, {"page_7_8.png"}},
        {7, 2, 2, {"page_7.png", "page_8.png"}},
        {7, 2, 3, {}},
        {3, 0, 1, {"page.png"}},
        {3, 0, 0, {}},
        {1, 1, 1, {"page_1.png"}},
    };
    for (const Case& c : cases) EXPECT_EQ(FLTestDriver::snapshotFileNames(c.first, c.count, c.images), c.names) << c.first << "+" << c.count << " in " << c.images;
}

TEST_F(FLTestDriverTest, TheRunEndsWithTheResultsOfEveryBookAndPendingBooksCountFromTheList) {
    start(false, true);
    onQueue([&] {
        EXPECT_FALSE(driver->hasPendingBook()) << "no list yet";
        // The current index is -1, so a list of one still has book 0 ahead. After `openNextBook`
        // the index is 0 and nothing is left.
        driver->setBookList({adopt(new OBObject())});
        EXPECT_TRUE(driver->hasPendingBook()) << "one book, not opened";
        driver->openNextBook();
        EXPECT_EQ(driver->currentBook(), 0);
        EXPECT_FALSE(driver->hasPendingBook());
        (void)driver->getBookInfo_errorLabel(key(12), "test");
        // Writes the results, then clears the list and the index. The book records are kept, which
        // is why the second call further down writes the same file again.
        driver->terminateTest();
        EXPECT_EQ(driver->currentBook(), -1) << "cleared";
        EXPECT_FALSE(driver->hasBookList());
    });
    const OBValue results = json("result.json");
    ASSERT_TRUE(results.isDictionary());
    // The one record is that of the key asked for above. The object in the list added none by
    // being opened.
    ASSERT_EQ(results["info"].array().size(), 1u);
    EXPECT_EQ(results["info"].array()[0].dictionary()["path"].stringValue(), "1");
    onQueue([&] { driver->terminateTest(); });
    EXPECT_EQ(json("result.json"), results) << "again: the same records";

    // A second driver under the same defaults. It has its own queue, so the fixture's `onQueue`,
    // which enters the first driver's queue, would not do here.
    Ref<FLTestDriver> empty = FLTestDriver::make();
    obDispatchSync(empty->queue(), [&] {
        empty->setBookList({});
        EXPECT_FALSE(empty->hasPendingBook()) << "an empty list ends the run at once";
    });
}

TEST_F(FLTestDriverTest, InactiveTheBookshelfOnlyRelaysToTheDispatcherAndNothingIsWritten) {
    // Answers only the library selector and notes whether a controller came with it.
    struct TDispatcher : OBObject {
        void notify(OBObject* c) { heard.push_back(c != nullptr); }
        std::vector<bool> heard;
    };
    // Registered once in the process, so a repeated run of the test does not define the name
    // again.
    static const bool registered = [] {
        OBRegistry::shared().def<TDispatcher, OBObject>("TFLTestDriverDispatcher").exposed("notifyLibraryController:", &TDispatcher::notify);
        return true;
    }();
    (void)registered;
    FLTestDriver* d = start(false, false);
    Ref<TDispatcher> dispatcher = adopt(new TDispatcher());
    d->setEventDispatcher(dispatcher.get());
    Ref<OBObject> shelf = adopt(new OBObject());
    d->libraryViewDidAppear(shelf.get());
    d->libraryViewWillDisappear(shelf.get());
    // The bookshelf's appearance passes the controller on, and its disappearance passes null.
    EXPECT_EQ(dispatcher->heard, (std::vector<bool>{true, false}));
    // With both modes off the driver relays the controller but does not keep it.
    EXPECT_EQ(d->libraryController(), nullptr);
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root()));
}

TEST_F(FLTestDriverTest, ABookThatNeverComesIsRecordedAsFailedAndTheRunGoesOnToItsEnd) {
    // Answers nothing but its identifier, which is what the failure record has to quote.
    struct TBook : OBObject {
        std::string assetID() { return "42"; }
    };
    static const bool registered = [] {
        OBRegistry::shared().def<TBook, OBObject>("TFLTestDriverBook").exposed("assetID", &TBook::assetID);
        return true;
    }();
    (void)registered;
    // Set before the driver is made, so that the pauses begun at its start already count on the
    // manual clock.
    OBClock::shared().useManualTime();
    FLTestDriver* d = start(true, false);  // the automation starts: away from the library
    // Five seconds is how long the driver waits for a book; the step of 5.01 below is meant to run
    // just past it.
    d->setBookWait(5);
    // What was queued runs first (a pause starts when its step runs), then the clock moves on, then what that fired.
    auto drain = [&] {
        // Several rounds, because a block on one queue may hand work to the other. A single pass
        // would leave that work waiting.
        for (int i = 0; i < 6; ++i) {
            OBTestPump::drain();
            onQueue([] {});
        }
    };
    auto settle = [&](double seconds) {
        drain();
        OBClock::shared().advance(seconds);
        drain();
    };
    // The list must be there before the library is heard, since hearing it moves the automation on
    // to the next book.
    onQueue([&] { d->setBookList({adopt(new TBook())}); });
    Ref<OBObject> shelf = adopt(new OBObject());
    d->libraryViewDidAppear(shelf.get());
    settle(1.01);  // the pause before the book: it is opened, and nothing comes
    EXPECT_EQ(d->machine()->state(), FLBookReader::WaitingForBookViewAndPagination);
    settle(5.01);
    onQueue([&] {
        // The wait ran out, so the book is noted as failed under its own identifier and the
        // automation carries on.
        ASSERT_EQ(d->failedBooks().size(), 1u);
        EXPECT_EQ(d->failedBooks()[0].dictionary()["assetID"].stringValue(), "42");
    });
    // Its first page, a snapshot of nothing, no turn: back to the library (the pauses are 2 and 0.5 s).
    for (int step = 0; step < 20 && d->machine()->state() != FLBookReader::GoingToLibrary; ++step) settle(0.6);
    EXPECT_EQ(d->machine()->state(), FLBookReader::GoingToLibrary);
    // The library shows for the second time. The only book has been tried, so this ends the run
    // instead of opening another.
    d->libraryViewDidAppear(shelf.get());
    settle(0.01);
    EXPECT_EQ(d->machine()->state(), FLBookReader::Idle) << "the run ended";
    const OBValue results = json("result.json");
    ASSERT_TRUE(results.isDictionary());
    ASSERT_EQ(results["failed"].array().size(), 1u) << "the root results say which book failed";
    EXPECT_TRUE(results["failed"].array()[0].dictionary()["fail"].boolValue());
    // The clock is shared by the whole process; left on manual time, it would stop the timers of
    // later tests.
    OBClock::shared().useRealTime();
}

// The library's screen refuses to go back while a transition runs (a book still opening): the driver asks again,
// a second on, until the automation hears the library, so an unattended run does not stop there.
TEST_F(FLTestDriverTest, GoingToTheLibraryAsksAgainUntilTheLibraryShows) {
    // Counts the requests and never shows a library. The requests therefore go on until the test
    // itself reports the library's appearance.
    struct TMain : OBObject {
        void showLibrary() { ++asked; }
        int asked = 0;
    };
    struct TAppDelegate : OBObject, UXApplicationDelegate {
        Ref<OBObject> mainViewController() { return main; }
        Ref<TMain> main = adopt(new TMain());
    };
    static const bool registered = [] {
        OBRegistry::shared().def<TMain, OBObject>("TFLTestDriverMainViewController").exposed("showLibrary", &TMain::showLibrary);
        OBRegistry::shared().def<TAppDelegate, OBObject>("TFLTestDriverAppDelegate").exposed("mainViewController", &TAppDelegate::mainViewController);
        return true;
    }();
    (void)registered;
    // This test's own application: the shared one while it lives, so later tests launch theirs.
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    Ref<TAppDelegate> delegate = adopt(new TAppDelegate());
    UXApplication::sharedApplication()->setDelegate(delegate.get());
    OBClock::shared().useManualTime();
    // Lets queued work begin its timers, moves the clock, then runs what the timers released. Both
    // queues are visited four times on each side because they pass work to each other.
    auto settle = [&](double seconds) {
        for (int i = 0; i < 4; ++i) {
            onQueue([] {});
            OBTestPump::drain();
        }
        OBClock::shared().advance(seconds);
        for (int i = 0; i < 4; ++i) {
            onQueue([] {});
            OBTestPump::drain();
        }
    };
    FLTestDriver* d = start(false, true);  // the automation starts away from the library
    // Runs what is queued without moving the clock, which isolates the first request from the
    // repeated ones.
    settle(0);
    EXPECT_EQ(delegate->main->asked, 1);
    EXPECT_EQ(d->machine()->state(), FLBookReader::GoingToLibrary);
    // Each step goes just past one retry interval, so the count rises from 1 to 2 and then to 3.
    settle(FLTestDriver::kLibraryRetry + 0.01);
    settle(FLTestDriver::kLibraryRetry + 0.01);
    EXPECT_EQ(delegate->main->asked, 3) << "asked again each second while the library does not show";
    Ref<OBObject> shelf = adopt(new OBObject());
    d->libraryViewDidAppear(shelf.get());
    // Two more intervals would have brought the count to 5 if the appearance had not ended the
    // requests.
    settle(FLTestDriver::kLibraryRetry + 0.01);
    settle(FLTestDriver::kLibraryRetry + 0.01);
    EXPECT_EQ(delegate->main->asked, 3) << "shown: no more asking";
    EXPECT_EQ(d->machine()->state(), FLBookReader::Idle) << "no book: the run ended";
    // The delegate is declared after the application and so is released before it; it is detached
    // first.
    app->setDelegate(nullptr);
    OBClock::shared().useRealTime();
}
