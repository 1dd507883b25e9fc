#include "app/devtools/FLBookReader.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The test driver as the reader sees it: books of some pages, each action noted; what the app would answer
// (the library showing, the book view and pagination) as the case sets it, and the events the actions cause
// sent back when `respond` is on.
class TBookDriver : public OBObject, public FLBookReaderDelegate {
public:
    // The flag is set before the event goes out, so the reader finds itself in the library when it
    // handles it. With `responds` off neither happens.
    void goToLibrary() override { act("library", [this] { inLibrary = true; reader->libraryDidAppear(); }); }
    // Sends no event of its own: the reader asks paginationDidEnd() and bookDidAppear() after
    // opening, and a case that answers false there sends the events itself.
    void openNextBook() override {
        inLibrary = false;
        ++book;
        page = 0;
        act("open " + std::to_string(book), [] {});
    }
    void goToNextPage() override {
        // The page is counted up before the test, so with 2 pages the turn from 0 gives page 1 and
        // the turn from 1 fails: two snapshots and two "next" for the book.
        act("next", [this] { ++page < pages ? reader->newPageIsReady() : reader->pageTurnFailed(); });
    }
    void takeSnapshot() override { note("snapshot " + std::to_string(book) + "." + std::to_string(page)); }
    void terminateBookTest() override { note("book done"); }
    void terminateTest() override { note("test done"); }
    void goToFirstPage() override {
        page = 0;
        act("first", [this] { reader->firstPageRequested(); });
    }
    bool isInLibrary() override { return inLibrary; }
    // `book` counts the books opened so far: with one book this is true at 0 and false once it has
    // been opened.
    bool hasPendingBook() override { return book < books; }
    bool paginationDidEnd() override { return paginatedAtOpen; }
    bool bookDidAppear() override { return shownAtOpen; }
    bool isLooping() override { return looping; }
    OBDispatchQueue* queue() override { return serial.get(); }

    void note(std::string what) {
        // The reader's steps write the log on the serial queue while the test thread reads it.
        std::lock_guard hold(lock);
        log.push_back(std::move(what));
    }
    void act(std::string what, std::function<void()> respond) {
        note(std::move(what));
        if (responds) respond();
    }
    std::vector<std::string> taken() {
        std::lock_guard hold(lock);
        return std::exchange(log, {});
    }

    Ref<OBDispatchQueue> serial = obDispatchQueueCreate("com.orivane.TBookDriver");
    // Not owned: the case holds the reader. readerFor() must set this before an action answers
    // with an event.
    FLBookReader* reader = nullptr;
    bool inLibrary = true, paginatedAtOpen = true, shownAtOpen = true, looping = false, responds = true;
    int books = 1, book = 0, pages = 2, page = 0;
    std::mutex lock;
    std::vector<std::string> log;
};

class FLBookReaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, so the driver's class is defined once, not
        // for each case.
        static const bool registered = [] {
            OBRegistry::shared().def<TBookDriver, OBObject>("TFLBookReaderDriver").adopts("FLBookReaderDelegate");
            return true;
        }();
        (void)registered;
        // The reader takes its pauses from the defaults when it is made, so values left there
        // would change the timings the cases count on.
        for (std::string_view key : {FLBookReader::kSleepBeforePaginationKey, FLBookReader::kSleepBeforeNextBookKey, FLBookReader::kSleepBeforeSnapshotKey})
            OBUserDefaults::standardUserDefaults()->removeObjectForKey(key);
        OBClock::shared().useManualTime();
    }
    void TearDown() override {
        // Work still queued runs out while time is manual, before the real clock comes back.
        settle();
        OBClock::shared().useRealTime();
    }
    Ref<FLBookReader> readerFor(TBookDriver* d) {
        Ref<FLBookReader> r = FLBookReader::makeWithDelegate(d);
        d->reader = r.get();
        return r;
    }
    // The queue has run what was sent to it, and what that sent on.
    void settle() {
        // One sync call waits just for what was queued before it. A step that queues another needs
        // a further round, and four cover the chains these cases cause.
        for (int i = 0; i < 4; ++i) obDispatchSync(driver->queue(), [] {});
    }
    void wait(double seconds) {
        // Steps still queued must start their pauses before the clock moves, or those would be
        // counted from the later time. The second settle runs what the elapsed pauses release.
        settle();
        OBClock::shared().advance(seconds);
        settle();
    }
    Ref<TBookDriver> driver = adopt(new TBookDriver());
};

}  // namespace

TEST_F(FLBookReaderTest, ABookIsOpenedPagedThroughWithItsPausesAndTheTestEndsInTheLibrary) {
    Ref<FLBookReader> reader = readerFor(driver.get());
    reader->start();
    settle();
    EXPECT_EQ(reader->state(), FLBookReader::SleepingBeforeNextBook) << "in the library: the decision at once";
    EXPECT_TRUE(driver->taken().empty());
    wait(0.99);
    EXPECT_TRUE(driver->taken().empty()) << "a second before the next book";
    // 0.99 and 0.02 make 1.01 seconds, just past the pause of 1.
    wait(0.02);
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"open 1", "first"})) << "both ready at once: the first page without an event";
    EXPECT_EQ(reader->state(), FLBookReader::SleepingBeforePagination);
    wait(2.0);
    EXPECT_TRUE(driver->taken().empty()) << "two seconds, then half a second before the snapshot";
    // The snapshot pause began when the pagination pause ended, so 0.51 more passes its half
    // second.
    wait(0.51);
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"snapshot 1.0", "next"}));
    wait(0.51);
    // The second turn takes the page to 2 of 2 and fails. With no book left the reader still goes
    // back to the library before it ends the test.
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"snapshot 1.1", "next", "book done", "library", "test done"}));
    EXPECT_EQ(reader->state(), FLBookReader::Idle);
}

TEST_F(FLBookReaderTest, StartingAwayFromTheLibraryGoesThereFirstAndAStartWhileWalkingDoesNothing) {
    driver->inLibrary = false;
    // Without an answer to "library" the reader stays in GoingToLibrary, where the stray start and
    // page event can be tried.
    driver->responds = false;
    Ref<FLBookReader> reader = readerFor(driver.get());
    reader->start();
    settle();
    EXPECT_EQ(driver->taken(), std::vector<std::string>{"library"});
    EXPECT_EQ(reader->state(), FLBookReader::GoingToLibrary);
    reader->start();
    reader->newPageIsReady();  // out of turn
    settle();
    EXPECT_EQ(reader->state(), FLBookReader::GoingToLibrary);
    reader->libraryDidAppear();
    settle();
    EXPECT_EQ(reader->state(), FLBookReader::SleepingBeforeNextBook);
}

TEST_F(FLBookReaderTest, TheBookViewAndThePaginationMayComeInEitherOrder) {
    struct Case {
        bool paginated, shown;
        FLBookReader::State waiting;
        std::vector<const char*> events;  // "view", "pages"
    };
    const Case cases[] = {
        {false, false, FLBookReader::WaitingForBookViewAndPagination, {"view", "pages"}},
        {false, false, FLBookReader::WaitingForBookViewAndPagination, {"pages", "view"}},
        {true, false, FLBookReader::WaitingForBookView, {"pages", "view"}},  // a second pagination is out of turn
        {false, true, FLBookReader::WaitingForPagination, {"pages"}},
    };
    for (const Case& c : cases) {
        Ref<TBookDriver> d = adopt(new TBookDriver());
        // settle() works on the queue of `driver`, so the fixture must point at this case's driver
        // before the first wait.
        driver = d;
        d->paginatedAtOpen = c.paginated;
        d->shownAtOpen = c.shown;
        // Keeps "first" unanswered too, so the reader can be seen resting in WaitingForFirstPage
        // at the end.
        d->responds = false;
        Ref<FLBookReader> reader = readerFor(d.get());
        reader->start();
        wait(1.01);
        EXPECT_EQ(d->taken(), std::vector<std::string>{"open 1"});
        EXPECT_EQ(reader->state(), c.waiting);
        for (const char* event : c.events) {
            // Checked before each event is sent, so that in the two-event cases the first one
            // alone must not have moved the reader on.
            EXPECT_EQ(reader->state() == FLBookReader::WaitingForFirstPage, false) << "not before the last one";
            std::string(event) == "view" ? reader->bookDidAppear() : reader->paginationDidEnd();
            settle();
        }
        EXPECT_EQ(reader->state(), FLBookReader::WaitingForFirstPage);
        EXPECT_EQ(d->taken(), std::vector<std::string>{"first"});
    }
}

TEST_F(FLBookReaderTest, LoopingRestartsTheBookWithoutThePaginationPause) {
    driver->looping = true;
    // With a single page the first turn already fails, which is the point where looping is
    // decided.
    driver->pages = 1;
    Ref<FLBookReader> reader = readerFor(driver.get());
    reader->start();
    wait(1.01);
    wait(2.0);
    wait(0.51);
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"open 1", "first", "snapshot 1.0", "next", "first"}));
    EXPECT_EQ(reader->state(), FLBookReader::SleepingBeforeSnapshot) << "the first page again: straight to the snapshot pause";
    wait(0.51);
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"snapshot 1.0", "next", "first"}));
    // Read when the next turn fails, so the pass now in its snapshot pause is the last one.
    driver->looping = false;  // let it end
    wait(0.51);
    EXPECT_EQ(driver->taken(), (std::vector<std::string>{"snapshot 1.0", "next", "book done", "library", "test done"}));
}

TEST_F(FLBookReaderTest, APauseNotAboveZeroInTheUserDefaultsIsTheDefault) {
    struct Case {
        OBValue stored;
        float pagination;
    };
    // Nothing stored, zero, a negative number and text that is no number all give the fallback of
    // 2; 4.5 is taken as it is.
    const Case cases[] = {{OBValue(), 2}, {OBValue(0.0), 2}, {OBValue(-3.0), 2}, {OBValue(4.5), 4.5f}, {OBValue("soon"), 2}};
    for (const Case& c : cases) {
        OBUserDefaults::standardUserDefaults()->setObject(c.stored, FLBookReader::kSleepBeforePaginationKey);
        // A reader keeps the pauses it was made with, so each stored value needs a new one.
        Ref<FLBookReader> reader = readerFor(driver.get());
        EXPECT_EQ(reader->sleepBeforePagination(), c.pagination);
        EXPECT_EQ(reader->sleepBeforeNextBook(), 1);
        EXPECT_EQ(reader->sleepBeforeSnapshot(), 0.5f);
    }
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(FLBookReader::kSleepBeforePaginationKey);
}
