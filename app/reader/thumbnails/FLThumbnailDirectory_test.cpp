/*
 * Checks the page grid and the bookmark grid against a fake reader that maps page n to the
 * location of ordinal n, logs the pages asked for and never returns an image. The fixture opens a
 * book and makes the reader; show() hands both to a directory, puts it in a window and lays it out
 * at once, so the log can be read straight afterwards. Pairing and index checks need no window.
 * Bookmark removals reach the grid later, so those tests pump the run loop until the change shows.
 */
#include "app/reader/thumbnails/FLThumbnailDirectory.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/pageturning/FLTOCBookmarksDescription.h"
#include "app/reader/thumbnails/FLBookmarkThumbnailDirectory.h"
#include "app/reader/thumbnails/FLPageThumbnailDirectory.h"
#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailTesting.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <mutex>
#include <vector>

namespace {
constexpr int64_t NF = FLThumbnailNotFound;

// The reader behind a grid: page n is the location of ordinal n; it records every thumbnail asked for.
class TGridReader : public OBObject, public FLThumbnailDirectoryDelegate {
public:
    // Bounds both lookups below: a page or ordinal outside 1 to this count has no location and no
    // number.
    int64_t pages = 0;
    std::vector<int64_t> requests;
    int cancels = 0;
    Ref<UXImage> thumbnailDirectory_thumbnailForPage_size_context(FLThumbnailDirectory*, int64_t page, GFSize,
                                                                  OBObject*) override {
        requests.push_back(page);
        return nullptr;
    }
    void thumbnailDirectory_cancelPreviousRenderRequestsWithContext(FLThumbnailDirectory*, OBObject*) override { ++cancels; }
    int64_t pageNumberForLocation(OBObject*, FLLocation* location) {
        return location && location->ordinal() >= 1 && location->ordinal() <= pages ? location->ordinal() : NF;
    }
    Ref<FLLocation> locationForPageNumber(OBObject*, int64_t page) {
        return page >= 1 && page <= pages ? FLLocation::makeWithOrdinal(page) : nullptr;
    }
};

void registerReader() {
    static std::once_flag once;
    // The registry is shared by the whole process while SetUp runs for each test, so the class is
    // registered only the first time.
    std::call_once(once, [] {
        OBRegistry::shared()
            .def<TGridReader, OBObject>("TThumbnailGridReader")
            .adopts("FLThumbnailDirectoryDelegate")
            .exposed("directoryContent:pageNumberForLocation:", &TGridReader::pageNumberForLocation)
            .exposed("directoryContent:locationForPageNumber:", &TGridReader::locationForPageNumber);
    });
}
}  // namespace

class FLThumbnailDirectoryTest : public UXToolkitTest {
protected:
    // Declared before the book because members are initialised in this order and the book is
    // opened from it.
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    Ref<TGridReader> reader;
    Ref<UXWindow> window;
    void SetUp() override {
        registerReader();
        reader = make<TGridReader>();
    }
    void TearDown() override {
        // The window lets go of its directory before the toolkit's own teardown runs.
        if (window) window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
    template <class D>
    void show(D* directory, GFSize size = {375, 667}) {
        // The book and the delegate are set before the directory enters the window, so the first
        // layout already has both.
        directory->setBook(book.get());
        directory->setDirectoryDelegate(reader.get());
        window = makeVisibleWindow(size);
        window->setRootViewController(directory);
        window->layoutIfNeeded();
    }
    Ref<FLPageThumbnailDirectory> pages(int64_t count, bool spreads, int64_t direction = 0) {
        // The reader is shared by the directories of a test, so its count follows the directory
        // made last.
        reader->pages = count;
        Ref<FLPageThumbnailDirectory> d = FLPageThumbnailDirectory::make();
        d->setShowSpreads(spreads);
        d->setLayoutDirection(direction);
        d->setPageCount(count);
        return d;
    }
    Ref<DXAnnotation> bookmark(int64_t page) {
        Ref<DXAnnotation> a = book->addAnnotation_location_selectedText_representativeText(1, FLLocation::makeWithOrdinal(page).get(), "", "");
        db.annotations->saveManagedObjectContext(book->annotationsManagedObjectContext());
        return a;
    }
    static std::pair<int64_t, int64_t> spread(FLThumbnailDirectory* d, int64_t i) {
        return {d->leftPageNumberAtIndex(i), d->rightPageNumberAtIndex(i)};
    }
};

TEST_F(FLThumbnailDirectoryTest, SpreadCellsPairPagesAfterALoneFirstPageBothWays) {
    Ref<FLPageThumbnailDirectory> nine = pages(9, true);
    // Nine pages give the cells 1, 2-3, 4-5, 6-7 and 8-9.
    EXPECT_EQ(nine->numberOfCells(), 5);
    EXPECT_EQ(spread(nine.get(), 0), std::make_pair(NF, int64_t(1))) << "page 1 alone on the right";
    EXPECT_EQ(spread(nine.get(), 4), std::make_pair(int64_t(8), int64_t(9)));
    EXPECT_EQ(nine->pageNumberForCellIndex(0), 1);
    Ref<FLPageThumbnailDirectory> nineRTL = pages(9, true, 1);
    EXPECT_EQ(spread(nineRTL.get(), 0), std::make_pair(int64_t(1), NF)) << "right to left page 1 is on the left";
    EXPECT_EQ(spread(nineRTL.get(), 4), std::make_pair(int64_t(9), int64_t(8)));
    Ref<FLPageThumbnailDirectory> ten = pages(10, true);
    // With an even count the last page has no partner: cell 5 holds page 10 alone, on the left.
    EXPECT_EQ(spread(ten.get(), 5), std::make_pair(int64_t(10), NF));
    EXPECT_EQ(ten->pageNumberForCellIndex(5), 10);

    struct Case { bool spreads; int64_t page, index; };
    // In spreads page 7 is in cell 3, the pair 6-7. Without them the index is the page less one,
    // and pages 0, 11 and the not-found value have no cell in a ten-page book.
    for (const Case& c : {Case{true, 7, 3}, Case{true, 1, 0}, Case{false, 0, NF}, Case{false, NF, NF}, Case{false, 10, 9},
                          Case{false, 11, NF}}) {
        Ref<FLPageThumbnailDirectory> d = pages(10, c.spreads);
        EXPECT_EQ(d->indexForPageNumber(c.page), c.index) << c.spreads << " page " << c.page;
    }
    Ref<FLPageThumbnailDirectory> none = pages(10, false);
    none->setPageCount(NF);
    EXPECT_EQ(none->pageCount(), 0) << "a not-found count is no pages";
}

TEST_F(FLThumbnailDirectoryTest, ColumnsAndCellWidthFollowTheViewAndTheDevice) {
    {
        Ref<FLPageThumbnailDirectory> phone = pages(30, false);
        show(phone.get(), {375, 667});
        EXPECT_EQ(phone->pNumColumnsForSize({375, 667}), 3);
        EXPECT_EQ(phone->pNumColumnsForSize({667, 375}), 4) << "landscape adds one";
    }
    PSDeviceModel tablet = PSDevice::currentDevice()->model();
    tablet.idiom = PSDeviceIdiomPad;
    // The tablet model holds while this object lives, which is why the phone checks stand in a
    // block before it.
    PSDeviceModelScope device(tablet);
    Ref<FLPageThumbnailDirectory> big = pages(30, false);
    show(big.get(), {1024, 1366});
    EXPECT_EQ(big->pNumColumnsForSize({1024, 1366}), 4) << "the largest tablets add one";
    Ref<FLPageThumbnailDirectory> regular = pages(30, false);
    show(regular.get(), {768, 1024});
    EXPECT_EQ(regular->pNumColumnsForSize({768, 1024}), 3);
    // 640 points remain for three columns, or 213.33 each, rounded down.
    EXPECT_EQ(regular->cellWidth(), 213) << "floor((768 - 64 - 2 x 32) / 3)";
    EXPECT_EQ(regular->imageSize(), GFSizeMake(239, 319)) << "the fixed size the reader's cache renders";
    EXPECT_EQ(FLThumbnailDirectory::defaultCellSize(), GFSizeMake(239, 319));
    Ref<FLPageThumbnailDirectory> wide = pages(30, false);
    wide->setCellAspectRatio(1.5);
    EXPECT_EQ(wide->pNumColumnsForSize({768, 1024}), 2) << "landscape pages";
}

TEST_F(FLThumbnailDirectoryTest, OnlyVisibleCellsAskForThumbnailsHoweverLongTheBook) {
    std::vector<size_t> asked;
    for (int64_t count : {int64_t(100), int64_t(100000)}) {
        Ref<FLPageThumbnailDirectory> d = pages(count, false);
        // The log is emptied before the view is shown, so it counts only what the first layout
        // asks for.
        reader->requests.clear();
        show(d.get());
        asked.push_back(reader->requests.size());
        ASSERT_GT(reader->requests.size(), 0u);
        // The bound is loose; the exact check is the comparison of both books after the loop. It
        // also means that page 90 lies below the visible rows.
        EXPECT_LT(reader->requests.size(), 60u) << count;
        // A late image for a page no cell shows asks nothing again.
        reader->requests.clear();
        d->setThumbnail_forPage(thumbtest::image({10, 10}).get(), 90);
        EXPECT_TRUE(reader->requests.empty());
        d->setThumbnail_forPage(thumbtest::image({10, 10}).get(), 2);
        // The image handed in is not what the cell takes: a match makes it ask the reader again,
        // once and for that page only.
        EXPECT_EQ(reader->requests, std::vector<int64_t>{2}) << "the visible cell of page 2 asks again";
        window->setRootViewController(nullptr);
    }
    EXPECT_EQ(asked[0], asked[1]) << "a long book costs what a short one does";
}

TEST_F(FLThumbnailDirectoryTest, RibbonsMarkBookmarkedPagesAndFollowTheirRemoval) {
    Ref<DXAnnotation> five = bookmark(5);
    Ref<FLPageThumbnailDirectory> d = pages(10, true);
    show(d.get());
    auto ribbon = [&](int64_t index) {
        // The cell is looked up on each call, since a reload may replace it. A cell that is not
        // visible also counts as having no ribbon.
        auto* cell = dynamic_cast<FLThumbnailDirectoryCell*>(d->gridView()->visibleCellForIndex(index));
        return cell && cell->hasRibbon();
    };
    EXPECT_TRUE(ribbon(2)) << "page 5 is in the spread of pages 4 and 5";
    EXPECT_FALSE(ribbon(1));
    book->deleteAnnotation(five.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !ribbon(2); }));
}

TEST_F(FLThumbnailDirectoryTest, TheBookmarkGridShowsOnlyBookmarkedPagesAndExplainsAnEmptyList) {
    // The pages() helper is not used here, so the reader's count is set by hand; at 0 it would
    // find no page for either bookmark.
    reader->pages = 10;
    Ref<DXAnnotation> one = bookmark(1);
    Ref<DXAnnotation> five = bookmark(5);
    Ref<FLBookmarkThumbnailDirectory> d = FLBookmarkThumbnailDirectory::make();
    d->setShowSpreads(true);
    show(d.get());
    ASSERT_EQ(d->bookmarks().size(), 2u);
    EXPECT_EQ(spread(d.get(), 0), std::make_pair(NF, int64_t(1))) << "page 1 alone";
    EXPECT_EQ(spread(d.get(), 1), std::make_pair(int64_t(4), int64_t(5)));
    // The index is the place in the bookmark list, not in the book: page 5 is the second bookmark.
    // Page 6 has none, so it has no cell.
    EXPECT_EQ(d->indexForLocation(FLLocation::makeWithOrdinal(5).get()), 1);
    EXPECT_EQ(d->indexForLocation(FLLocation::makeWithOrdinal(6).get()), NF);
    auto* cell = dynamic_cast<FLThumbnailDirectoryCell*>(d->gridView()->visibleCellForIndex(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->hasRibbon());
    EXPECT_EQ(d->noBookmarksView(), nullptr);

    // The bookmarks go one at a time, to see the list shrink to one entry first and the
    // explanation appear only when it is empty.
    book->deleteAnnotation(one.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return d->bookmarks().size() == 1; }));
    book->deleteAnnotation(five.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return d->noBookmarksView() != nullptr; }));
    EXPECT_EQ(d->noBookmarksView()->superview(), d->view());
    EXPECT_EQ(d->noBookmarksView()->titleLabel()->text(), "No Bookmarks");
}
