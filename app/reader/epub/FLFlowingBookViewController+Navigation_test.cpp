// The reader's moves through a real three-chapter book: jumps that wait for their document, chapter
// turns through the history and the gestures' smart ones, turns by page number and by page.
#include "FLEpubReaderTesting.h"

#include "FLEPubContentViewController.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"

namespace {

using epubreadertest::TPairedPagination;

class NavigationReaderTest : public epubreadertest::ReaderFixture {
protected:
    void TearDown() override {
        FLBookViewController::setPaginationControllerFactory(&FLFlowingBookViewController::newPaginationControllerByName);
        epubreadertest::ReaderFixture::TearDown();
    }
    int64_t ordinalAt(size_t index) { return reader->book()->linearDocuments()[index]->documentOrdinal(); }
    std::pair<int64_t, int64_t> place() {
        FLContentViewController* first = reader->firstContent();
        return first ? std::pair(first->ordinal(), first->pageOffset()) : std::pair(int64_t(-1), int64_t(-1));
    }
    void jumpTo(int64_t ordinal, int64_t offset) {
        reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(ordinal, offset).get(), false);
        waitForOrdinal(ordinal);
        ASSERT_EQ(place(), std::pair(ordinal, offset));
    }
    int64_t curls() { return reader->navigationController()->pageCurlManager()->numberOfQueuedCurls(); }
    // Curls run on the clock: it is let run until they have ended.
    void letCurlsEnd() {
        for (int i = 0; i < 100 && curls() != 0; ++i) OBTestPump::runFor(0.1);
        ASSERT_EQ(curls(), 0);
    }
};

TEST_F(NavigationReaderTest, SmartChapterTurnsUndoEachOtherUnlessAPageTurnsBetween) {
    epubreadertest::BookShape shape;
    shape.paragraphs = {120, 60, 3};
    show(writeBook("navigation-smart", shape).get(), {320, 480});
    jumpTo(0, 2);
    // Next chapter, then back: the page the reader started on.
    reader->smartTurnToNextChapter();
    waitForOrdinal(1);
    EXPECT_EQ(reader->turnChapterBehavior(), 1);
    reader->smartTurnToPreviousChapter();
    waitForOrdinal(0);
    EXPECT_EQ(place(), std::pair(int64_t(0), int64_t(2)));
    letCurlsEnd();

    // A page turned in between: back goes to the chapter's start, and next goes on to the next chapter.
    reader->smartTurnToNextChapter();
    waitForOrdinal(1);
    letCurlsEnd();
    ASSERT_TRUE(reader->turnPages_animated(1, false));
    EXPECT_EQ(reader->turnChapterBehavior(), 0) << "a paged turn ends the chapter turn";
    ASSERT_EQ(place(), std::pair(int64_t(1), int64_t(1)));
    // At the newest entry of the history the turns are not recorded again.
    EXPECT_FALSE(reader->_shouldRecordChapterTurn());
    const size_t entries = reader->navigationHistory()->allObjects().size();
    reader->smartTurnToPreviousChapter();
    EXPECT_EQ(place(), std::pair(int64_t(1), int64_t(0)));
    letCurlsEnd();
    reader->smartTurnToNextChapter();
    waitForOrdinal(ordinalAt(2));
    letCurlsEnd();
    reader->smartTurnToPreviousChapter();
    waitForOrdinal(1);
    EXPECT_EQ(place(), std::pair(int64_t(1), int64_t(0)));
    EXPECT_EQ(reader->navigationHistory()->allObjects().size(), entries);
}

TEST_F(NavigationReaderTest, JumpsToADocumentOrARangeWaitOnlyWhenTheyMust) {
    show(writeBook("navigation-jumps", "").get(), {320, 480});
    ASSERT_FALSE(reader->_existingContentForOrdinal(1) && reader->_existingContentForOrdinal(1)->isContentLoaded());
    // An animated jump to a place in a document still loading shows nothing at once, then the place.
    Ref<FLAnchorPathLocation> anchor = FLAnchorPathLocation::makeWithPath("ch2.xhtml#p1");
    anchor->setOrdinal(1);
    reader->jumpToLocation_animated(anchor.get(), true);
    EXPECT_EQ(place().first, 0);
    EXPECT_EQ(reader->pendingContentLoads().size(), 1u);
    waitForOrdinal(1);
    EXPECT_TRUE(reader->pendingContentLoads().empty());
    letCurlsEnd();
    // A bare document goes to its first page at once, without waiting.
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(ordinalAt(2)).get(), true);
    EXPECT_EQ(place(), std::pair(ordinalAt(2), int64_t(0)));
    EXPECT_TRUE(reader->pendingContentLoads().empty());
    // Not animated, the reader's location is the place jumped to.
    Ref<FLLocation> page = FLPageLocation::makeWithOrdinal_andOffset(0, 3);
    reader->jumpToLocation_animated(page.get(), false);
    waitForOrdinal(0);
    EXPECT_EQ(reader->location(), page.get());
    EXPECT_EQ(place(), std::pair(int64_t(0), int64_t(3)));
}

TEST_F(NavigationReaderTest, QueuedTapsNeverOutnumberThePagesLeft) {
    Ref<TPairedPagination> pagination = TPairedPagination::make();
    FLFlowingBookViewController::initialize();
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    show(writeBook("navigation-queue", "").get(), {320, 480});
    const int64_t last = content()->totalPages() - 1;
    pagination->counts = {last + 1, 1, 1};
    ASSERT_GT(last, 6);
    // Five pages of the first chapter and the two one-page chapters are left.
    jumpTo(0, last - 5);
    int64_t accepted = 0;
    for (int i = 0; i < 10; ++i) accepted += reader->turnPages_animated(1, true) ? 1 : 0;
    EXPECT_EQ(curls(), 4);
    EXPECT_EQ(accepted, 7);
    EXPECT_EQ(reader->queuedForwardTaps(), 3);
    letCurlsEnd();
    EXPECT_EQ(reader->queuedForwardTaps(), 0);
    EXPECT_EQ(place(), std::pair(ordinalAt(2), int64_t(0)));
    // Back the other way: a forward tap is not queued behind backward ones.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(reader->turnPages_animated(-1, true));
    EXPECT_EQ(reader->queuedForwardTaps(), -1);
    EXPECT_FALSE(reader->turnPages_animated(1, true));
    letCurlsEnd();
}

TEST_F(NavigationReaderTest, PageNumbersOutsideTheBookAndRecordsOfJumpsCarryTheirPages) {
    Ref<TPairedPagination> pagination = TPairedPagination::make();
    FLFlowingBookViewController::initialize();
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    show(writeBook("navigation-numbers", "").get(), {320, 480});
    const int64_t n0 = content()->totalPages();
    pagination->counts = {n0, 1, 1};
    reader->setPageCount(n0 + 2);
    jumpTo(0, 2);
    for (int64_t outside : {int64_t(0), int64_t(-3), n0 + 3, int64_t(FLFlowingBookViewController::NotFound)}) {
        reader->turnToPageNumber_animated(outside, false);
        EXPECT_EQ(place(), std::pair(int64_t(0), int64_t(2))) << outside;
    }
    // The place left goes into the history with its page number.
    FLNavigationHistory* history = reader->navigationHistory();
    const size_t before = history->allObjects().size();
    reader->recordJumpLocation(FLPageLocation::makeWithOrdinal_andOffset(0, 2).get());
    ASSERT_EQ(history->allObjects().size(), before + 1);
    EXPECT_EQ(history->allObjects().back()->pageForLookupKey("paired"), 3);
}

TEST_F(NavigationReaderTest, SpreadsTurnByTwoAndAPairAlreadyShownDoesNotCurl) {
    onTabletInLandscape();
    show(writeBook("navigation-spreads", "").get(), {1024, 768});
    ASSERT_TRUE(reader->turnPages_animated(1, false));
    ASSERT_EQ(place(), std::pair(int64_t(0), int64_t(1)));
    ASSERT_TRUE(reader->turnPages_animated(1, false));
    EXPECT_EQ(place(), std::pair(int64_t(0), int64_t(3))) << "one chapter shows both pages: forward by two";
    ASSERT_TRUE(reader->turnPages_animated(-1, false));
    EXPECT_EQ(place(), std::pair(int64_t(0), int64_t(1))) << "and back by two";

    // A chapter's last page on the left beside the next document: turning there again changes nothing.
    const int64_t last = content()->totalPages() - 1;
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, last).get(), false);
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return reader->secondaryContentController() && reader->secondaryContentController()->isContentLoaded();
    }));
    if (reader->primaryContentController() == content() && content()->pageOffset() == last) {
        reader->_turnToContent_location_pageOffset_waitForContentLoad_animated(content(), nullptr, last, false, true);
        EXPECT_EQ(curls(), 0);
    }
}

}  // namespace

namespace {

// The place read in pages is a text position; a scroll layout lands on it, not on the chapter's top.
TEST_F(NavigationReaderTest, AScrollLayoutLandsOnATextPlaceSavedInPages) {
    show(writeBook("navigation-scroll-place", "").get(), {320, 480});
    jumpTo(0, 6);
    Ref<FLLocation> saved = reader->currentLocation();
    ASSERT_NE(saved, nullptr);
    reader->setLayout(FLFlowingBookViewController::LayoutVerticalScroll);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return content() && content()->isContentLoaded(); }));
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content());
    ASSERT_NE(chapter, nullptr);
    EXPECT_FALSE(GFRectIsNull(chapter->contentRectForLocation(saved.get()))) << "the place has a rect in the scroll layout";
    EXPECT_TRUE(OBTestPump::runUntil([&] { return chapter->isLocationVisible(saved.get()); })) << "at " << chapter->pageOffset();
    EXPECT_GE(chapter->pageOffset(), 4);

    // And a jump to it from the chapter's top lands there too.
    reader->jumpToLocation_animated(FLPageLocation::makeWithOrdinal_andOffset(0, 0).get(), false);
    ASSERT_EQ(chapter->pageOffset(), 0);
    reader->jumpToLocation_animated(saved.get(), false);
    EXPECT_TRUE(chapter->isLocationVisible(saved.get())) << "at " << chapter->pageOffset();
}

TEST_F(NavigationReaderTest, AnAnimatedTurnRepaintsThePagesAndTheirChromeInTheTheme) {
    show(writeBook("navigation-repaint", "").get(), {320, 480});
    jumpTo(0, 1);
    VXTheme* theme = reader->theme();
    ASSERT_NE(theme, nullptr);
    UXView* container = reader->navigationController()->pageContainer();
    ASSERT_NE(container, nullptr);
    container->setBackgroundColor(UXColor::redColor());
    reader->pageCountLabel()->setTextColor(UXColor::redColor());
    ASSERT_TRUE(reader->turnPages_animated(1, true));
    letCurlsEnd();
    EXPECT_TRUE(container->backgroundColor()->isEqual(theme->contentBackgroundColor().get()));
    EXPECT_FALSE(reader->pageCountLabel()->textColor()->isEqual(UXColor::redColor().get()));
}

}  // namespace
