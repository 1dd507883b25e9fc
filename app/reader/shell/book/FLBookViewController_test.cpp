/*
 * Drives the book reader's view controller through gtest cases over fixture books: loading, jumps,
 * pagination, annotations, the store, search and read-aloud. Most cases use small subclasses whose
 * methods are registered under selector names; the reader's calls by name then land in vectors and
 * counters that the case checks. Cases on F1 have a database and a book but no window, while cases
 * on F1Window also get a visible window and a manual clock. Deferred work runs when the test pump
 * is drained or run, so many checks come in pairs, before and after pumping. The pagination
 * factory, URL presenter, driver hook, store manager and user defaults outlive a single case, so a
 * case that sets one puts it back before it ends.
 */
#include "app/reader/shell/book/FLBookViewController.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/shell/appearance/FLAudioController.h"
#include "app/reader/shell/appearance/FLBrightnessController.h"
#include "app/reader/shell/book/FLBookViewControllerTesting.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXTouchDriver.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "app/reader/registry/DXAssetOpenAnimating.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXFont.h"

#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXLookupViewController.h"
#include "platform/ui/UXPopoverPresentationController.h"

#include "platform/core/OBBoxing.h"
#include "platform/ui/UXApplication.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

// A content controller that loads when told and is ready when the test says so.
class TStubContent : public FLContentViewController {
public:
    TStubContent() = default;
    // Borrowed from the test: the vector has to outlive the stub. It is null until make() sets it,
    // and both recording methods dereference it, so a stub built any other way must be given a log
    // before it loads.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Records the name and nothing more. It never reports ready, so a queue that started this stub
    // stays on it until the test calls contentReady or contentLoadFailed.
    void impl_load() { log->push_back(name); }
    void impl_reload() { log->push_back("reload " + name); }
    static Ref<TStubContent> make(std::string name, std::vector<std::string>* log) {
        // The initialiser of a function-local static runs once in the process, so later calls to
        // make() don't register the class a second time.
        static bool once = [] {
            // The binding goes by selector name and not by C++ override. A misspelt name here
            // would leave the base class's method answering, and the log would stay empty.
            OBRegistry::shared().def<TStubContent, FLContentViewController>("TStubContent").dispatched("load", &TStubContent::impl_load)
                .dispatched("reload", &TStubContent::impl_reload);
            return true;
        }();
        (void)once;
        Ref<TStubContent> c = makeController<TStubContent>();
        c->name = std::move(name);
        c->log = log;
        return c;
    }
};

// A reader whose place the test sets; it records its jumps and previews.
class TReader : public FLBookViewController {
public:
    TReader() = default;
    // The answer to currentLocation. Null plays a reader that doesn't know its place, which sends
    // the reader to its resume location in several tests.
    Ref<FLLocation> here;
    // The answer to currentPages. It stays empty unless a test puts the reader on a page, as the
    // upsell test does with (30, 1).
    OBRange pages = OBMakeRange(0, 0);
    std::vector<int64_t> jumps;     // ordinals jumped to
    std::vector<int64_t> previews;  // ordinals previewed
    std::vector<double> progress;   // pagination progress heard
    void impl_progress(double p) { progress.push_back(p); }
    Ref<FLLocation> impl_current() { return here; }
    OBRange impl_pages() { return pages; }
    // Besides recording the ordinal, the jump moves `here`. The history tests need that: the next
    // recorded jump stores `here` as the place left, so after a jump to 3 a jump to 5 records 3.
    void impl_jump(FLLocation* location, bool) {
        jumps.push_back(location->ordinal());
        here = Ref(location);
    }
    // A preview leaves `here` alone, so it can't be mistaken for a change of the reading place.
    void impl_preview(FLLocation* location) { previews.push_back(location->ordinal()); }
    // One entry for each content controller asked for, true when it was asked for as a preview. It
    // tells previews from ordinary page content, which are otherwise built the same way here.
    std::vector<bool> madeAsPreview;
    Ref<FLContentViewController> impl_content(FLLocation* location, bool preview) {
        madeAsPreview.push_back(preview);
        Ref<FLContentViewController> c = FLContentViewController::make();
        c->setOrdinal(location->ordinal());
        return c;
    }
    // updateToolbars is not in registerOnce, so a plain TReader doesn't answer to it by name. The
    // test of the store's settings adds it to the class later and then reads this counter.
    int toolbarUpdates = 0;
    void updateToolbars() { ++toolbarUpdates; }
    int tocShown = 0;
    void impl_showTOC(OBObject*) { ++tocShown; }
    // Page 5 alone has a title of its own. The other pages give an empty string, which makes the
    // reader fall back to the page's number, so page 3 is shown as "3".
    std::string impl_pageTitle(int64_t page) { return page == 5 ? "v" : ""; }
    bool forceJump = false;
    std::vector<int64_t> highlighted;
    // Compares ordinals and nothing finer: two places in the same document count as both visible.
    // With either place null the answer is false.
    bool impl_visible(FLLocation* location) { return here && location && location->ordinal() == here->ordinal(); }
    bool impl_force() { return forceJump; }
    // Reads the place by the key "location", the way the reader gets it from a search result. The
    // result has to expose that key with an FLLocation in it, since the value is dereferenced
    // unchecked.
    void impl_highlight(OBObject* result) {
        highlighted.push_back(obCast<FLLocation>(obValueForKey(result, "location").object())->ordinal());
    }
    // Must run before the first TReader is made and before a class derived from it is registered.
    // The fixture's reader() does so; a test that makes a derived reader first has to call it
    // itself.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReader, FLBookViewController>("TReader")
                .dispatched("currentLocation", &TReader::impl_current)
                .dispatched("currentPages", &TReader::impl_pages)
                .dispatched("jumpToLocation:animated:", &TReader::impl_jump)
                .dispatched("showPreviewForLocation:", &TReader::impl_preview)
                .dispatched("showTOC:", &TReader::impl_showTOC)
                .dispatched("updatePaginationProgress:", &TReader::impl_progress)
                .dispatched("pageTitleForPageNumber:", &TReader::impl_pageTitle)
                .dispatched("isLocationOnVisiblePages:", &TReader::impl_visible)
                .dispatched("forcesSearchJump", &TReader::impl_force)
                .dispatched("highlightSearchResult:", &TReader::impl_highlight)
                .dispatched("contentViewControllerForLocation:isPreview:", &TReader::impl_content);
            return true;
        }();
        (void)once;
    }
};

// gtest builds a new fixture object for each test, so the database, the book and the load log
// start afresh. User defaults and class registrations do not.
struct F1 : ::testing::Test {
    bookdbtest::BookDatabase db;
    // Opened from db, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    // Shared by the stubs that content() makes, so the entries show the order of loading across
    // all of them.
    std::vector<std::string> loads;
    Ref<TStubContent> content(const char* name) { return TStubContent::make(name, &loads); }
    // The static_cast is unchecked: it is valid because the tests that call this queue nothing but
    // TStubContent.
    static std::vector<std::string> names(const FLBookViewController& reader) {
        std::vector<std::string> out;
        for (const auto& c : reader.loadQueue()) out.push_back(static_cast<TStubContent*>(c.get())->name);
        return out;
    }
    // Makes a new reader on the same book at each call. Tests use a second one to see what the
    // first left behind in the book or the store.
    Ref<TReader> reader() {
        TReader::registerOnce();
        return FLBookViewController::makeWithBook<TReader>(book.get());
    }
};

using Names = std::vector<std::string>;

// Index 0 of the queue is the content being loaded; the rest wait. A high-priority request goes to
// index 1, since the one loading can't be pushed aside, and a low-priority one goes to the end.
TEST_F(F1, TheLoadQueueLoadsOneAtATimeHighPrioritySecond) {
    ASSERT_NE(book, nullptr);
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    Ref<TStubContent> a = content("a"), b = content("b"), c = content("c"), d = content("d"), stranger = content("x");
    // A null controller is ignored: the first check of the queue finds no entry for it.
    reader->preloadContentController_highPriority(nullptr, true);
    // The queue is empty, so `a` starts loading at once even at low priority. That is the single
    // entry in loads until `a` reports ready.
    reader->preloadContentController_highPriority(a.get(), false);
    reader->preloadContentController_highPriority(b.get(), false);
    // With [a, b] queued, c enters behind the loading `a` and ahead of b, which gives [a, c, b].
    reader->preloadContentController_highPriority(c.get(), true);
    EXPECT_EQ(names(*reader), (Names{"a", "c", "b"}));
    reader->preloadContentController_highPriority(b.get(), true);  // a re-queue moves it up
    reader->preloadContentController_highPriority(a.get(), true);  // the loading one stays first
    reader->preloadContentController_highPriority(d.get(), false);
    EXPECT_EQ(names(*reader), (Names{"a", "b", "c", "d"}));
    // Three more contents are queued and reordered by now, yet none of them has begun: loading is
    // strictly one at a time.
    EXPECT_EQ(loads, (Names{"a"}));

    a->contentReady();  // ready: the next starts
    EXPECT_EQ(names(*reader), (Names{"b", "c", "d"}));
    stranger->contentReady();  // not queued here: nothing changes
    stranger->contentLoadFailed();
    EXPECT_EQ(names(*reader), (Names{"b", "c", "d"}));
    reader->cancelPreloadForContent(c.get());  // not loading: nothing starts
    reader->cancelPreloadForContent(b.get());  // the loading one: the next starts
    EXPECT_EQ(names(*reader), (Names{"d"}));
    d->contentLoadFailed();  // a failure frees the queue as well
    EXPECT_TRUE(reader->loadQueue().empty());
    // b is listed although it was cancelled, because it had started when `a` became ready. c is
    // missing because it was cancelled while still waiting.
    EXPECT_EQ(loads, (Names{"a", "b", "d"}));

    // `a` reported ready earlier, so even a high-priority request for it is refused and its load
    // isn't repeated.
    reader->preloadContentController_highPriority(a.get(), true);  // loaded already
    EXPECT_TRUE(reader->loadQueue().empty());
}

// Covers the guard on setBook and the choice of the place to save: the current location if its
// ordinal isn't negative, otherwise the resume location.
TEST_F(F1, TheBookIsSetOnceAndPlacesWithNegativeOrdinalsAreNotSaved) {
    Ref<TReader> reader = this->reader();
    {
        // The block limits the capture to the one assertion that is provoked on purpose; the rest
        // of the test runs without it.
        OBAssertionCapture capture;
        Ref<DXBookInfo> other = db.openFixture("F2-epub2-ncx");
        reader->setBook(other.get());
        ASSERT_EQ(capture.reports().size(), 1u);
        EXPECT_EQ(capture.reports()[0].message, "You can only set the book for a FLBookViewController once");
        // The refused call leaves the first book in place, both as book() and as asset().
        EXPECT_EQ(reader->book(), book.get());
        EXPECT_EQ(reader->asset(), book.get());
    }
    // The negative ordinal rules out the current place, and the resume location is cleared as
    // well, so nothing is left to save and the result is null.
    reader->here = FLLocation::makeWithOrdinal(-2);
    reader->setResumeLocation(nullptr);
    EXPECT_EQ(reader->savableLocation(), nullptr);
    reader->here = FLLocation::makeWithOrdinal(2);
    EXPECT_EQ(reader->savableLocation()->ordinal(), 2);
    // With no current place known, the resume location at 3 is what would be saved.
    reader->here = nullptr;
    reader->setResumeLocation(FLLocation::makeWithOrdinal(3).get());
    EXPECT_EQ(reader->savableLocation()->ordinal(), 3);
    EXPECT_EQ(reader->currentPages(), OBMakeRange(0, 0));
    // No page count has been set on this reader, so a turn by one page is turned down and reports
    // false.
    EXPECT_FALSE(reader->turnPages_animated(1, true));
}

// A full book has no end page, so its ordinal and page number are NotFound and its controller is
// null. Marking the same book as a sample changes the answers of a reader that already exists.
TEST_F(F1, TheUpsellPageFollowsASampleOnly) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    reader->setPageCount(40);
    EXPECT_EQ(reader->upsellOrdinal(), FLBookViewController::NotFound);
    EXPECT_EQ(reader->upsellPageNumber(), FLBookViewController::NotFound);
    EXPECT_EQ(reader->upsellContentViewController(), nullptr);
    book->setSampleContent(true);
    // The end page's ordinal is the number of reading documents, which keeps it apart from the
    // ordinals of the documents themselves when they count from 0.
    EXPECT_EQ(reader->upsellOrdinal(), book->readingDocumentCount());
    // Its page number equals the page count, 40 here, and so changes when the book is paginated
    // anew.
    EXPECT_EQ(reader->upsellPageNumber(), 40);
    // Without the store's own page registered, the web end page; made once.
    FLContentViewController* page = reader->upsellContentViewController();
    ASSERT_NE(dynamic_cast<FLUpsellContentViewController*>(page), nullptr);
    EXPECT_EQ(page, reader->upsellContentViewController());
    EXPECT_EQ(page->ordinal(), reader->upsellOrdinal());
    EXPECT_EQ(page->book(), book.get());
    // The page is wired like other content: it gets the book and has the reader as its delegate.
    EXPECT_EQ(page->delegate(), reader.get());
}

// The kind of location decides what a link does. A page location is a recorded jump, while a plain
// location also jumps but moves the book's reading place and leaves the history as it was.
TEST_F(F1, ContentLinksToLocationsJumpOrMoveTheReadingPlace) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(2);
    reader->contentViewController_goToLocation(nullptr, FLPageLocation::makeWithOrdinal_andOffset(3, 2).get());
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), 1u);  // a recorded jump
    reader->contentViewController_goToLocation(nullptr, FLLocation::makeWithOrdinal(5).get());
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5}));
    // Still the one entry from the first link; the move to 5 added none.
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), 1u);
    EXPECT_EQ(book->readingLocation()->ordinal(), 5);
    reader->here = FLLocation::makeWithOrdinal(1);
    // The reader has been put at 1, but resuming goes to the reading place that the second link
    // stored in the book, which is 5.
    reader->resume(nullptr);
    EXPECT_EQ(reader->jumps.back(), 5);
}

// Follows the history through jumps, steps back and steps ahead. An entry is a place that was
// left, not a place that was reached, so two jumps from 2 leave the entries [2, 3].
TEST_F(F1, RecordedJumpsGoBackAndAheadAndNonLinearDocumentsPreview) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(2);
    Ref<FLDocument> notes = book->documentWithOrdinal(4);
    Ref<FLDocument> ch2 = book->documentWithOrdinal(3);
    // The fixture has to have a non-linear document at ordinal 4, as the preview cases below rest
    // on it.
    ASSERT_TRUE(notes && notes->nonlinearElement());

    // A null location neither jumps nor records: the first jump heard is the one to 3.
    reader->recordedJumpToLocation_animated(nullptr, true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(3).get(), true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(5).get(), true);
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5}));
    reader->jumpBackAnimated(true);  // at the top: the place left is recorded first
    reader->jumpBackAnimated(true);
    reader->jumpBackAnimated(true);  // nothing further back
    // The first step back stores 5, the place it leaves, giving [2, 3, 5], and goes to 3. The
    // second goes to 2, and the third finds nothing older and jumps nowhere.
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5, 3, 2}));
    reader->jumpAheadAnimated(true);
    reader->jumpAheadAnimated(true);  // back at the newest: the history ends below it
    reader->jumpAheadAnimated(true);
    // The steps ahead visit 3 and then 5; the third has nowhere to go.
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 5, 3, 2, 3, 5}));
    EXPECT_TRUE(reader->navigationHistory()->isAtTopOfStack());
    // Two entries and not three: 5 was stored just so that the reader could return to it. On
    // arrival it is dropped, or a further step back would lead to the place the reader is already
    // at.
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), 2u);

    // Anchor paths resolve by their document: non-linear or unknown preview, the rest jump.
    reader->jumps.clear();
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath(notes->href() + "#n1").get(), true);
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath("nowhere.xhtml#x").get(), true);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(4).get(), true);
    // The two places made from a path carry ordinal -1 and reach the preview as they were given.
    // The third names document 4 by its ordinal, so that number shows.
    EXPECT_EQ(reader->previews, (std::vector<int64_t>{-1, -1, 4}));
    reader->recordedJumpToLocation_animated(FLAnchorPathLocation::makeWithPath(ch2->href()).get(), true);
    // The path of the linear document 3 leads to a jump. `jumps` was cleared above, so this is the
    // first entry since then.
    EXPECT_EQ(reader->jumps.size(), 1u);
}

// The end page is no document, so leaving it by a step back has to record something the reader can
// return to: the upsell ordinal, worked out from the page shown.
TEST_F(F1, JumpingBackFromTheUpsellPageRecordsItsOrdinal) {
    book->setSampleContent(true);
    Ref<TReader> reader = this->reader();
    reader->setPageCount(30);
    reader->here = FLLocation::makeWithOrdinal(2);
    reader->recordedJumpToLocation_animated(FLLocation::makeWithOrdinal(3).get(), false);
    reader->here = nullptr;  // on the upsell page no document location is known
    // A negative resume ordinal is no usable place either. That leaves the visible pages as the
    // one sign of where the reader is.
    reader->setResumeLocation(FLLocation::makeWithOrdinal(-1).get());
    // The page count is 30, so the end page's number is 30 too, and the range (30, 1) says that it
    // is the page on screen.
    reader->pages = OBMakeRange(30, 1);
    reader->jumpBackAnimated(false);
    // Entry 0 is place 2, left by the recorded jump. Entry 1 is added by the step back itself,
    // which starts at the top of the history.
    ASSERT_EQ(reader->navigationHistory()->allObjects().size(), 2u);
    EXPECT_EQ(reader->navigationHistory()->allObjects()[1]->location()->ordinal(), reader->upsellOrdinal());
    EXPECT_EQ(reader->jumps.back(), 2);
}

// The pagination of a ten-page book: page n is offset n - 1 of document 0.
class TPagination : public OBObject {
public:
    // Pages count from 1 and offsets from 0, so page 3 becomes offset 2.
    Ref<FLLocation> pageLocation(int64_t page) { return FLPageLocation::makeWithOrdinal_andOffset(0, page - 1); }
    // The 99 is past the ten pages that the tests count. It lets them check that the reader
    // refuses a number from its own pagination when it is out of range.
    int64_t pageNumber(FLLocation* location) { return location->ordinal() == 0 ? 4 : 99; }
    double _progress = 0;
    double progress() const { return _progress; }
    // Integer division: page 6 gives "Chapter 2" and page 5 gives "Chapter 1". Pages 1 and 2 come
    // before any chapter and have no title.
    std::string chapterTitle(int64_t page) { return page < 3 ? "" : "Chapter " + std::to_string(page / 3); }
    // Null until the reader hands them over, so a test can tell that repagination was not asked
    // for from the style being null.
    Ref<OBObject> history, style, geometry;
    void setNavigationHistory(OBObject* h) { history = Ref(h); }
    void repaginate(OBObject* s, OBObject* g) { style = Ref(s), geometry = Ref(g); }
    std::string currentLookupKey() { return "key"; }
    void setProgress(double p) { _progress = p; }
    // Has the signature the reader's factory setter takes. The book passed in isn't used: the page
    // numbers are made up.
    static Ref<OBObject> make(DXBookInfo*) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPagination, OBObject>("TPagination")
                .exposed("pageLocationForPageNumber:", &TPagination::pageLocation)
                .exposed("pageNumberForLocation:", &TPagination::pageNumber)
                .exposed("titleForChapterAtPageNumber:", &TPagination::chapterTitle)
                .exposed("setNavigationHistory:", &TPagination::setNavigationHistory)
                .exposed("repaginateWithStyle:geometry:", &TPagination::repaginate)
                .exposed("currentLookupKey", &TPagination::currentLookupKey)
                .property("progress", &TPagination::progress, &TPagination::setProgress);
            return true;
        }();
        (void)once;
        return adopt(new TPagination());
    }
};

// Page numbers come from outside the reader, so they are checked against the page count before the
// pagination is asked. Valid numbers run from 1 to the count, both included.
TEST_F(F1, PageNumbersFromCallersAreCheckedBeforeUse) {
    // The factory is static and serves whichever reader asks for a pagination controller, so it is
    // cleared again at the end of the test.
    FLBookViewController::setPaginationControllerFactory(&TPagination::make);
    Ref<TReader> reader = this->reader();
    // The placeholder is fetched by its key, which keeps the test independent of the language it
    // runs in.
    const std::string missing = BEShellLocalizedString("Library_List_Character_For_Missing_Data_For_Table_Index");
    struct Row { int64_t page; std::string title; bool hasLocation; };
    // With ten pages, 0, -1, 11 and NotFound are refused, while 10 is the last page accepted. Page
    // 5 has the title "v", and 3 and 10 are shown as numbers.
    const Row rows[] = {{0, missing, false}, {-1, missing, false}, {11, missing, false},
                        {FLBookViewController::NotFound, missing, false}, {3, "3", true}, {5, "v", true}, {10, "10", true}};
    // Page 3 is valid once ten pages are counted, as a row shows, but before any count there is
    // nothing to check it against and the placeholder is returned.
    EXPECT_EQ(reader->directoryContent_pageTitleForPageNumber(nullptr, 3), missing);  // pages not counted yet
    reader->setPageCount(10);
    for (const Row& row : rows) {
        EXPECT_EQ(reader->directoryContent_pageTitleForPageNumber(nullptr, row.page), row.title) << row.page;
        EXPECT_EQ(bool(reader->directoryContent_locationForPageNumber(nullptr, row.page)), row.hasLocation) << row.page;
    }
    EXPECT_EQ(reader->directoryContent_pageNumberForLocation(nullptr, FLLocation::makeWithOrdinal(0).get()), 4);
    EXPECT_EQ(reader->directoryContent_pageNumberForLocation(nullptr, FLLocation::makeWithOrdinal(1).get()),
              FLBookViewController::NotFound);  // past the count
    // Its progress reaches the reader on the main queue.
    OBObject* pagination = reader->paginationController();
    obSend<void>(pagination, OB_SEL("setProgress:"), 0.5);
    // Still empty right after the change: the reader hears of it in a later turn of the queue, not
    // inside the setter.
    EXPECT_TRUE(reader->progress.empty());
    OBTestPump::drain();
    EXPECT_EQ(reader->progress, (std::vector<double>{0.5}));
    FLBookViewController::setPaginationControllerFactory(nullptr);
    // With the factory cleared, a new reader has no pagination to ask, and the page's location is
    // null.
    EXPECT_EQ(this->reader()->pageLocationForPageNumber(3), nullptr);
}

// Pagination where document n starts at page 2n + 1.
class TChapterPagination : public TPagination {
public:
    // Ordinal 2 gives page 5, ordinal 3 gives 7 and ordinal 5 gives 11. With ten pages counted,
    // the last of these is out of range.
    int64_t firstPage(FLLocation* location) { return location->ordinal() * 2 + 1; }
    static Ref<OBObject> make(DXBookInfo* book) {
        // Called for its side effect: it registers TPagination, which the definition below names
        // as its base. The object it returns is dropped.
        TPagination::make(book);
        static bool once = [] {
            OBRegistry::shared()
                .def<TChapterPagination, TPagination>("TChapterPagination")
                .exposed("pageNumberForLocation:", &TChapterPagination::firstPage);
            return true;
        }();
        (void)once;
        return adopt(new TChapterPagination());
    }
};

// Takes the directory's delegate messages in turn: page numbers and titles, selection, previews
// and their commits, and the current place.
TEST_F(F1, TheTableOfContentsAsksTheReaderForPlacesPagesAndTitles) {
    FLBookViewController::setPaginationControllerFactory(&TChapterPagination::make);
    Ref<TReader> reader = this->reader();
    const std::string missing = BEShellLocalizedString("Library_List_Character_For_Missing_Data_For_Table_Index");
    std::map<std::string, Ref<FLNavigationInfo>> chapters;
    for (const Ref<FLNavigationInfo>& entry : book->navigationInfos()) chapters[entry->name().string()] = entry;
    // Indexing a map with a missing key would insert a null entry, so the name is checked here
    // before chapters[...] is used.
    ASSERT_EQ(chapters.count("Chapter Two"), 1u);
    EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapters["Chapter One"].get()), missing);  // not counted
    reader->setPageCount(10);

    // Chapter one (document 2) starts on page 5, titled "v"; two (3) on page 7; three (5) past the count.
    struct Row { std::string chapter; int64_t ordinal; int64_t page; std::string pageTitle, annotationPage, chapterTitle; };
    // Chapter titles come from the page: 5 / 3 is 1 and 7 / 3 is 2. Past the count a chapter shows
    // the placeholder, but an annotation shows an empty string; the two are not interchangeable.
    const Row rows[] = {
        {"Chapter One", 2, 5, "v", "v", "Chapter 1"},
        {"Chapter Two", 3, 7, "7", "7", "Chapter 2"},
        {"Chapter Three", 5, FLBookViewController::NotFound, missing, "", ""},
    };
    for (const Row& row : rows) {
        FLNavigationInfo* chapter = chapters[row.chapter].get();
        ASSERT_NE(chapter, nullptr) << row.chapter;
        EXPECT_EQ(reader->locationForChapter(chapter)->ordinal(), row.ordinal) << row.chapter;
        EXPECT_EQ(reader->tocViewController_pageNumberForChapter(nullptr, chapter), row.page) << row.chapter;
        EXPECT_EQ(reader->tocViewController_pageTitleForChapter(nullptr, chapter), row.pageTitle) << row.chapter;
        // The annotation sits at the chapter's ordinal, so both go through the same page number
        // and their titles can be compared row by row.
        Ref<DXAnnotation> mark = reader->addAnnotation_location_selectedText_representativeText(
            2, FLLocation::makeWithOrdinal(row.ordinal).get(), "", "");
        EXPECT_EQ(reader->tocViewController_pageTitleForAnnotation(nullptr, mark.get()), row.annotationPage) << row.chapter;
        EXPECT_EQ(reader->tocViewController_chapterTitleForAnnotation(nullptr, mark.get()), row.chapterTitle) << row.chapter;
    }
    // A null chapter is answered with NotFound and doesn't need a check by the caller.
    EXPECT_EQ(reader->tocViewController_pageNumberForChapter(nullptr, nullptr), FLBookViewController::NotFound);

    // Picking a chapter records the jump and returns to the content; a non-linear document previews over
    // the directory.
    reader->here = FLLocation::makeWithOrdinal(1);
    // Puts the reader in the directory first, so that the return to section 0 after a selection
    // can be seen.
    reader->setSection(1);
    reader->tocViewController_didSelectChapter(nullptr, chapters["Chapter Two"].get());
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3}));
    EXPECT_EQ(reader->section(), 0);
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), 1u);
    reader->setSection(1);
    reader->directoryContent_didSelectLocation(nullptr, FLLocation::makeWithOrdinal(4).get());
    EXPECT_EQ(reader->previews, (std::vector<int64_t>{4}));
    // The preview of document 4 leaves the directory open, unlike the jump above, which switched
    // to section 0.
    EXPECT_EQ(reader->section(), 1);

    // Previews are preview content controllers inside a plain controller; committing one goes there.
    Ref<UXViewController> preview = reader->tocViewController_previewViewControllerForChapter(nullptr, chapters["Chapter One"].get());
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->childViewControllers().size(), 1u);
    auto* shown = dynamic_cast<FLContentViewController*>(preview->childViewControllers()[0].get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ordinal(), 2);
    // Being a child controller is not enough for the preview to be seen; the child's view has to
    // be in the container's view as well.
    EXPECT_EQ(shown->view()->superview(), preview->view());
    EXPECT_EQ(reader->madeAsPreview, (std::vector<bool>{true}));
    reader->tocViewController_commitPreviewViewController_forChapter(nullptr, preview.get(), chapters["Chapter One"].get());
    Ref<DXAnnotation> mark = reader->addAnnotation_location_selectedText_representativeText(2, FLLocation::makeWithOrdinal(5).get(), "", "");
    EXPECT_NE(reader->tocViewController_previewViewControllerForAnnotation(nullptr, mark.get()), nullptr);
    // The preview controller passed is null. The commit works from the annotation's own location,
    // so it still goes to 5.
    reader->tocViewController_commitPreviewViewController_forAnnotation(nullptr, nullptr, mark.get());
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3, 2, 5}));
    // The directory's preview by location gives nothing here, although the previews by chapter and
    // by annotation above do.
    EXPECT_EQ(reader->directoryContent_previewViewControllerForLocation(nullptr, FLLocation::makeWithOrdinal(2).get()), nullptr);

    // What the contents page reads of the book and the reader.
    book->setTocIdCssRules(OBValue(std::string("#e2 { color: red }")));
    EXPECT_EQ(reader->tocViewControllerTocIdCssRules(nullptr), "#e2 { color: red }");
    // The last commit jumped to 5 and the jump moved `here`, so this is the current place and not
    // a stored one.
    EXPECT_EQ(reader->tocViewControllerCurrentLocation(nullptr)->ordinal(), 5);
    // Without a current place the contents page is told the resume location instead, so it can
    // still mark where the reader was.
    reader->here = nullptr;
    reader->setResumeLocation(FLLocation::makeWithOrdinal(3).get());
    EXPECT_EQ(reader->tocViewControllerCurrentLocation(nullptr)->ordinal(), 3);
    FLBookViewController::setPaginationControllerFactory(nullptr);
}

// A reader with a style and geometry to paginate with.
class TStyledReader : public TReader {
public:
    // The test compares these by reference, so their type doesn't matter. They are two separate
    // objects so that handing them over in the wrong order would show.
    Ref<OBObject> style = FLLocation::makeWithOrdinal(7), geometry = FLLocation::makeWithOrdinal(8);
    Ref<OBObject> impl_style() { return style; }
    Ref<OBObject> impl_geometry() { return geometry; }
};

// Covers what passes from the reader to its pagination: history, style and geometry on
// repagination, chapter titles, and the end page's number in the history.
TEST_F(F1, RepaginationChapterTitlesAndTheUpsellPageGoThroughThePagination) {
    FLBookViewController::setPaginationControllerFactory(&TPagination::make);
    Ref<TReader> plain = this->reader();
    plain->paginationUpdateRequired();  // no style: the history is handed over, nothing repaginates
    // The unchecked cast holds because the factory set above makes nothing but TPagination.
    auto* pagination = static_cast<TPagination*>(plain->paginationController());
    EXPECT_EQ(pagination->history.get(), plain->navigationHistory());
    EXPECT_EQ(pagination->style, nullptr);
    // Names TReader as the base, which is registered by then because the fixture's reader() was
    // called above.
    static bool once = [] {
        OBRegistry::shared()
            .def<TStyledReader, TReader>("TStyledReader")
            .dispatched("paginationStyle", &TStyledReader::impl_style)
            .dispatched("paginationGeometry", &TStyledReader::impl_geometry);
        return true;
    }();
    (void)once;
    Ref<TStyledReader> styled = FLBookViewController::makeWithBook<TStyledReader>(book.get());
    styled->paginationUpdateRequired();
    // From here on the variable refers to the styled reader's controller. The plain reader's was
    // checked above and has no style.
    pagination = static_cast<TPagination*>(styled->paginationController());
    EXPECT_EQ(pagination->style, styled->style);
    EXPECT_EQ(pagination->geometry, styled->geometry);

    // Chapter titles only for pages the pages know.
    EXPECT_EQ(plain->titleForChapterAtPageNumber(6), "");  // not counted yet
    plain->setPageCount(10);
    // The page is within the count, so the title is the pagination's own: 6 / 3 is 2.
    EXPECT_EQ(plain->titleForChapterAtPageNumber(6), "Chapter 2");
    EXPECT_EQ(plain->titleForChapterAtPageNumber(1), "");
    // Page 11 is refused by the reader. The pagination itself would have answered "Chapter 3".
    EXPECT_EQ(plain->titleForChapterAtPageNumber(11), "");

    // Entries left at the upsell page take its new number; others keep theirs.
    book->setSampleContent(true);
    // A place is needed before the two recordings below, as the reader starts with none.
    plain->here = FLLocation::makeWithOrdinal(2);
    plain->recordJumpLocation(FLLocation::makeWithOrdinal(plain->upsellOrdinal()).get());
    plain->recordJumpLocation(FLLocation::makeWithOrdinal(1).get());
    plain->fixupNavigationHistoryForUpsellPageNumber(41);
    // NotFound isn't written over a known number: the first entry still gives 41 afterwards.
    plain->fixupNavigationHistoryForUpsellPageNumber(FLBookViewController::NotFound);
    const auto entries = plain->navigationHistory()->allObjects();
    ASSERT_EQ(entries.size(), 2u);
    // Entries keep page numbers under the pagination's lookup key, and "key" is what TPagination
    // returns for it. A number stored under one key says nothing about a different pagination.
    EXPECT_EQ(entries[0]->pageForLookupKey("key"), 41);
    // The entry at document 1 wasn't left at the end page, so it receives no number.
    EXPECT_EQ(entries[1]->pageForLookupKey("key"), FLBookViewController::NotFound);
    FLBookViewController::setPaginationControllerFactory(nullptr);
}

// A forced reload works on content that is already loaded, and then goes to the current place
// again.
TEST_F(F1, AForcedReloadReloadsTheLoadedContentInPlaceAndToggleControlsFlipsTheChrome) {
    Ref<TReader> reader = this->reader();
    Ref<TStubContent> shown = content("a"), waiting = content("b");
    // `waiting` stays unloaded, and so the reload passes over it: there would be nothing to
    // refresh.
    shown->setContentLoaded(true);
    reader->contentViewControllers()[FLLocation::makeWithOrdinal(2)] = shown;
    reader->contentViewControllers()[FLLocation::makeWithOrdinal(3)] = waiting;
    reader->here = FLLocation::makeWithOrdinal(2);
    reader->forceReload();
    EXPECT_EQ(loads, (Names{"reload a"}));
    // The reader jumps to 2, where it already was, so that the place is kept over the reload.
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{2}));

    // Read and not assumed, because the starting state can come from the user defaults.
    const bool visible = reader->controlsVisible();
    reader->toggleControls(nullptr);
    EXPECT_EQ(reader->controlsVisible(), !visible);
}

// A link to a document of this book jumps, one to its contents page shows the directory, and web
// and mail addresses go to the presenter. The other links here do nothing.
TEST_F(F1, LinksOpenInsideTheBookOrGoOutOnlyAsWebAndMail) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(2);
    std::vector<std::string> presented;
    // The callback holds a reference to the local vector, so it has to be taken out before the
    // test returns.
    FLBookViewController::setURLPresenter([&](OBURL* url) { presented.push_back(url->absoluteString()); });
    Ref<FLDocument> ch2 = book->documentWithOrdinal(3);
    const std::string key = book->databaseKey();
    // The three numbers are running totals after the row, not changes made by it.
    struct Row { std::string url; int toc; size_t jumps; size_t presented; };
    // The rows depend on their order. A row that should have no effect repeats the totals of the
    // row before, as the file and script addresses, another book's key and a missing document do.
    const Row rows[] = {
        {book->urlForDocument(ch2.get())->absoluteString() + "#sec", 0, 1, 0},
        {book->urlForHref(book->tocPageHref().string())->absoluteString(), 1, 1, 0},
        {"http://example.com/a", 1, 1, 1},
        {"mailto:reader@example.com", 1, 1, 2},
        {"file:///etc/passwd", 1, 1, 2},
        {"javascript:alert(1)", 1, 1, 2},
        {"folians://another-book/OEBPS/text/ch1.xhtml", 1, 1, 2},
        {"folians://" + key + "/OEBPS/text/missing.xhtml", 1, 1, 2},
    };
    for (const Row& row : rows) {
        reader->contentViewController_goToURL(nullptr, OBURL::URLWithString(row.url).get());
        EXPECT_EQ(reader->tocShown, row.toc) << row.url;
        EXPECT_EQ(reader->jumps.size(), row.jumps) << row.url;
        EXPECT_EQ(presented.size(), row.presented) << row.url;
    }
    // The fragment "#sec" doesn't stop the address from being matched to its document, which is
    // ordinal 3.
    EXPECT_EQ(reader->jumps[0], 3);
    EXPECT_EQ(presented, (std::vector<std::string>{"http://example.com/a", "mailto:reader@example.com"}));
    FLBookViewController::setURLPresenter(nullptr);
}

// Stored defaults are used if their type and range fit; otherwise the annotation gets style 3 and
// no underline.
TEST_F(F1, NewAnnotationsTakeTheStoredDefaultsWhenTheyAreSound) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    struct Row { OBValue color; OBValue underline; int32_t style; bool isUnderline; };
    // A colour of 2 is taken, but 99, 0 and the text "2" fall back to 3. For the underline the
    // boolean true counts, while the number 1 and the text "YES" don't.
    const Row rows[] = {
        {OBValue(), OBValue(), 3, false},
        {OBValue(int64_t(2)), OBValue(true), 2, true},
        {OBValue(int64_t(99)), OBValue(int64_t(1)), 3, false},
        {OBValue(std::string("2")), OBValue(std::string("YES")), 3, false},
        {OBValue(int64_t(0)), OBValue(false), 3, false},
    };
    Ref<FLLocation> place = FLLocation::makeWithOrdinal(2);
    for (const Row& row : rows) {
        defaults->setObject(row.color, "FLDefaultHighlightColor");
        defaults->setObject(row.underline, "FLDefaultUnderlineState");
        Ref<DXAnnotation> note = reader->addAnnotation_location_selectedText_representativeText(2, place.get(), "sel", "rep");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->annotationStyle(), row.style);
        EXPECT_EQ(note->annotationIsUnderline(), row.isUnderline);
        EXPECT_EQ(note->annotationType(), 2);
    }
    // The standard defaults are shared with the tests that run later, so both keys are removed.
    defaults->removeObjectForKey("FLDefaultHighlightColor");
    defaults->removeObjectForKey("FLDefaultUnderlineState");
    // An annotation has to have a place, so a null location yields null and no annotation.
    EXPECT_EQ(reader->addAnnotation_location_selectedText_representativeText(2, nullptr, "sel", "rep"), nullptr);
}

// Bookmarks belong to the visible pages. The checks use two counts: the marks on the page shown
// and all page bookmarks of the book.
TEST_F(F1, PageBookmarksAreMadeAndRemovedOnThePagesShownAndKept) {
    Ref<TReader> reader = this->reader();
    OBFetchedResultsController* marks = reader->pageBookmarksFRC();
    ASSERT_NE(marks, nullptr);
    // The results controller is made once and kept, so `marks` stays current through the changes
    // below.
    EXPECT_EQ(marks, reader->pageBookmarksFRC());
    reader->here = FLLocation::makeWithOrdinal(2);
    EXPECT_TRUE(reader->visiblePageBookmarks().empty());
    reader->toggleBookmark(nullptr);
    ASSERT_EQ(reader->visiblePageBookmarks().size(), 1u);
    EXPECT_EQ(reader->visiblePageBookmarks()[0]->annotationType(), DXAnnotationTypeBookmark);
    reader->bookmarkPage(nullptr);  // marked already
    reader->here = FLLocation::makeWithOrdinal(-2);  // the cover is no page to mark
    reader->bookmarkPage(nullptr);
    // One mark in total: marking the same page again added none, and the place with the negative
    // ordinal was refused.
    EXPECT_EQ(marks->fetchedObjects().size(), 1u);

    reader->here = FLLocation::makeWithOrdinal(3);
    EXPECT_TRUE(reader->visiblePageBookmarks().empty());
    reader->bookmarkPage(nullptr);
    EXPECT_EQ(marks->fetchedObjects().size(), 2u);
    reader->toggleBookmark(nullptr);  // marked: the toggle removes it
    EXPECT_TRUE(reader->visiblePageBookmarks().empty());
    reader->unbookmarkPage(nullptr);  // nothing left to remove
    // The mark at 3 is gone and the one at 2 remains, which the second reader finds below.
    EXPECT_EQ(marks->fetchedObjects().size(), 1u);

    // Saved: the next reader of the book finds the mark on its page.
    Ref<TReader> next = this->reader();
    next->here = FLLocation::makeWithOrdinal(2);
    ASSERT_EQ(next->visiblePageBookmarks().size(), 1u);
    EXPECT_EQ(ordinal(next->visiblePageBookmarks()[0].get()), 2);
}

// A search result as the search screen hands it over: a location by key.
class TResult : public OBObject {
public:
    // Handed out under the key "location". The reader and TReader::impl_highlight get at it by
    // that name and don't know this class.
    Ref<FLLocation> where;
    Ref<FLLocation> location() const { return where; }
    static Ref<TResult> make(int64_t ordinal) {
        static bool once = [] {
            OBRegistry::shared().def<TResult, OBObject>("TResult").exposed("location", &TResult::location);
            return true;
        }();
        (void)once;
        Ref<TResult> r = adopt(new TResult());
        r->where = FLLocation::makeWithOrdinal(ordinal);
        return r;
    }
};

// A result already on the visible pages is highlighted without a jump, unless the reader forces
// one.
TEST_F(F1, ARevealedResultJumpsUnlessShownAndIsHighlighted) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(2);
    struct Row { int64_t ordinal; bool force; size_t jumps; };
    // The jump counts add up over the rows: 2 is visible, so 0; 2 with the force on, so 1; 5 isn't
    // visible, so 2.
    const Row rows[] = {{2, false, 0}, {2, true, 1}, {5, false, 2}};
    for (const Row& row : rows) {
        reader->forceJump = row.force;
        Ref<TResult> result = TResult::make(row.ordinal);
        reader->searchViewController_revealSearchResult_animated(nullptr, result.get(), false);
        EXPECT_EQ(reader->jumps.size(), row.jumps) << row.ordinal << row.force;
        EXPECT_EQ(reader->searchResult(), result.get());
    }
    // All three results are highlighted, including the first, which needed no jump.
    EXPECT_EQ(reader->highlighted, (std::vector<int64_t>{2, 2, 5}));
    Ref<FLContentViewController> shown = FLContentViewController::make();
    shown->setOrdinal(5);
    shown->highlightSearchLocation(FLLocation::makeWithOrdinal(5).get());
    reader->contentViewControllers()[FLPageLocation::makeWithOrdinal_andOffset(5, 0)] = shown;
    EXPECT_EQ(reader->contentViewControllers().count(FLPageLocation::makeWithOrdinal_andOffset(5, 0)), 1u);  // by equality
    // Clears the reader's own result and also the search location kept by the content controllers
    // it holds, or their highlight would stay on the page.
    reader->clearSearchResult();
    EXPECT_EQ(reader->searchResult(), nullptr);
    EXPECT_EQ(shown->searchLocation(), nullptr);
}

// An opener that counts how often it heard the content load.
class TOpener : public OBObject, public DXAssetOpenAnimating {
public:
    int loaded = 0;
    void bookContentDidLoad() override { ++loaded; }
    static Ref<TOpener> make() {
        static bool once = [] {
            // The class adopts the protocol by name and exposes the method as well as inheriting
            // the C++ interface, so the opener can be found and called either way.
            OBRegistry::shared().def<TOpener, OBObject>("TOpener").adopts("DXAssetOpenAnimating").exposed(
                "bookContentDidLoad", &TOpener::bookContentDidLoad);
            return true;
        }();
        (void)once;
        return adopt(new TOpener());
    }
};

// The opener is told about the first content that gets ready and is then let go. The driver hook
// is checked for what it hears and whether the reader counts as visible at that moment.
TEST_F(F1, TheOpenerHearsOnceAndTheTestDriverHearsLast) {
    Ref<TReader> reader = this->reader();
    Ref<TOpener> opener = TOpener::make();
    reader->setContentOpenAnimator(opener);
    Ref<TStubContent> a = content("a"), b = content("b");
    // These contents don't go through the load queue, so the test makes the reader their delegate
    // itself; otherwise their contentReady wouldn't reach it.
    a->setDelegate(reader.get());
    b->setDelegate(reader.get());
    a->contentReady();
    b->contentReady();
    EXPECT_EQ(opener->loaded, 1);
    // The reader drops the animator after telling it, which is why the second content that got
    // ready wasn't counted.
    EXPECT_EQ(reader->contentOpenAnimator(), nullptr);

    std::vector<std::string> heard;
    // Static, and it refers to the local `heard`, so it is removed as soon as the appearance calls
    // are done.
    FLBookViewController::setTestDriverHook([&](std::string_view message, FLBookViewController* r) {
        heard.push_back(std::string(message) + (r->isVisible() ? " visible" : " hidden"));
    });
    reader->viewWillAppear(false);
    reader->viewDidAppear(false);
    reader->viewWillDisappear(false);
    FLBookViewController::setTestDriverHook(nullptr);
    // viewWillAppear sends no message. The one for disappearing comes while the reader still
    // counts as visible.
    EXPECT_EQ(heard, (std::vector<std::string>{"bookViewDidAppear: visible", "bookViewWillDisappear: visible"}));

    OBAssertionCapture capture;
    // This call isn't expected on the reader: it reports an assertion and falls back to the
    // reader's own view.
    EXPECT_EQ(reader->transitionContentView(), reader->view());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Unexpected call to transitionContentView");
}

TEST_F(F1, ControlsHideAfterOpeningAndTheirStateIsSavedLater) {
    // F1 has no clock of its own, so the test brings a manual one. Without it the waits below
    // would depend on real time.
    OBManualClockScope clock{1000};
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // A value left in the defaults would decide the starting state; with the key gone the controls
    // start visible.
    defaults->removeObjectForKey(FLBookViewController::kControlsVisibleKey);
    Ref<TReader> reader = this->reader();
    EXPECT_TRUE(reader->controlsVisible());
    reader->setHidesPageControlsOnOpen(true);
    reader->setHidesPageControlsOnOpenDelay(2);
    reader->transitionDidFinish(true);
    // The delay is 2 seconds: at 1.9 the controls are still there, and after another 0.5, at 2.4,
    // they are hidden.
    OBTestPump::runFor(1.9);
    EXPECT_TRUE(reader->controlsVisible());
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(reader->controlsVisible());
    EXPECT_TRUE(reader->prefersStatusBarHidden());
    EXPECT_TRUE(defaults->objectForKey(FLBookViewController::kControlsVisibleKey).isNull());  // not yet
    // The state is written a while after the change, not with it. The extra 0.1 carries the clock
    // clearly past the delay.
    OBTestPump::runFor(FLBookViewController::kControlsSaveDelay + 0.1);
    EXPECT_EQ(defaults->objectForKey(FLBookViewController::kControlsVisibleKey), OBValue(false));

    // A hide pending when the user shows the controls is dropped.
    reader->transitionDidFinish(true);
    reader->toggleShowPageControls(nullptr);
    // Three seconds are more than the 2-second hide that was pending, and the save delay comes on
    // top. One wait therefore shows both that the hide was dropped and that the new state was
    // stored.
    OBTestPump::runFor(3 + FLBookViewController::kControlsSaveDelay);
    EXPECT_TRUE(reader->controlsVisible());
    EXPECT_EQ(defaults->objectForKey(FLBookViewController::kControlsVisibleKey), OBValue(true));
    defaults->removeObjectForKey(FLBookViewController::kControlsVisibleKey);
}

// The place is saved twice, at 3 by saveState and at 5 by close. The next reader finds the later
// one.
TEST_F(F1, TheSavedPlaceIsWhereTheNextReaderOpens) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(3);
    reader->saveState();
    reader->here = FLLocation::makeWithOrdinal(5);
    reader->close(false);
    Ref<TReader> next = this->reader();
    ASSERT_NE(next->resumeLocation(), nullptr);
    EXPECT_EQ(next->resumeLocation()->ordinal(), 5);
    // Opening without a location of its own goes to the resume location, so the one jump is to 5.
    next->open(false);
    EXPECT_EQ(next->jumps, (std::vector<int64_t>{5}));
}

// A place a link names by its document's path opens at that document (its ordinal), keeping the anchor.
TEST_F(F1, AnOpenAtALinksPathGoesToThatDocument) {
    Ref<FLDocument> ch2 = book->documentWithOrdinal(3);
    ASSERT_TRUE(ch2);
    Ref<TReader> reader = this->reader();
    // The ordinal -1 says that the document is known by its path alone. Opening looks the path up
    // and fills in 3.
    reader->openToLocation_animated(FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(-1, "p2", ch2->href()).get(), false);
    EXPECT_EQ(reader->jumps, (std::vector<int64_t>{3}));
    // The resolved place is still an anchor path location; a plain location with the right ordinal
    // would have lost "p2".
    auto* place = dynamic_cast<FLAnchorPathLocation*>(reader->location());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->anchor(), "p2");
    Ref<TReader> other = this->reader();
    other->openToLocation_animated(FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(-1, "x", "nowhere.xhtml").get(), false);
    EXPECT_EQ(other->location()->ordinal(), -1) << "an unknown path stays as it was";
}

// State -1 means that the book has no read-aloud. The setter can't change that, while a book with
// media overlays starts at 0 and takes the new state.
TEST_F(F1, ReadAloudStateAndItsDefaultsAreKept) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    EXPECT_EQ(reader->readAloudState(), -1);
    reader->setReadAloudState(1);
    EXPECT_EQ(reader->readAloudState(), -1);
    Ref<DXBookInfo> overlays = db.openFixture("F4-media-overlays");
    Ref<FLBookViewController> speaking = FLBookViewController::makeWithBook(overlays.get());
    EXPECT_EQ(speaking->readAloudState(), 0);
    speaking->setReadAloudState(1);
    EXPECT_EQ(speaking->readAloudState(), 1);
    // The turn state is kept in the user defaults, so it outlasts this reader, and the key is
    // removed at the end.
    speaking->setTurnState(1);
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults->boolForKey("ReadAloudAutoTurn"));
    EXPECT_EQ(defaults->objectForKey("FLLeftTapTurnToNext"), OBValue(false));
    defaults->removeObjectForKey("ReadAloudAutoTurn");
}

// Content whose annotations all sit at one rectangle.
class TRectContent : public FLContentViewController {
public:
    // The same rectangle for whichever annotation is asked about, so the editor has a place to
    // show at without a laid-out page.
    GFRect impl_rect(DXAnnotation*) { return {{300, 500}, {100, 20}}; }
    static Ref<TRectContent> make() {
        static bool once = [] {
            OBRegistry::shared().def<TRectContent, FLContentViewController>("TRectContent").dispatched("rectForAnnotation:", &TRectContent::impl_rect);
            return true;
        }();
        (void)once;
        return makeController<TRectContent>();
    }
};

// Follows one annotation through its editors: it is moved, recoloured, given a note, shown full
// screen and deleted, with the reader as the editors' delegate throughout.
TEST_F(F1Window, AnExpandedAnnotationMovesKeepingItsStyleAndTheColourEditorShowsAtItsRectangle) {
    Ref<DXAnnotation> note =
        reader->addAnnotation_location_selectedText_representativeText(2, FLLocation::makeWithOrdinal(2).get(), "Call", "");
    ASSERT_NE(note, nullptr);
    note->setAnnotationStyle(DXAnnotationStyleBlue);
    // The modification date is set back by a minute, so the later comparison can be strict even if
    // no time passes on the test's clock.
    const OBDate before = OBDate::now().dateByAddingTimeInterval(-60);
    note->setValue_forKey(before, "annotationModificationDate");
    // Without a new location the call changes nothing: the text stays "Call" and isn't replaced by
    // "lost".
    reader->expandAnnotation_location_selectedText_representativeText(note.get(), nullptr, "lost", "lost");
    EXPECT_EQ(note->annotationSelectedText(), "Call");
    reader->expandAnnotation_location_selectedText_representativeText(note.get(), FLLocation::makeWithOrdinal(3).get(),
                                                                      "Call me", "Call me Ishmael");
    EXPECT_EQ(ordinal(note.get()), 3);
    EXPECT_EQ(note->annotationSelectedText(), "Call me");
    EXPECT_EQ(note->annotationRepresentativeText(), "Call me Ishmael");
    // Moving the annotation replaces its place and both texts, but the colour that the user chose
    // is kept.
    EXPECT_EQ(note->annotationStyle(), DXAnnotationStyleBlue);
    EXPECT_GT(note->annotationModificationDate().timeIntervalSince1970(), before.timeIntervalSince1970());

    Ref<TRectContent> content = TRectContent::make();
    reader->view()->addSubview(content->view());
    reader->contentViewController_showHighlightingMenuForAnnotation(content.get(), note.get());
    // The editor isn't expected right after the request. The clock is moved on first and the queue
    // drained, so that work which has fallen due can run.
    OBClock::shared().advance(0.2);
    OBTestPump::drain();
    auto* editor = dynamic_cast<DXHighlightColorEditorController*>(reader->colorEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->annotation(), note.get());
    EXPECT_EQ(editor->editorDelegate(), reader.get());
    EXPECT_EQ(editor->presentationView(), content->view());
    // The editor knows colours as themes and the annotation as style numbers; the button's tag is
    // the number that connects the two.
    EXPECT_EQ(DXHighlightColorEditorController::p_buttonTagForTheme(editor->annotationTheme()), DXAnnotationStyleBlue);

    // What the bar reports reaches the annotation and the store.
    reader->editorController_setTheme_forAnnotation(
        editor, DXHighlightColorEditorController::p_themeForStyle_pageTheme(DXAnnotationStylePink, 0).get(), note.get());
    EXPECT_EQ(note->annotationStyle(), DXAnnotationStylePink);
    reader->editorController_editNote(editor, note.get());
    auto* noteEditor = dynamic_cast<DXNotePopoverEditorController*>(reader->noteEditor());
    ASSERT_NE(noteEditor, nullptr);
    EXPECT_EQ(noteEditor->annotation(), note.get());
    EXPECT_TRUE(noteEditor->editsOnLaunch());  // an empty note is edited at once
    reader->editorController_editedAnnotation_toText(noteEditor, note.get(), "a whale");
    EXPECT_EQ(note->annotationNote(), "a whale");

    // The full-screen editor: editing at once only for an empty note, dimmed over inverted content.
    auto full = [&] { return obCast<DXNoteFullscreenEditorController>(reader->fullScreenNoteEditorForAnnotation(note.get())); };
    // Calling full() asks the reader for the editor anew, so the checks below see the note and
    // theme as they are at that moment.
    ASSERT_NE(full(), nullptr);
    // The note now reads "a whale", so the editor opens for reading. The popover above started in
    // editing because the note was empty then.
    EXPECT_FALSE(full()->editsOnLaunch());
    EXPECT_FALSE(full()->shouldDim());
    Ref<VXTheme> dark = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    // Dimming follows this flag on the theme, which is set here explicitly so that the test
    // doesn't depend on how the theme comes.
    dark->setShouldInvertContent(true);
    reader->setTheme(dark.get());
    EXPECT_TRUE(full()->shouldDim());
    reader->contentViewController_showNoteForAnnotation(content.get(), note.get());
    OBTestPump::runFor(1);
    ASSERT_NE(dynamic_cast<DXNoteFullscreenEditorController*>(reader->presentedViewController()), nullptr);
    // noteEditor() refers to whichever editor was shown last: the popover before, the full-screen
    // one now.
    EXPECT_EQ(reader->presentedViewController(), reader->noteEditor());

    // Deleting sets a mark on the annotation. The object is still there and can be asked about it.
    reader->editorController_deleteAnnotation(editor, note.get());
    EXPECT_TRUE(note->isAnnotationDeleted());
}

// Runs the same checks over two ways into the share sheet: the book alone from a rectangle, and a
// single annotation from its content.
TEST_F(F1Window, SharingGoesThroughTheShareSheetAndTellsTheCompletion) {
    struct Row { bool withAnnotation; std::string firstItem; };
    Ref<DXAnnotation> note =
        reader->addAnnotation_location_selectedText_representativeText(2, FLLocation::makeWithOrdinal(2).get(), "Call me", "");
    ASSERT_NE(note, nullptr);
    // Without an annotation the first item starts with the book's title. With one, it starts with
    // the quoted text in curly quotes, then a new line and the title.
    const Row rows[] = {{false, book->bookTitle()}, {true, "\u201C" "Call me" "\u201D\n" + book->bookTitle()}};
    for (const Row& row : rows) {
        // Made anew for each row and filled through a reference, so the sheet has to be finished
        // with before the row ends.
        std::vector<std::pair<std::string, bool>> told;
        auto completion = [&](const std::string& type, bool completed) { told.emplace_back(type, completed); };
        if (row.withAnnotation) {
            Ref<FLContentViewController> content = FLContentViewController::make();
            // This entry point reports just whether the share was completed, so the wrapper passes
            // an empty activity type to get both cases into the same list.
            reader->contentViewController_shareAnnotation_completion(content.get(), note.get(),
                                                                     [&](bool completed) { completion("", completed); });
        } else {
            reader->shareAnnotations_fromRect_inView_excerpt_completion({}, {{10, 10}, {5, 5}}, reader->view(), false, completion);
        }
        OBTestPump::runFor(1);
        auto* sheet = dynamic_cast<UXActivityViewController*>(reader->shareSheet());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(reader->presentedViewController(), sheet);
        ASSERT_FALSE(sheet->activityItems().empty());
        EXPECT_EQ(sheet->activityItems()[0].string().substr(0, row.firstItem.size()), row.firstItem);
        sheet->cancel();
        OBTestPump::runFor(1);
        // Cancelling is reported too, once and as not completed; a caller waiting for the end of
        // the share isn't left hanging.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_FALSE(told[0].second);
        // The sheet has to be gone before the next row, which presents its own from the same
        // reader.
        EXPECT_EQ(reader->presentedViewController(), nullptr);
    }
}

// Several notes shared: each item is a note's quote with the note's own text, in the book's order
// whatever order they were picked in (steps compared as numbers: /10 comes after /2).
TEST_F(F1Window, SharedNotesCarryTheirOwnTextInTheBooksOrder) {
    // Makes an annotation at a CFI place. The note is set only if there is one, so `third` keeps
    // none at all. Failures name the CFI, since the three calls share this code.
    auto add = [&](const std::string& cfi, const std::string& quote, const std::string& note) {
        Ref<FLEpubCFILocation> where = FLEpubCFILocation::makeWithCFI_error(cfi, nullptr);
        EXPECT_TRUE(where) << cfi;
        Ref<DXAnnotation> a = reader->addAnnotation_location_selectedText_representativeText(2, where.get(), quote, quote);
        EXPECT_TRUE(a) << cfi;
        if (a && !note.empty()) a->setAnnotationNote(note);
        return a;
    };
    // `third` is in the document at step /6/4, after the other two in /6/2. Within that document
    // /4/2 comes before /4/10, while compared as text "10" would come first.
    Ref<DXAnnotation> third = add("epubcfi(/6/4!/4/2/1:0)", "third", "");
    Ref<DXAnnotation> second = add("epubcfi(/6/2!/4/10/1:5)", "second", "my second");
    Ref<DXAnnotation> first = add("epubcfi(/6/2!/4/2/1:0)", "first", "my first\nover two lines");
    ASSERT_TRUE(first && second && third);
    // Handed over in reverse order, so the result can't come out right by leaving the list as it
    // is. The completion is empty, which sharing has to allow.
    reader->shareAnnotations_fromRect_inView_excerpt_completion({third, second, first}, {{10, 10}, {5, 5}}, reader->view(), false, {});
    OBTestPump::runFor(1);
    auto* sheet = dynamic_cast<UXActivityViewController*>(reader->shareSheet());
    ASSERT_NE(sheet, nullptr);
    std::vector<std::string> items;
    for (const OBValue& item : sheet->activityItems()) items.push_back(item.stringValue());
    // An item is the quote, a line break and the note, whose own line breaks are kept. Without a
    // note the item ends at the closing quotation mark.
    EXPECT_EQ(items, (std::vector<std::string>{"\u201C" "first" "\u201D\nmy first\nover two lines", "\u201C" "second" "\u201D\nmy second",
                                                "\u201C" "third" "\u201D"}));
    sheet->cancel();
    OBTestPump::runFor(1);
}

// A reader with the chrome later readers build: a toolbar button that toggles the controls and a
// scrubber over the pages, driven by taps.
class TChromeReader : public FLBookViewController {
public:
    TChromeReader() = default;
    std::vector<int64_t> turned;
    // Records the page and turns nothing, so a test can count how many turns one gesture asks for.
    void impl_turn(int64_t page, bool) { turned.push_back(page); }
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TChromeReader, FLBookViewController>("TChromeReader")
                .dispatched("turnToPageNumber:animated:", &TChromeReader::impl_turn);
            return true;
        }();
        (void)once;
    }
};

// Works the reader through touches alone: the button calls toggleShowPageControls: and the
// scrubber calls scrub:, both found by selector name.
TEST_F(F1Window, DrivenByTapsTheControlsToggleOnTheClockAndTheirStateIsSaved) {
    TChromeReader::registerOnce();
    Ref<TChromeReader> chrome = FLBookViewController::makeWithBook<TChromeReader>(book.get());
    // Takes the place of the reader that the fixture's SetUp put in the window, so the taps reach
    // this one.
    window->setRootViewController(chrome.get());
    chrome->setPageCount(40);
    std::vector<std::string> loads;
    Ref<TStubContent> page = TStubContent::make("page", &loads);
    chrome->addChildViewController(page.get());
    page->view()->setFrame(chrome->view()->bounds());
    chrome->view()->addSubview(page->view());
    chrome->preloadContentController_highPriority(page.get(), true);
    // Ends the load of the one queued page. The load queue is empty from here on, which the last
    // check confirms.
    page->contentReady();
    Ref<FLToolbarButton> toggle = FLToolbarButton::make({{20, 20}, {44, 44}});
    toggle->addTarget_action_forControlEvents(chrome.get(), OB_SEL("toggleShowPageControls:"), UXControlEventTouchUpInside);
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make({{20, 960}, {728, 44}});
    scrubber->setPageCount(40);
    scrubber->addTarget_action_forControlEvents(chrome.get(), OB_SEL("scrub:"), UXControlEventTouchUpInside);
    chrome->view()->addSubview(toggle.get());
    chrome->view()->addSubview(scrubber.get());
    OBTestPump::drain();
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // Removed so that the later check for null shows that nothing has been written yet.
    defaults->removeObjectForKey(FLBookViewController::kControlsVisibleKey);

    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    struct Step { bool visibleAfter; };
    // The controls start visible, so three taps leave them hidden, shown and hidden. The last
    // state is the one that must be saved.
    for (const Step step : {Step{false}, Step{true}, Step{false}}) {
        // The centre of the button, whose frame starts at 20 and is 44 wide and high: 20 + 22 is
        // 42.
        touch->tap({42, 42});
        OBTestPump::runFor(FLBookViewController::kControlsAnimationDuration + 0.05);
        EXPECT_EQ(chrome->controlsVisible(), step.visibleAfter);
        EXPECT_EQ(chrome->prefersStatusBarHidden(), !step.visibleAfter);
    }
    // The three taps with their animations are over before the save delay is, so the stored value
    // is still missing.
    EXPECT_TRUE(defaults->objectForKey(FLBookViewController::kControlsVisibleKey).isNull());
    OBTestPump::runFor(FLBookViewController::kControlsSaveDelay);
    EXPECT_EQ(defaults->objectForKey(FLBookViewController::kControlsVisibleKey), OBValue(false));

    // A drag of the scrubber's thumb from the first page to three quarters in turns there once.
    scrubber->setPageNumber(1);
    // The thumb's rectangle is read next, and it has to reflect page 1 and not an earlier layout.
    scrubber->layoutIfNeeded();
    // Converting to a null view gives window coordinates, which is what the touch driver works in.
    GFRect thumb = scrubber->convertRect_toView(scrubber->thumbRect(), nullptr);
    // The drag ends at x = 20 + 546 = 566, three quarters along the track, and at y = 960 + 22 =
    // 982, the middle of the scrubber.
    touch->pan({thumb.origin.x + thumb.size.width / 2, thumb.origin.y + thumb.size.height / 2}, {20 + 728 * 0.75, 982});
    OBTestPump::runFor(0.5);
    // The action is bound to lifting the finger, so the many moves of a drag come to a single page
    // turn.
    ASSERT_EQ(chrome->turned.size(), 1u);
    EXPECT_EQ(chrome->turned[0], scrubber->pageNumber());
    // Three quarters of 40 pages is about 30. The bound is loose because the exact page depends on
    // how the thumb's width enters into it.
    EXPECT_GT(chrome->turned[0], 20);
    EXPECT_TRUE(chrome->loadQueue().empty());
    defaults->removeObjectForKey(FLBookViewController::kControlsVisibleKey);
}

// A host that hears the status bar fade.
class TFadeHost : public OBObject {
public:
    std::vector<bool> fades;
    // Keeps just the flag. The controller passed along isn't looked at.
    void fade(OBObject*, bool on) { fades.push_back(on); }
    static Ref<TFadeHost> make() {
        static bool once = [] {
            OBRegistry::shared().def<TFadeHost, OBObject>("TFadeHost").exposed("assetViewController:fadeStatusBar:", &TFadeHost::fade);
            return true;
        }();
        (void)once;
        return adopt(new TFadeHost());
    }
};

TEST_F(F1Window, AlertsAndTheLookUpShowOverTheReaderAndTheStatusBarFadeReachesTheHost) {
    // The device object is shared by the whole process, so its model is remembered and put back
    // after the popover checks.
    const PSDeviceModel model = PSDevice::currentDevice()->model();
    PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
    Ref<FLContentViewController> content = FLContentViewController::make();
    // Placed away from the origin, so that a rectangle passed on unconverted would be noticed.
    content->view()->setFrame({{100, 200}, {400, 500}});
    reader->view()->addSubview(content->view());
    Ref<UXAlertController> sheet =
        UXAlertController::alertControllerWithTitle_message_preferredStyle("", "", UXAlertControllerStyleActionSheet);
    sheet->addAction(UXAlertAction::actionWithTitle_style_handler("Copy", UXAlertActionStyleDefault, {}).get());
    reader->contentViewController_showAlertController_fromRect_animated(content.get(), sheet.get(), {{10, 20}, {30, 40}}, false);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(reader->presentedViewController(), sheet.get());
    UXPopoverPresentationController* popover = sheet->popoverPresentationController();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->sourceView(), reader->view());
    // The rectangle is given in the content's coordinates and the popover wants the reader's: 100
    // + 10 is 110 and 200 + 20 is 220, with the size unchanged.
    EXPECT_EQ(popover->sourceRect(), (GFRect{{110, 220}, {30, 40}}));
    EXPECT_EQ(popover->permittedArrowDirections(), uint64_t(UXPopoverArrowDirectionAny));
    // Choosing an action closes the sheet as well; the look-up below starts with nothing
    // presented.
    sheet->chooseAction(sheet->actions()[0].get());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(reader->presentedViewController(), nullptr);

    // The look-up waits for the popover showing to go, then shows the word's definitions.
    reader->showLookupForString_fromView("   ", content->view());
    OBTestPump::runFor(0.5);
    // A selection of nothing but spaces has no word to look up, so no screen appears.
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    reader->showLookupForString_fromView("whale", content->view());
    OBTestPump::runFor(0.5);
    auto* lookup = dynamic_cast<UXLookupViewController*>(reader->presentedViewController());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->term(), "whale");
    EXPECT_EQ(lookup->popoverPresentationController()->sourceView(), content->view());
    // A second look-up while the first is showing replaces it. The source view may be null; the
    // longer run leaves time for one to go and the other to come.
    reader->showLookupForString_fromView("ocean", nullptr);
    OBTestPump::runFor(1);
    lookup = dynamic_cast<UXLookupViewController*>(reader->presentedViewController());
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->term(), "ocean");
    PSDevice::currentDevice()->setModel(model);

    Ref<TFadeHost> host = TFadeHost::make();
    // Without a delegate the message goes nowhere and must do no harm, so the host's list holds
    // just the later call.
    reader->assetViewController_fadeStatusBar(reader.get(), true);  // no host: nothing
    reader->setAssetViewControllerDelegate(host.get());
    // Sent by name, as another controller would do it. The cast gives the argument the type
    // OBObject* that the registered method takes.
    obSend<void>(reader.get(), OB_SEL("assetViewController:fadeStatusBar:"), static_cast<OBObject*>(reader.get()), false);
    EXPECT_EQ(host->fades, (std::vector<bool>{false}));
}

// Content that reports what the reader asks of its selection, highlighting and media.
class TSelectionContent : public FLContentViewController {
public:
    // Borrowed from the test and shared by the contents, so one list shows which of them the
    // reader addressed. It must outlive them and is dereferenced unchecked.
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool highlighted = false, playing = false, highlighting = true;
    void impl_clearHighlights() { log->push_back("clear " + name); }
    void impl_clearCurrentHighlighting() { log->push_back("stop highlighting " + name); }
    bool impl_highlighted() { return highlighted; }
    bool impl_playing() { return playing; }
    void impl_stop(OBObject*) { log->push_back("stop media " + name); }
    static Ref<TSelectionContent> make(std::string name, std::vector<std::string>* log) {
        static bool once = [] {
            // Four of the methods replace ones that the base already dispatches.
            // clearCurrentHighlighting is exposed as a new selector, so the reader can reach it by
            // name.
            OBRegistry::shared()
                .def<TSelectionContent, FLContentViewController>("TSelectionContent")
                .dispatched("clearSelectionHighlights", &TSelectionContent::impl_clearHighlights)
                .dispatched("hasHighlightedText", &TSelectionContent::impl_highlighted)
                .dispatched("isPlayingMedia", &TSelectionContent::impl_playing)
                .dispatched("stopPlayingMedia:", &TSelectionContent::impl_stop)
                .exposed("clearCurrentHighlighting", &TSelectionContent::impl_clearCurrentHighlighting);
            return true;
        }();
        (void)once;
        Ref<TSelectionContent> c = makeController<TSelectionContent>();
        c->name = std::move(name);
        c->log = log;
        return c;
    }
};

// The reader holds two contents here and passes selection and media requests on to them. The
// second half checks the life of the colour editor, from showing to being let go.
TEST_F(F1Window, AnEditorShowingClearsTheSelectionAndAHiddenOneIsForgotten) {
    std::vector<std::string> log;
    Ref<TSelectionContent> a = TSelectionContent::make("a", &log), b = TSelectionContent::make("b", &log);
    reader->contentViewControllers()[FLLocation::makeWithOrdinal(2)] = a;
    reader->contentViewControllers()[FLLocation::makeWithOrdinal(3)] = b;
    EXPECT_FALSE(reader->hasHighlightedText());
    b->highlighted = true;
    // One content with highlighted text is enough for the reader to say yes; `a` still has none.
    EXPECT_TRUE(reader->hasHighlightedText());
    reader->clearCurrentHighlighting();
    // Sorted because the test is about which contents were reached, not about the order the reader
    // goes through them in.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Names{"stop highlighting a", "stop highlighting b"}));
    log.clear();
    a->playing = true;
    reader->stopPlayingMedia(nullptr);  // only what plays is stopped
    EXPECT_EQ(log, (Names{"stop media a"}));
    log.clear();

    // The colour bar's showing clears the selection; once hidden the reader lets it go.
    Ref<DXAnnotation> note =
        reader->addAnnotation_location_selectedText_representativeText(2, FLLocation::makeWithOrdinal(2).get(), "Call", "");
    Ref<TRectContent> shown = TRectContent::make();
    reader->view()->addSubview(shown->view());
    reader->contentViewController_showHighlightingMenuForAnnotation(shown.get(), note.get());
    OBTestPump::runFor(0.5);
    std::sort(log.begin(), log.end());
    // Showing the editor cleared the selection in both contents the reader holds, not just on the
    // page that the annotation is on.
    EXPECT_EQ(log, (Names{"clear a", "clear b"}));
    auto* editor = dynamic_cast<DXHighlightColorEditorController*>(reader->colorEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentViewController(), reader.get());
    // The reader gives up its reference once the editor is hidden. This one keeps the object alive
    // so that its parent can still be checked.
    Ref<DXHighlightColorEditorController> keep(editor);
    editor->hide();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(reader->colorEditor(), nullptr);
    EXPECT_EQ(keep->parentViewController(), nullptr);

    // The full-screen editor's passage is in the reader's note font.
    auto full = obCast<DXNoteFullscreenEditorController>(reader->fullScreenNoteEditorForAnnotation(note.get()));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->highlightedTextFont()->pointSize(), 16);
}

TEST_F(F1, TheThemeGivesTheSelectionItsHighlightType) {
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    // With no theme set the highlight type is 0.
    EXPECT_EQ(reader->selectionHighlightType(), 0);
    for (std::string_view identifier : {kVXThemeIdentifierSepiaPageTheme, kVXThemeIdentifierNightPageTheme,
                                   kVXThemeIdentifierDefaultPageTheme}) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(identifier);
        reader->setTheme(theme.get());
        EXPECT_EQ(reader->selectionHighlightType(), theme->textHighlightType()) << identifier;
    }
    // Guards the loop above: if these themes had the same type, a reader that ignored the change
    // of theme could pass.
    EXPECT_NE(VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme)->textHighlightType(),
              VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme)->textHighlightType());
    EXPECT_TRUE(obConformsToProtocol(reader.get(), "FLBookOpenTransitioning"));
    EXPECT_TRUE(obConformsToProtocol(reader.get(), "FLUpsellBuyDelegate"));
}

// The store as the asset engine's store manager reaches it: it has end pages for some books and
// knows their store addresses.
class TStoreClient : public OBObject {
public:
    bool upsell = false;
    // Yes only if the test has switched end pages on and the asset is a book; any other object, or
    // null, gets no.
    bool hasUpsellPage(OBObject* asset) { return upsell && dynamic_cast<DXBookInfo*>(asset); }
    Ref<OBURL> bookUrl(const std::string& storeId) { return OBURL::URLWithString("https://store.example/book/" + storeId); }
};
class TStore : public OBObject, public DXStoreMgr {
public:
    Ref<TStoreClient> client = adopt(new TStoreClient());
    Ref<OBObject> clientApplicationController() override { return client; }
    // This store has no pages of its own to offer, so what the reader shows comes from its own
    // side.
    Ref<OBObject> newStorePageViewController() override { return nullptr; }
    Ref<OBObject> newNetworkLockoutViewController() override { return nullptr; }
    static Ref<TStore> make() {
        static bool once = [] {
            // The client is reached by selector name, so its two methods have to be registered
            // before the reader asks. The store itself is recognised by the protocol it adopts.
            OBRegistry::shared()
                .def<TStoreClient, OBObject>("TStoreClient")
                .exposed("hasUpsellPageForAsset:", &TStoreClient::hasUpsellPage)
                .exposed("bookUrlForStoreId:", &TStoreClient::bookUrl);
            OBRegistry::shared().def<TStore, OBObject>("TStore").adopts("DXStoreMgr");
            return true;
        }();
        (void)once;
        return adopt(new TStore());
    }
};

// A host that buys and prices the book.
class THost : public OBObject {
public:
    int buys = 0;
    // The test compares this by reference with what arrives at the end page, so what it holds is
    // of no importance.
    Ref<OBObject> profile = FLLocation::makeWithOrdinal(42);
    // The comma expression counts the request and then answers true, so the caller takes the
    // purchase as accepted.
    bool requestToBuy(OBObject*) { return ++buys, true; }
    Ref<OBObject> productProfile(OBObject*) { return profile; }
    static Ref<THost> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<THost, OBObject>("THost")
                .exposed("assetViewControllerRequestToBuy:", &THost::requestToBuy)
                .exposed("assetViewControllerProductProfile:", &THost::productProfile);
            return true;
        }();
        (void)once;
        return adopt(new THost());
    }
};

TEST_F(F1, TheStoreDecidesOnTheEndPageAndAnswersForTheBooksShareItems) {
    Ref<TStore> store = TStore::make();
    // The store manager is set for the whole engine, not for this reader, and is taken away again
    // further down.
    DXAssetEngine::setStoreMgr(store);
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    reader->setPageCount(40);
    // The book is no sample and the client still says no, so there is no end page although the
    // pages are counted.
    EXPECT_EQ(reader->upsellPageNumber(), FLBookViewController::NotFound);
    store->client->upsell = true;  // a full book the store has an end page for: the web end page
    EXPECT_EQ(reader->upsellOrdinal(), book->readingDocumentCount());
    EXPECT_EQ(reader->upsellPageNumber(), 40);
    EXPECT_NE(dynamic_cast<FLUpsellContentViewController*>(reader->upsellContentViewController()), nullptr);

    // The end page's purchase goes to the host.
    Ref<THost> host = THost::make();
    reader->setAssetViewControllerDelegate(host.get());
    // The end page's button sends this by name, here with no sender. The reader passes it on to
    // its delegate as a request to buy.
    obSend<void>(reader.get(), OB_SEL("buy:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(host->buys, 1);

    book->setStoreId("1234");
    book->setGenre("Fiction");
    // A function from an activity type and a property key to a value. It is made from the book
    // alone, without the reader.
    FLBookViewController::PropertySource source = FLBookViewController::propertySourceFromBook(book.get());
    struct Row { std::string key; OBValue value; };
    // The cover and the unknown key "title" give a null value, so a caller has to expect null for
    // any key.
    const Row rows[] = {
        {"kDXAssetActivityItemProviderPropertyStoreId", OBValue(std::string("1234"))},
        {"kDXAssetActivityItemProviderPropertyTitle", OBValue(book->bookTitle())},
        {"kDXAssetActivityItemProviderPropertyAuthor", OBValue(book->bookAuthor())},
        {"kDXAssetActivityItemProviderPropertyGenre", OBValue(std::string("Fiction"))},
        {"kDXAssetActivityItemProviderPropertyAssetType", OBValue(book->assetType())},
        {"kDXAssetActivityItemProviderPropertyAssetCover", OBValue()},
        {"title", OBValue()},
    };
    for (const Row& row : rows) EXPECT_EQ(source("", row.key), row.value) << row.key;
    // The address is built by the store's client from the book's store id, so it needs both the id
    // and a store manager.
    Ref<OBURL> url = obCast<OBURL>(source("mail", "kDXAssetActivityItemProviderPropertyStoreUrl").object());
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->absoluteString(), "https://store.example/book/1234");
    DXAssetEngine::setStoreMgr(nullptr);
    EXPECT_TRUE(source("", "kDXAssetActivityItemProviderPropertyStoreUrl").isNull());  // no store, no address
    // A full book had its end page from the store alone, so with the store gone the reader no
    // longer wants one.
    EXPECT_FALSE(reader->wantsUpsellPage());
    book->managedObjectContext()->deleteObject(book.get());
    // The source doesn't answer from values copied earlier: once the book is deleted, even the
    // title, which was there before, is null.
    EXPECT_TRUE(source("", "kDXAssetActivityItemProviderPropertyTitle").isNull());  // the book is gone
}

// The store's own end page of a sample, as its subsystem registers it; a kind of the web end page here
// so the tests that find none registered read it alike.
class TNativeUpsell : public FLUpsellContentViewController {
public:
    // Weak because the reader holds on to its end page; a strong reference back would keep both
    // alive for good.
    Weak<OBObject> buyer;
    Ref<OBObject> profile;
    void setBuyDelegate(OBObject* delegate) { buyer = Weak<OBObject>(delegate); }
    void setProfileFuture(OBObject* future) { profile = Ref(future); }
    static Ref<TNativeUpsell> make() { return makeController<TNativeUpsell>(); }
};

// For a sample the reader looks for the store's page class by name and prefers it to the web end
// page. It then hands the page itself as buyer and the host's product profile.
TEST_F(F1, ASamplesStorePageBuysThroughTheReaderAtTheHostsPrice) {
    // The name in the registration is what the reader finds the page by. The class stays
    // registered for the rest of the process, so later tests may get this page too.
    static bool once = [] {
        OBRegistry::shared()
            .def<TNativeUpsell, FLUpsellContentViewController>("FLSampleNativeUpsellViewController")
            .exposed("setBuyDelegate:", &TNativeUpsell::setBuyDelegate)
            .exposed("setProfileFuture:", &TNativeUpsell::setProfileFuture);
        return true;
    }();
    (void)once;
    book->setSampleContent(true);
    Ref<THost> host = THost::make();
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    // Set before the end page is first asked for, because the page is made once and takes its
    // profile from the host at that point.
    reader->setAssetViewControllerDelegate(host.get());
    auto* page = dynamic_cast<TNativeUpsell*>(reader->upsellContentViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->buyer.lock(), reader.get());
    // The same object that the host returned, passed on as it is.
    EXPECT_EQ(page->profile, host->profile);
    EXPECT_EQ(page->ordinal(), reader->upsellOrdinal());
}

// The search screen as its own subsystem registers it, reduced to what the reader hands it and asks of it.
class TSearchScreen : public FLViewController {
public:
    // Weak, since the reader keeps the search screen and the screen points back to the reader.
    Weak<OBObject> searchDelegate;
    Ref<OBObject> pagination;
    Ref<DXBookInfo> book;
    std::string query;
    // Decides the answer about repagination: true plays a screen shown as a sheet, whose change of
    // size alters the book's pages.
    bool sheet = false;
    void setSearchDelegate(FLBookViewController* delegate) { searchDelegate = Weak<OBObject>(delegate); }
    void setPaginationController(OBObject* controller) { pagination = Ref(controller); }
    void setBook(DXBookInfo* b) { book = Ref(b); }
    void setSearchString(const std::string& q) { query = q; }
    bool sizeChangesRequireBookRepagination() { return sheet; }
    static Ref<TSearchScreen> make() { return makeController<TSearchScreen>(); }
    // The class stays registered for the process once a test registered it: while not offered it makes no
    // screen, as when no subsystem registered one, so a repeated run starts without one again.
    static inline bool offered = false;
    static Ref<OBObject> makeIfOffered() { return offered ? Ref<OBObject>(make()) : nullptr; }
};

// A host that closes the book when asked.
class TCloser : public OBObject {
public:
    int closes = 0;
    bool requestClose(OBObject*, bool) { return ++closes, true; }
    static Ref<TCloser> make() {
        static bool once = [] {
            OBRegistry::shared().def<TCloser, OBObject>("TCloser").exposed("assetViewController:requestClose:", &TCloser::requestClose);
            return true;
        }();
        (void)once;
        return adopt(new TCloser());
    }
};

// A reader that records the page turns and repaginations asked of it.
class TSearchingReader : public TReader {
public:
    std::vector<int64_t> turned;
    int repaginations = 0;
    void impl_turn(int64_t page, bool) { turned.push_back(page); }
    void impl_repaginate() { ++repaginations; }
};

// One long passage through the toolbar: search, brightness, audio and library share the place of
// the presented screen, so each step starts from what the step before left showing.
TEST_F(F1Window, TheToolbarActionsShowTheSearchScreenAndThePopoversOfLaterSubsystemsByName) {
    // TSearchingReader is registered below with TReader as its base, and this test doesn't go
    // through the fixture that would have registered it.
    TReader::registerOnce();
    static bool once = [] {
        OBRegistry::shared()
            .def<TSearchingReader, TReader>("TSearchingReader")
            .dispatched("turnToPageNumber:animated:", &TSearchingReader::impl_turn)
            .dispatched("paginationUpdateRequired", &TSearchingReader::impl_repaginate);
        return true;
    }();
    (void)once;
    FLBookViewController::setPaginationControllerFactory(&TPagination::make);
    Ref<TSearchingReader> reader = FLBookViewController::makeWithBook<TSearchingReader>(book.get());
    window->setRootViewController(reader.get());
    // A theme other than none is needed to see that the screens shown later take over the reader's
    // theme.
    reader->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme).get());
    reader->setPageCount(10);
    Ref<FLToolbarButton> button = FLToolbarButton::make({{700, 20}, {44, 44}});
    reader->view()->addSubview(button.get());
    OBTestPump::drain();

    // No search screen registered yet (or, run again, none offered): the search shows nothing.
    TSearchScreen::offered = false;
    reader->showSearch(button.get());
    OBTestPump::runFor(0.5);
    // The search button is harmless while no search screen can be made: no controller is kept and
    // nothing is presented.
    EXPECT_EQ(reader->searchViewController(), nullptr);
    EXPECT_EQ(reader->presentedViewController(), nullptr);

    static bool named = [] {
        OBRegistry::shared()
            .def<TSearchScreen, FLViewController>("FLSearchViewController")
            .factory(&TSearchScreen::makeIfOffered)
            .exposed("setSearchDelegate:", &TSearchScreen::setSearchDelegate)
            .exposed("setPaginationController:", &TSearchScreen::setPaginationController)
            .exposed("setBook:", &TSearchScreen::setBook)
            .exposed("setSearchString:", &TSearchScreen::setSearchString)
            .exposed("sizeChangesRequireBookRepagination", &TSearchScreen::sizeChangesRequireBookRepagination);
        return true;
    }();
    (void)named;
    // From here on the factory makes a real screen. The reader asks again, although its first
    // attempt gave nothing.
    TSearchScreen::offered = true;
    // A search from the content: the query cut, the screen made once with the book, the reader and the
    // pagination, themed, shown from the reader.
    reader->searchForString(std::string(150, 'w'));
    OBTestPump::runFor(0.5);
    auto* screen = dynamic_cast<TSearchScreen*>(reader->searchViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(reader->presentedViewController(), screen);
    // 150 characters went in and the first 100 arrive.
    EXPECT_EQ(screen->query, std::string(100, 'w'));
    EXPECT_EQ(screen->searchDelegate.lock(), reader.get());
    EXPECT_EQ(screen->book, book.get());
    EXPECT_EQ(screen->pagination.get(), reader->paginationController());
    EXPECT_EQ(screen->theme(), reader->theme());

    // Its delegate messages: a known page turns and hides the screen; previews wrap preview content.
    reader->searchViewController_turnToPageNumber_animated(screen, 11, true);  // past the count: no turn
    reader->searchViewController_turnToPageNumber_animated(screen, 4, true);
    OBTestPump::runFor(0.5);
    // Page 11 is past the ten counted pages and is dropped; page 4 is the one turn made.
    EXPECT_EQ(reader->turned, (std::vector<int64_t>{4}));
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    Ref<UXViewController> preview = reader->searchViewController_previewViewControllerForPageNumber(screen, 3);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->childViewControllers().size(), 1u);
    // Page 0 is below the first page, so there is no preview for it.
    EXPECT_EQ(reader->searchViewController_previewViewControllerForPageNumber(screen, 0), nullptr);
    EXPECT_NE(reader->searchViewController_previewViewControllerForLocation(screen, FLLocation::makeWithOrdinal(2).get()), nullptr);
    reader->searchViewController_willTransitionToSize(screen, {320, 480});
    reader->searchViewController_didTransitionToSize(screen, {320, 480});  // not a sheet: nothing to repaginate
    screen->sheet = true;
    reader->searchViewController_didTransitionToSize(screen, {320, 480});
    // The first change of size came while the screen said it wasn't a sheet and had no effect. The
    // second made the single repagination.
    EXPECT_EQ(reader->repaginations, 1);

    // The toolbar's search button shows the same screen from the button.
    reader->showSearch(button.get());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(reader->presentedViewController(), screen);
    // If the screen is shown in a popover, that must point at the button. Without a popover the
    // button is compared with itself, so the check has nothing to say.
    EXPECT_EQ(screen->popoverPresentationController() ? screen->popoverPresentationController()->sourceView() : button.get(),
              button.get());
    EXPECT_EQ(reader->adaptivePresentationStyleForPresentationController(nullptr), UXModalPresentationStyleFullScreen)
        << "on a phone the search is a screen of its own";
    // The brightness popover replaces it; it is kept for the next time.
    reader->showBrightness(button.get());
    // The full second covers the search screen going away and the brightness popover coming in its
    // place.
    OBTestPump::runFor(1);
    auto* brightness = dynamic_cast<FLBrightnessController*>(reader->presentedViewController());
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->theme(), reader->theme());
    EXPECT_EQ(reader->adaptivePresentationStyleForPresentationController(nullptr), UXModalPresentationStyleNone)
        << "a slider stays a popover on a phone";
    reader->showAudio(button.get());
    OBTestPump::runFor(1);
    auto* audio = dynamic_cast<FLAudioController*>(reader->presentedViewController());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->theme(), reader->theme());
    reader->showBrightness(button.get());
    OBTestPump::runFor(1);
    // The same object as before the audio popover, so the controller was kept and not made again.
    EXPECT_EQ(reader->presentedViewController(), brightness);

    // The library: popovers go, then the host closes the book.
    Ref<TCloser> host = TCloser::make();
    reader->setAssetViewControllerDelegate(host.get());
    reader->showLibrary(button.get());
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    // The host was asked once, and by then nothing was presented over the reader any more.
    EXPECT_EQ(host->closes, 1);
    FLBookViewController::setPaginationControllerFactory(nullptr);
}

// Checks the ways into the reader other than direct calls: application notifications, key-value
// reads and messages sent by name.
TEST_F(F1, TheReadersStateIsReadableByNameAndSavedWhenTheAppLeaves) {
    Ref<TReader> reader = this->reader();
    reader->here = FLLocation::makeWithOrdinal(3);
    // Entering the background saves the place at once; the check on the book follows without any
    // pumping.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidEnterBackgroundNotification, nullptr);
    ASSERT_NE(book->readingLocation(), nullptr);
    EXPECT_EQ(book->readingLocation()->ordinal(), 3);
    reader->restoreSavedLocation();
    EXPECT_EQ(obCast<FLLocation>(obValueForKey(reader.get(), "resumeLocation").object())->ordinal(), 3);
    // A range read by key comes back boxed, so it is compared with a boxed range.
    EXPECT_EQ(obValueForKey(reader.get(), "currentPages"), obBox(OBMakeRange(0, 0)));
    EXPECT_EQ(obValueForKey(reader.get(), "hasSpreadPages"), OBValue(false));
    EXPECT_EQ(reader->pageProgressionDirection(), 0);
    Ref<DXBookInfo> japanese = db.openFixture("F5-japanese-rtl");
    EXPECT_EQ(FLBookViewController::makeWithBook(japanese.get())->pageProgressionDirection(), 1);
    EXPECT_EQ(reader->contentViewControllerForLocation(FLLocation::makeWithOrdinal(2).get())->ordinal(), 2);
    // Content asked for through the reader's ordinary method isn't made as a preview.
    EXPECT_EQ(reader->madeAsPreview, (std::vector<bool>{false}));
    // False even though `here` is at 3. This is a different question from
    // isLocationOnVisiblePages:, which TReader answers by comparing ordinals.
    EXPECT_FALSE(reader->isLocationVisible(FLLocation::makeWithOrdinal(3).get()));
    // A change of the store's settings updates the toolbars of a reader that has them.
    static bool toolbars = [] {
        // Adds a selector to a class that is already registered, so it has to come after
        // TReader::registerOnce. The addition stays for later tests in the process.
        OBRegistry::shared().extend<TReader>().exposed("assetViewControllerUpdateToolbars", &TReader::updateToolbars);
        return true;
    }();
    (void)toolbars;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLBookViewController::kStoreEnabledChangedNotification,
                                                                       nullptr);
    EXPECT_EQ(reader->toolbarUpdates, 1);

    // No soundtrack in the base: nothing to play.
    EXPECT_EQ(reader->trackState(), -1);
    reader->setTrackState(1);
    // Setting a state is ignored where there is no track, so it still reads -1.
    EXPECT_EQ(reader->trackState(), -1);

    // What the read-aloud engine asks of the pages, and what content controllers and hosts send by name,
    // answers in every reader.
    for (const char* hook : {"_prepareSmilMapOn:", "_itemIndexForCurrentPage", "_installClickHandlers:", "_removeClickHandlers:",
                             "_markupDocumentElementForMediaOverlay:", "_cleanDocumentElementForMediaOverlay:",
                             "_isManualCurlInProgress", "_focusOnPage:", "_isFocusedOnSecondPageOfSpread", "_nextPageHint:",
                             "initWithBook:", "documentForLocation:", "setControlsVisible:animated:completion:",
                             "setControlsVisible:animated:animations:completion:",
                             "shareAnnotations:fromRect:inView:excerpt:completion:",
                             "contentViewController:shareAnnotation:completion:", "showPreviewForResource:atLocation:",
                             "willHideAnnotationEditor:", "signalBookContentDidLoad:"})
        EXPECT_TRUE(obRespondsToSelector(reader.get(), obSel(hook))) << hook;
    // The base reader answers with 0 and not just with a method that exists, so a caller gets an
    // index it can use.
    EXPECT_EQ(obSend<int64_t>(reader.get(), OB_SEL("_itemIndexForCurrentPage")), 0);
}

// The limit counts UTF-16 units while the strings are UTF-8, so the cut has to translate between
// the two and must not leave half a character.
TEST(FLBookViewController, TheSearchQueryIsCutBetweenCharacters) {
    const std::string face = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Row { std::string query; int64_t limit; std::string expected; };
    // 99 letters and the face are 101 units; a cut at 100 would split the face, so it goes
    // entirely. With 98 letters it fits exactly and the "b" is dropped. An accented letter is two
    // bytes but one unit. A limit of -1 cuts nothing.
    const Row rows[] = {
        {"", 100, ""},
        {std::string(100, 'a'), 100, std::string(100, 'a')},
        {std::string(101, 'a'), 100, std::string(100, 'a')},
        {std::string(99, 'a') + face, 100, std::string(99, 'a')},
        {std::string(98, 'a') + face + "b", 100, std::string(98, 'a') + face},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
        {std::string(300, 'a'), -1, std::string(300, 'a')},
    };
    for (const Row& row : rows) EXPECT_EQ(FLBookViewController::cutSearchString(row.query, row.limit), row.expected);
}

}  // namespace

namespace {

// The reader listens to the light sensor while it is on screen. Dim light puts a night theme on,
// and brighter light brings back the theme the reader had before.
TEST_F(F1Window, AutomaticNightModeFollowsTheLightWhileOnAndKeepsTheThemeWhenOff) {
    auto feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> light = FLLightLevelController::makeWithSensor(feed);
    // The setting is shared by all themes, so it is remembered and restored on the last line.
    const bool wasOn = VXTheme::isAutoNightModeEnabled();
    VXTheme::setAutoNightModeEnabled(true);
    Ref<VXTheme> white = VXTheme::themeWithIdentifier(kVXThemeIdentifierWhitePageTheme);
    reader->setTheme(white.get());
    reader->setLightLevelController(light.get());
    // The reader is already on screen from SetUp. It is taken off and put back so that listening
    // starts with an appearance, with this light controller in place.
    reader->beginAppearanceTransition_animated(false, false);
    reader->endAppearanceTransition();
    EXPECT_FALSE(reader->isObservingLightLevel());
    reader->beginAppearanceTransition_animated(true, false);
    reader->endAppearanceTransition();
    ASSERT_TRUE(reader->isObservingLightLevel());
    ASSERT_TRUE(feed->isReading());

    feed->feedLux(2.0);
    OBTestPump::drain();
    ASSERT_NE(reader->theme(), nullptr);
    EXPECT_TRUE(reader->theme()->isNight());
    feed->feedLux(30);
    OBTestPump::drain();
    // Back to the very theme that was set before the night theme, not to a default one.
    EXPECT_TRUE(reader->theme()->isEqual(white.get()));

    // Switched off: the light changes nothing.
    VXTheme::setAutoNightModeEnabled(false);
    feed->feedLux(2.0);
    OBTestPump::drain();
    EXPECT_TRUE(reader->theme()->isEqual(white.get()));
    // Gone from the screen: no longer heard, and measuring stops.
    VXTheme::setAutoNightModeEnabled(true);
    feed->feedLux(30);
    // The brighter reading follows the switch back on, so the dim one fed while it was off doesn't
    // decide the state in which the reader leaves.
    OBTestPump::drain();
    reader->beginAppearanceTransition_animated(false, false);
    reader->endAppearanceTransition();
    EXPECT_FALSE(reader->isObservingLightLevel());
    EXPECT_FALSE(feed->isReading());
    VXTheme::setAutoNightModeEnabled(wasOn);
}

}  // namespace

namespace {

// A reader whose pages each hold two overlay items; it counts the maps it builds.
class TSmilReader : public FLBookViewController {
public:
    // Rises with each map that is really built, so a request answered from the kept map shows as
    // no change.
    int builds = 0;
    // Adds two items for each page, named page.item, with the page's ordinal one below its number.
    // The end of the range is excluded, so a range of length 0 gives an empty map.
    OBArray impl_prepare(OBRange pages) {
        ++builds;
        OBArray map;
        for (uint64_t page = pages.location; page < pages.end(); ++page)
            for (int item = 0; item < 2; ++item)
                map.push_back(OBValue(OBDictionary{{"smil", OBValue(std::to_string(page) + "." + std::to_string(item))},
                                                   {"ordinal", OBValue(int64_t(page) - 1)}}));
        return map;
    }
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared().def<TSmilReader, FLBookViewController>("TSmilReader").dispatched("_prepareSmilMapOn:", &TSmilReader::impl_prepare);
            return true;
        }();
        (void)once;
    }
};

TEST_F(F1Window, TheSmilMapOfTheLastRangeIsKeptUntilAnotherRangeOrADrop) {
    TSmilReader::registerOnce();
    Ref<TSmilReader> smil = FLBookViewController::makeWithBook<TSmilReader>(book.get());
    // The range starts at page 3 and has two pages, so the items are 3.0, 3.1, 4.0 and 4.1. The
    // result is a reference, so it is read before another range or a drop can replace the kept
    // map.
    const OBArray& first = smil->smilMapOnPages({3, 2});
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2]["smil"].string(), "4.0");
    EXPECT_EQ(first[2]["ordinal"].longLongValue(), 3);
    smil->smilMapOnPages({3, 2});
    EXPECT_EQ(obSend<OBArray>(smil.get(), OB_SEL("smilMapOnPages:"), OBRange{3, 2}).size(), 4u);  // as readers ask
    // Three requests for the same range, one of them sent by name, share a single build.
    EXPECT_EQ(smil->builds, 1);
    EXPECT_EQ(smil->smilMapOnPages({5, 1}).size(), 2u);
    // One page gives two items, and the new range took the place of the old one: just the last
    // range is kept.
    EXPECT_EQ(smil->builds, 2);
    smil->dropSmilMap();
    smil->smilMapOnPages({5, 1});
    // The range is the same as before, but after the drop the map has to be built again.
    EXPECT_EQ(smil->builds, 3);
    EXPECT_TRUE(smil->smilMapOnPages({5, 0}).empty());
    // The base reader has no pages of its own: an empty map.
    EXPECT_TRUE(reader->smilMapOnPages({1, 3}).empty());
}

}  // namespace
