// The reader's content bookkeeping on a real three-chapter book: what loads ahead, what is let go, and
// the turns that wait for a document.
#include "FLEpubReaderTesting.h"

#include "FLEPubContentViewController.h"

#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "platform/core/OBError.h"

namespace {

// The helpers take a chapter's index in the linear order and turn it into the ordinal the reader
// works with. They need a book on show, because they go through the reader's current book.
class ContentLoadingTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        // The factory is static and outlives a test. Without this reset, the counts set up by the
        // spread test would carry over into the tests after it.
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    std::pair<uint64_t, uint64_t> pages() {
        const OBRange range = reader->currentPages();
        return {range.location, range.length};
    }
    int64_t ordinalAt(size_t index) { return reader->book()->linearDocuments()[index]->documentOrdinal(); }
    bool cached(size_t index) { return reader->_existingContentForOrdinal(ordinalAt(index)) != nullptr; }
    // False covers both a chapter without a controller and one whose controller is still loading.
    bool loaded(size_t index) {
        FLContentViewController* content = reader->_existingContentForOrdinal(ordinalAt(index));
        return content && content->isContentLoaded();
    }
    // Loads a chapter off screen, so it is counted.
    void load(size_t index) {
        Ref<FLContentViewController> content = reader->contentViewControllerForOrdinal(ordinalAt(index));
        // The frame is copied from the page on screen because the page count depends on the size
        // at layout. Something must therefore be shown before this helper is called.
        content->view()->setFrame(reader->firstContent()->view()->frame());
        reader->preloadContentController_highPriority(content.get(), true);
        // A failed assertion here leaves the helper, not the test that called it.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return content->isContentLoaded(); }));
    }
    // Builds the record shape that runPendingContentLoads() reads, with the secondary slot left
    // out as for a single page.
    static OBValue record(FLContentViewController* content, int64_t offset) {
        return OBValue(OBDictionary{{"primary", OBValue(OBDictionary{{"content", OBValue(Ref<OBObject>(content))},
                                                                     {"offset", OBValue(offset)}})}});
    }
};

TEST_F(ContentLoadingTest, ShortChaptersAheadLoadAndALongChapterKeepsOnlyItsNeighbour) {
    // Each short chapter is one page: two pages ahead reach the third document once the second is
    // counted (one not yet counted takes every step itself).
    epubreadertest::BookShape shortBook;
    // Chapters this short fit on one page each, so a walk of two pages can cross two chapter
    // boundaries.
    shortBook.paragraphs = {2, 2, 3};
    Ref<DXBookInfo> book = writeBook("short-chapters", shortBook);
    ASSERT_TRUE(book);
    show(book.get());
    ASSERT_EQ(content()->ordinal(), ordinalAt(0));
    EXPECT_EQ(reader->numberOfVisiblePages(), 1);
    const FLFlowingBookViewController::IndexRange range = reader->preloadRange();
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.start, 0);
    // The first step enters the second chapter. The second step stays there because that chapter
    // has no page count yet, so the range ends at 1 instead of 2.
    EXPECT_EQ(range.end, 1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded(1); }));
    // Loading the second chapter doesn't by itself widen the range; the third gets a controller at
    // the next preload pass.
    EXPECT_FALSE(cached(2));
    // A content change reaches further now that the second is counted.
    reader->_preloadContentIfNecessary();
    // With the second chapter counted as one page, the second step leaves it and reaches index 2.
    EXPECT_EQ(reader->preloadRange().end, 2);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return loaded(2); }));
}

TEST_F(ContentLoadingTest, FarDocumentsAreLetGoButNeverTheOneOnScreen) {
    Ref<DXBookInfo> book = writeBook("far-chapters", "");
    ASSERT_TRUE(book);
    // The small page size breaks the first chapter into many pages, so two steps ahead don't leave
    // it.
    show(book.get(), {320, 480});
    // The first chapter has many pages: the range is its own document.
    const FLFlowingBookViewController::IndexRange range = reader->preloadRange();
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 0);
    // Asking for a controller is enough to put it in the cache; neither chapter needs to load for
    // this test.
    reader->contentViewControllerForOrdinal(ordinalAt(1));
    reader->contentViewControllerForOrdinal(ordinalAt(2));
    // The range is 0 to 0 and one index beyond it is kept, so chapter 1 survives and chapter 2
    // goes.
    reader->_preloadContentIfNecessary();
    EXPECT_TRUE(cached(1)) << "one document beyond the range stays";
    EXPECT_FALSE(cached(2));
    reader->_clearExistingContentForOrdinal(ordinalAt(0));
    EXPECT_TRUE(cached(0)) << "the page on screen stays";
    // The delegate still being set shows that the call returned before any step of the letting go
    // had begun.
    EXPECT_TRUE(reader->firstContent()->delegate());
}

TEST_F(ContentLoadingTest, AFailedLoadDropsOneWaitingTurnAndAReadyOneTurns) {
    Ref<DXBookInfo> book = writeBook("waiting-turns", "");
    ASSERT_TRUE(book);
    show(book.get(), {320, 480});
    Ref<FLContentViewController> third = reader->contentViewControllerForOrdinal(ordinalAt(2));
    // The two records differ in their offset alone, which later tells which of them was dropped.
    reader->_addPendingContentLoad(record(third.get(), 0));
    reader->_addPendingContentLoad(record(third.get(), 1));
    reader->contentViewFailedToLoad_error(third.get(), OBError::make("FLTest", 1).get());
    ASSERT_EQ(reader->pendingContentLoads().size(), 1u);
    // The record with offset 0 was added first and went with the failure; the one with offset 1 is
    // left.
    EXPECT_EQ(reader->pendingContentLoads().front()["primary"]["offset"].longLongValue(), 1);
    // The list is emptied by hand so that the second half of the test starts with no turn waiting.
    reader->_removePendingContentLoad(reader->pendingContentLoads().front());
    EXPECT_TRUE(reader->pendingContentLoads().empty());

    // A turn waiting for the second chapter happens once it has loaded.
    Ref<FLContentViewController> second = reader->contentViewControllerForOrdinal(ordinalAt(1));
    reader->_addPendingContentLoad(record(second.get(), 0));
    reader->preloadContentController_highPriority(second.get(), true);
    // No turn is asked for directly: the second chapter can come on screen here through the
    // waiting record, once its load is done.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->firstContent() == second.get(); }));
    EXPECT_TRUE(reader->pendingContentLoads().empty());
}

TEST_F(ContentLoadingTest, PositionsMoveAcrossDocumentsDroppingOvershoot) {
    epubreadertest::BookShape shape;
    shape.sample = true;
    Ref<DXBookInfo> book = writeBook("position-moves", shape);
    ASSERT_TRUE(book);
    show(book.get(), {320, 524});
    // Loading the second chapter gives it a page count, while the third stays uncounted. The cases
    // below need both kinds.
    load(1);
    const int64_t first = ordinalAt(0), second = ordinalAt(1), third = ordinalAt(2);
    const int64_t pages = reader->pageCountOfOrdinal(first);
    // More than five pages are needed so that five steps back from the second chapter end inside
    // the first.
    ASSERT_GT(pages, 5);
    ASSERT_EQ(reader->pageCountOfOrdinal(second), 1);
    ASSERT_LT(reader->pageCountOfOrdinal(third), 1) << "the third is not counted yet";
    const int64_t upsell = reader->upsellOrdinal();
    constexpr int64_t none = FLFlowingBookViewController::NotFound;
    // With eight pages in the first chapter, five steps back from the second chapter's only page
    // pass offsets 7, 6, 5 and 4 and end at 3. Three steps forward from offset 6 have room for
    // two, 7 and then the second chapter, and the third is dropped. A move of zero counts as
    // failed.
    struct Case {
        int64_t delta, ordinal, offset, wantOrdinal, wantOffset;  // want none: the move fails
    } cases[] = {
        {1, first, pages - 1, second, 0},
        {3, first, pages - 2, second, 0},
        {-1, first, 0, none, none},
        {0, second, 0, none, none},
        {-5, second, 0, first, pages - 5},
        {-(pages + 10), second, 0, first, 0},
        {1, third, 0, third, 1},          // not counted: moves within itself
        {-1, third, 0, second, 0},
        {-3, third, 0, first, pages - 2},
    };
    for (const Case& c : cases) {
        // The call writes its result into these variables, so each case works on copies and can
        // still be compared with its starting values.
        int64_t ordinal = c.ordinal, offset = c.offset;
        const bool moved = reader->calculateOffset_fromOrdinal_andPageOffset(c.delta, &ordinal, &offset);
        SCOPED_TRACE(std::to_string(c.delta) + " from " + std::to_string(c.ordinal) + "," + std::to_string(c.offset));
        ASSERT_EQ(moved, c.wantOrdinal != none);
        if (!moved) {
            // A failed move must leave both values untouched, since callers go on using them.
            EXPECT_EQ(ordinal, c.ordinal);
            EXPECT_EQ(offset, c.offset);
            continue;
        }
        EXPECT_EQ(ordinal, c.wantOrdinal);
        EXPECT_EQ(offset, c.wantOffset);
    }
    if (reader->wantsUpsellPage()) {
        load(2);
        // The third chapter has to be counted first, or its last page would be unknown and a step
        // forward would stay inside it.
        int64_t ordinal = third, offset = reader->pageCountOfOrdinal(third) - 1;
        ASSERT_TRUE(reader->calculateOffset_fromOrdinal_andPageOffset(1, &ordinal, &offset));
        EXPECT_EQ(ordinal, upsell);
        EXPECT_EQ(offset, 0);
        // The end page is the last stop, so another step forward fails.
        EXPECT_FALSE(reader->calculateOffset_fromOrdinal_andPageOffset(1, &ordinal, &offset));
    } else {
        ADD_FAILURE() << "a sample wants its end page";
    }
}

TEST_F(ContentLoadingTest, SpreadsNumberTheirPagesWithTheFirstAndAnEvenLastAlone) {
    Ref<epubreadertest::TPairedPagination> pagination = epubreadertest::TPairedPagination::make();
    FLFlowingBookViewController::initialize();
    // The lambda holds its own reference, and whichever book asks gets the same object. Changing
    // its counts below therefore reaches the reader already on show.
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    onTabletInLandscape();
    constexpr uint64_t none = OBNotFound;
    // The same numbers are expected in both reading directions, although right to left the offset
    // names the other page of the spread.
    for (const std::string direction : {"", "rtl"}) {
        SCOPED_TRACE(direction);
        pagination->counts.clear();
        show(writeBook("visible-pages" + direction, direction).get(), {1024, 768});
        // The first chapter's count comes from the real layout; the other two are set to one page
        // each, which makes the total n0 + 2.
        const int64_t n0 = content()->totalPages();
        ASSERT_GT(n0, 3);
        pagination->counts = {n0, 1, 1};
        reader->setPageCount(FLFlowingBookViewController::NotFound);
        EXPECT_EQ(pages(), std::pair(none, uint64_t(0))) << "while pagination runs";
        reader->setPageCount(n0 + 2);
        // The first page stands alone, so a single turn leads to the spread of pages 2 and 3.
        EXPECT_EQ(pages(), std::pair(uint64_t(1), uint64_t(1)));
        ASSERT_TRUE(reader->turnPages_animated(1, false));
        EXPECT_EQ(pages(), std::pair(uint64_t(2), uint64_t(2))) << "one chapter shows both pages";
        // The last spread: with nine pages the eighth and ninth, with ten the tenth alone.
        for (int64_t first : {int64_t(7), int64_t(8)}) {
            // Seven pages and two single ones make nine, an odd total that ends in the spread 8-9.
            // Eight make ten, and the last page stands alone.
            pagination->counts = {first, 1, 1};
            reader->setPageCount(first + 2);
            reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(2, 0).get(), false);
            // The last page's document loads after the jump, and the page numbers are read once it
            // is there.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->lastContent() && reader->lastContent()->isContentLoaded(); }));
            EXPECT_EQ(pages(), first == 7 ? std::pair(uint64_t(8), uint64_t(2)) : std::pair(uint64_t(10), uint64_t(1)));
        }
        // The reader is taken off the window before the next direction shows its own book.
        window->setRootViewController(nullptr);
    }
}

TEST_F(ContentLoadingTest, TheContentShownAnswersForTheLocationAndItsVisibility) {
    Ref<DXBookInfo> book = writeBook("visible-places", "");
    ASSERT_TRUE(book);
    show(book.get(), {320, 480});
    // The chapter is on screen, yet without a total for the whole book no page number is given.
    EXPECT_EQ(pages(), std::pair(uint64_t(OBNotFound), uint64_t(0))) << "no page count yet";
    Ref<FLLocation> here = reader->currentLocation();
    ASSERT_TRUE(here);
    EXPECT_EQ(here->ordinal(), ordinalAt(0));
    EXPECT_TRUE(reader->isLocationVisible(here.get()));
    EXPECT_TRUE(reader->isLocationVisible(FLPageLocation::makeWithOrdinal_andOffset(ordinalAt(0), 0).get()));
    // The chapter matches but its page doesn't, so the answer rests on the page and not on the
    // document alone.
    EXPECT_FALSE(reader->isLocationVisible(FLPageLocation::makeWithOrdinal_andOffset(ordinalAt(0), 3).get()))
        << "a later page of the chapter shown is not on screen";
    EXPECT_FALSE(reader->isLocationVisible(FLLocation::makeWithOrdinal(ordinalAt(1)).get()));
    EXPECT_FALSE(reader->isLocationVisible(nullptr));
    // One turn forward stays inside the long first chapter, so the same document must now deny the
    // location it gave before.
    reader->nextPageKeyCommand(nullptr);
    ASSERT_EQ(content()->pageOffset(), 1);
    EXPECT_FALSE(reader->isLocationVisible(here.get())) << "the first page's text is behind";
    EXPECT_FALSE(reader->currentLocation()->isEqual(here.get()));
    // The question is sent by selector, so it passes through the runtime's dispatch instead of a
    // direct C++ call.
    EXPECT_FALSE(obSend<bool>(reader.get(), OB_SEL("hasTextSelected")));
}

}  // namespace
