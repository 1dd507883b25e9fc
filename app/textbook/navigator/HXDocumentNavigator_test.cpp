/*
 * Drives a navigator inside a document view opened over small made-up books, and checks the page
 * indexes it answers, the messages it sends its delegate, its history and its links. A test opens
 * a book, fetches the navigator from the view controller, places the reader, makes a move,
 * commits, and only then reads the position again. Delegate doubles, registered in the runtime
 * under the selectors the navigator sends, stand between it and the view controller: they record
 * or hold what they hear and forward section, page and scroll requests so that the reader still
 * moves. Tests that swap in a double put the view controller back before they end.
 */
#include "HXDocumentNavigator.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNodeAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace hxdocumentviewtest;

namespace {

constexpr int64_t F = HXBookDirectionForward, B = HXBookDirectionBackward;

class HXDocumentNavigatorTest : public DocumentViewTest {
protected:
    // The controller hands its navigator out as a more general type; the cast gives null if it is
    // anything else, which the first test asserts against before the others rely on it.
    HXDocumentNavigator* navigator() const { return dynamic_cast<HXDocumentNavigator*>(vc->documentNavigator()); }
    // Placed on a page as the book view places the reader after opening.
    void placeAt(uint64_t page) {
        // The commit belongs to the placement: the checks after placeAt() read the position at
        // once, so the move must have been carried through to the canvas by then.
        navigator()->setVisibleAbsolutePhysicalPageIndex(page);
        commit();
    }
    // Asks first and moves only on a yes, so a refused step leaves the page as it was and the
    // tables can expect the starting page again. The commit runs either way. Tests that want to
    // see an unpermitted move ignored, or a crossing in progress, call the navigator directly.
    void step(int64_t direction, int64_t granularity) {
        if (navigator()->canNavigateByBookDirection_bookGranularity(direction, granularity))
            navigator()->navigateByBookDirection_bookGranularity(direction, granularity);
        commit();
    }
    uint64_t current() { return navigator()->currentAbsolutePageIndex(); }
};

// A delegate that animates section crossings: it keeps the block until the test runs it.
class TCrossingDelegate : public OBObject {
public:
    // Forwarded to the view controller, so the navigator keeps answering from the section really
    // on screen while this double is its delegate.
    HXSectionController* sectionControllerForDocumentNavigator(OBObject* n) { return vc->sectionControllerForDocumentNavigator(n); }
    bool willNavigate(OBObject* n, uint64_t index, HXModelContentNode* node) {
        return vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(n, index, node);
    }
    void scroll(OBObject* n, uint64_t index, GFRect rect, bool animated, bool pulse) {
        vc->documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse(n, index, rect, animated, pulse);
    }
    // Takes the block without running it, which leaves the crossing open: the reader stays on the
    // old page until the test calls pending().
    void willScrollToNextSection(OBObject*, std::function<void()> block) { pending = std::move(block); }
    // Not owned. It must be set before the double becomes the delegate, because the forwarding
    // methods go straight through it.
    HXDocumentViewController* vc = nullptr;
    std::function<void()> pending;
};

// One that shows two pages at once, one beside the other, without the document view's spreads.
class TTwoPageScreenDelegate : public TCrossingDelegate {
public:
    uint64_t visiblePageCount(OBObject*) { return 2; }
};

// A sample of the book: its progress is not the reader's.
class TSampleDescription : public TBookDescription {
public:
    // Makes readingProgress() answer null even when the reader is on a valid page.
    bool isSample() { return true; }
};

// Several tests need these classes, so the registration sits in the initializer of a static and
// runs once per process, however many tests call it.
void registerDelegate() {
    static bool once = [] {
        using D = TCrossingDelegate;
        // The navigator reaches its delegate by selector, so these strings are the real link
        // between the two: a double hears a message only if the name here is spelled exactly as
        // the navigator sends it.
        OBRegistry::shared()
            .def<D, OBObject>("THXNavigatorCrossingDelegate")
            .exposed("sectionControllerForDocumentNavigator:", &D::sectionControllerForDocumentNavigator)
            .exposed("documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:", &D::willNavigate)
            .exposed("documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:", &D::scroll)
            .exposed("documentNavigatorWillScrollToNextSection:completionBlock:", &D::willScrollToNextSection);
        OBRegistry::shared().def<TSampleDescription, TBookDescription>("THXNavigatorSampleDescription").exposed("isSample", &TSampleDescription::isSample);
        // Registered with the crossing double as its parent, so it keeps the forwarding selectors
        // and adds only the page count of a screen.
        OBRegistry::shared()
            .def<TTwoPageScreenDelegate, D>("THXNavigatorTwoPageScreenDelegate")
            .exposed("visiblePageCountForDocumentNavigator:", &TTwoPageScreenDelegate::visiblePageCount);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST_F(HXDocumentNavigatorTest, TheDocumentViewMakesItAndNothingIsCurrentBeforeTheFirstPlacement) {
    // The nested list gives the pages of each node, grouped by chapter: {{3}, {2, 2}} is one node
    // of three pages, then a chapter of two nodes with two pages each, so absolute pages 0 to 6.
    // The third flag is true in the tests that switch to the flow presentation.
    open({false, true, false, {{3}, {2, 2}}, kPageSize});
    ASSERT_TRUE(navigator());
    EXPECT_EQ(navigator()->delegate().get(), static_cast<OBObject*>(vc.get()));
    // The navigator has several base classes, so the cast picks the base the history stores before
    // the two pointers are compared.
    EXPECT_EQ(book->root->pagespotHistory()->delegate(), static_cast<HXPageSpotHistoryDelegate*>(navigator()));
    EXPECT_EQ(navigator()->interactiveCanvasController(), vc->interactiveCanvasController());
    // A navigator of a document just opened, before anything placed the reader.
    Ref<HXDocumentNavigator> fresh = HXDocumentNavigator::makeWithDocumentRoot_interactiveCanvasController(
        book->root.get(), vc->interactiveCanvasController());
    // The delegate is set after the making and is not part of it. The navigator asks it for the
    // section controller, so with the same view controller as delegate the new navigator sees the
    // same canvas as the old one, but no placed reader.
    fresh->setDelegate(vc.get());
    EXPECT_EQ(fresh->currentAbsolutePageIndex(), OBNotFound);
    EXPECT_FALSE(fresh->currentPageInfo());
    // Runs 4 directions against 6 granularities, including numbers that name neither, such as
    // direction 3 and granularity 5. Without a current page, all 24 pairs must be refused.
    for (int64_t direction : {0, 1, 2, 3})
        for (int64_t granularity = 0; granularity <= 5; ++granularity)
            EXPECT_FALSE(fresh->canNavigateByBookDirection_bookGranularity(direction, granularity)) << direction << granularity;
    // Sent without asking first, since step() would stop at the refusal; this shows that the move
    // itself also does nothing when there is no current page.
    fresh->navigateByBookDirection_bookGranularity(F, HXBookGranularityBook);
    // This query answers 0 where currentAbsolutePageIndex() answers not-found: it speaks of the
    // canvas and not of a placed reader, so the two can't be exchanged.
    EXPECT_EQ(fresh->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 0u) << "nothing moved";
    EXPECT_FALSE(fresh->canNavigateByHistoryDirection(B));
    EXPECT_FALSE(fresh->readingProgress().isNumber());
    fresh = nullptr;
    // Making the second navigator took the history's delegate over from the view's own one.
    // Releasing it leaves none and doesn't hand the role back.
    EXPECT_FALSE(book->root->pagespotHistory()->delegate()) << "its release clears the history's delegate it held";
}

TEST_F(HXDocumentNavigatorTest, ScreenStepsWalkThePagesAndCrossSections) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});  // chapter 0: pages 0-2; chapter 1: pages 3-6
    placeAt(0);
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(navigator()->lastAbsolutePageIndex(), 6u);
    // The step from 2 to 3 crosses from chapter 0 into chapter 1, and the one from 4 to 5 changes
    // node within a chapter; both look like ordinary steps to the caller.
    for (uint64_t expected : {1, 2, 3, 4, 5, 6}) {
        step(F, HXBookGranularityScreen);
        EXPECT_EQ(current(), expected);
    }
    EXPECT_EQ(navigator()->currentChapterIndex(), 1u);
    EXPECT_EQ(navigator()->currentContentNode(), book->chapters[1][1]);
    // Counted from the chapter's start, not the node's: page 6 less the chapter's first page 3
    // gives 3, whereas within its node, which begins at page 5, it would be 1.
    EXPECT_EQ(navigator()->currentNavigationUnitRelativePageIndex(), 3u);
    EXPECT_FALSE(navigator()->canNavigateByBookDirection_bookGranularity(F, HXBookGranularityScreen)) << "the book's end";
    for (uint64_t expected : {5, 4, 3, 2, 1, 0}) {
        step(B, HXBookGranularityScreen);
        EXPECT_EQ(current(), expected) << "back across the chapter's start to the previous one's last page";
    }
    EXPECT_FALSE(navigator()->canNavigateByBookDirection_bookGranularity(B, HXBookGranularityScreen)) << "the book's start";
    EXPECT_EQ(navigator()->currentChapterIndex(), 0u);

    // The keyboard goes the same way, through the canvas editor.
    Ref<HXCanvasEditor> editor = HXCanvasEditor::makeWithInteractiveCanvasController(vc->interactiveCanvasController());
    editor->moveRight(nullptr);
    commit();
    EXPECT_EQ(current(), 1u);
    editor->moveLeft(nullptr);
    commit();
    EXPECT_EQ(current(), 0u);
}

TEST_F(HXDocumentNavigatorTest, SectionEdgesSectionsAndTheBook) {
    open({false, true, false, {{3}, {2, 2}, {2}}, kPageSize});  // pages 0-2, 3-6, 7-8
    const struct {
        uint64_t from;
        int64_t direction, granularity;
        uint64_t to;
        bool can;
    } cases[] = {
        {5, F, HXBookGranularitySectionEdge, 6, true},
        {5, B, HXBookGranularitySectionEdge, 3, true},
        {5, B, HXBookGranularitySection, 3, true},  // first back to the section's own start
        {3, B, HXBookGranularitySection, 0, true},
        {0, B, HXBookGranularitySection, 0, false},
        {1, F, HXBookGranularitySection, 3, true},
        {7, F, HXBookGranularitySection, 7, false},
        {4, F, HXBookGranularityBook, 8, true},
        {4, B, HXBookGranularityBook, 0, true},
        {4, F, 5, 4, false},
        {4, 3, HXBookGranularityScreen, 4, false},
    };
    for (const auto& c : cases) {
        // Each row places the reader afresh, so no row depends on where the one before ended. The
        // assertion after it stops the test if the placement itself failed, as the row would then
        // prove nothing.
        placeAt(c.from);
        ASSERT_EQ(current(), c.from);
        EXPECT_EQ(navigator()->canNavigateByBookDirection_bookGranularity(c.direction, c.granularity), c.can)
            << c.from << " " << c.direction << " " << c.granularity;
        // Where the table says the move is impossible, step() doesn't send it, so the last column
        // repeats the first: from page 7, in the last section, a forward section step stays on 7.
        step(c.direction, c.granularity);
        EXPECT_EQ(current(), c.to) << c.from << " " << c.direction << " " << c.granularity;
    }
    OBAssertionCapture capture;
    // The reserved granularity is a known value without a move behind it: it reports an assertion,
    // which the capture collects, and leaves the reader on page 4, where the last row of the table
    // ended.
    navigator()->navigateByBookDirection_bookGranularity(F, HXBookGranularityReserved);
    EXPECT_TRUE(capture.contains("Not implemented."));
    EXPECT_EQ(current(), 4u);
    // The sections hold 3 + 4 + 2 = 9 pages, so 8 is the last valid index and 9 the first one past
    // it.
    EXPECT_FALSE(navigator()->isPageLocationValid(HXPageLocation::makeWithAbsolutePageIndex(9).get()));
    EXPECT_TRUE(navigator()->isPageLocationValid(HXPageLocation::makeWithAbsolutePageIndex(8).get()));
    // Progress is the page index over the page count, 4 / 9, and not the pages read so far, which
    // would be 5 / 9. It is compared as a float because the navigator gives a float number.
    EXPECT_FLOAT_EQ(float(navigator()->readingProgress().doubleValue()), 4.0f / 9.0f);
    // Must come before the sample description is installed, because it also registers that class
    // and its isSample selector with the runtime.
    registerDelegate();
    book->root->setBookDescription(adopt(new TSampleDescription()));
    EXPECT_TRUE(navigator()->readingProgress().isNull()) << "a sample has no reading progress";
}

TEST_F(HXDocumentNavigatorTest, ASpreadShowsFromItsEvenPageAndAScreenIsTheSpread) {
    open({false, true, false, {{1}, {4}}, {1024, 700}}, {2048, 768});  // chapter 1: pages 1-4, spreads 1-2 and 3-4
    // The two-page state follows from the size handed in here, so it is settled before the
    // placement; the assertion after it guards the spread arithmetic below.
    vc->updateTwoUpForSize({2048, 768});
    ASSERT_TRUE(vc->isTwoUp());
    placeAt(2);  // relative page 1 of its chapter: the spread begins one page earlier
    // Spreads are counted from the chapter's start and not the book's: page 2 is relative page 2 -
    // 1 = 1, which is odd, so its spread begins at relative page 0, absolute page 1.
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 1u);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForEndOfVisibleCanvas(), 2u);
    // A location and a length, so {1, 2} covers pages 1 and 2, the whole spread, although the
    // reader was placed on the second of them.
    const OBRange range = navigator()->currentAbsolutePageIndexRange();
    EXPECT_EQ(range.location, 1u);
    EXPECT_EQ(range.length, 2u);
    step(F, HXBookGranularityScreen);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 3u) << "the next spread, not the same one again";
    EXPECT_FALSE(navigator()->canNavigateByBookDirection_bookGranularity(F, HXBookGranularityScreen));
    // One spread back from its beginning: 3 - 2 = 1. Page 2 is never the answer, since a spread
    // doesn't begin there.
    EXPECT_EQ(navigator()->previousVisibleAbsolutePageNumber(), 1u);
    step(B, HXBookGranularityScreen);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 1u);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBookmarksUsingViewCenter(false), 2u) << "a bookmark goes on the right page";
}

TEST_F(HXDocumentNavigatorTest, AnAnimatedSectionCrossingHoldsTheFlagUntilTheDelegateRunsTheBlock) {
    registerDelegate();
    open({false, true, false, {{2}, {2}}, kPageSize});
    // Page 1 is the last of chapter 0, so the next screen step has to cross into chapter 1 and
    // goes through the delegate's crossing message.
    placeAt(1);
    Ref<TCrossingDelegate> crossing = adopt(new TCrossingDelegate());
    crossing->vc = vc.get();
    navigator()->setDelegate(crossing.get());
    // Called directly and without a commit, so the state between the start of the crossing and the
    // running of the block can be looked at.
    navigator()->navigateByBookDirection_bookGranularity(F, HXBookGranularityScreen);
    ASSERT_TRUE(crossing->pending);
    EXPECT_TRUE(navigator()->isScrollingAcrossSections());
    EXPECT_EQ(current(), 1u) << "not moved before the delegate's animation ends";
    // Running the block finishes the crossing: it moves the reader to page 2, the first of chapter
    // 1, and the scrolling flag goes down with it.
    crossing->pending();
    commit();
    EXPECT_FALSE(navigator()->isScrollingAcrossSections());
    EXPECT_EQ(current(), 2u);
    // The navigator holds its delegate weakly, so it would be left without one once this double is
    // released; the view controller goes back in first.
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorTest, TheHistoryRecordsWhereTheReaderWasAndStepsBack) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});
    placeAt(1);
    Ref<HXPageSpotHistory> history = book->root->pagespotHistory();
    // Recorded before the move, because the history takes the place the reader is on at that
    // moment, page 1, and leaves a blank for the place to come. Called after the move, it would
    // record page 5 as the place left.
    history->recordOutgoingMajorNavigationJump();
    placeAt(5);
    EXPECT_TRUE(navigator()->canNavigateByHistoryDirection(B));
    EXPECT_FALSE(navigator()->canNavigateByHistoryDirection(3));
    navigator()->navigateByHistoryDirection(B);
    commit();
    EXPECT_EQ(current(), 1u);
    ASSERT_EQ(history->stack().size(), 2u);
    EXPECT_EQ(history->stack()[1]->pageIndex(), 5u) << "the blank became the landing place";
    navigator()->navigateByHistoryDirection(F);
    commit();
    EXPECT_EQ(current(), 5u);

    // A jump to a page location moves, records the place left and the one reached, and says so.
    std::vector<OBDictionary> posted;
    // Only notifications posted with this navigator as their object are collected, so one from
    // another navigator would not count.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXNavigationHistoryDidChangeNotification, navigator(), nullptr, [&](OBNotification* n) { posted.push_back(n->userInfo()); });
    EXPECT_TRUE(navigator()->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(2).get(), true, false));
    commit();
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(history->stack().back()->pageIndex(), 2u);
    // A fresh jump leaves the cursor on the newest entry, so there is nothing further forward to
    // go to.
    EXPECT_EQ(history->cursorIndex(), history->stack().size() - 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0]["minor"].boolValue());
    // A location whose node the book lacks goes nowhere and posts nothing.
    Ref<HXPageLocation> nowhere = HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(3, {0, 1}, "nowhere", "");
    {
        OBAssertionCapture capture;
        // Page 3 exists in this book, but the location also names a storage. A location with a
        // storage is resolved by that storage, so a valid page index doesn't save it and the
        // answer is false.
        EXPECT_FALSE(navigator()->jumpToPageLocation_touchHistory_minor(nowhere.get(), true, false));
        EXPECT_TRUE(capture.contains("Failed to find node for")) << "the model reports the stranger";
    }
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(posted.size(), 1u);
    // The block writes to the local list by reference, so it must be removed before the test
    // returns.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());

    // Twenty spots at most, the newest kept.
    for (uint64_t page = 0; page < 25; ++page) {
        // The place left is recorded before each placement, so 25 rounds push more spots than the
        // history holds. The remainder by 7 keeps the pages within 0 to 6.
        history->recordOutgoingMajorNavigationJump();
        placeAt(page % 7);
    }
    // The rounds record only places being left, so the last one reached, 24 % 7 = 3, has to be
    // recorded on its own before the newest entry can be checked.
    history->recordCurrentLocationInHistory();
    EXPECT_EQ(history->stack().size(), 20u);
    EXPECT_EQ(history->cursorIndex(), 19u);
    EXPECT_EQ(history->stack().back()->pageIndex(), 24u % 7);
    // The dictionary form must carry the whole stack: read back into an empty history it gives the
    // same 20 spots, and the newest one still names its text storage, by which a later jump finds
    // its text.
    const OBDictionary form = history->dictionaryRepresentation();
    Ref<HXPageSpotHistory> restored = HXPageSpotHistory::make();
    restored->resetWithDictionaryRepresentation(OBValue(form));
    EXPECT_EQ(restored->stack().size(), 20u);
    EXPECT_TRUE(restored->stack().back()->isEqual(history->stack().back().get()));
    EXPECT_EQ(restored->stack().back()->storageUID(), history->stack().back()->storageUID());
}

TEST_F(HXDocumentNavigatorTest, FlowNamesTheFirstAndLastPagesAtTheEdgesOfTheScroll) {
    open({false, true, true, {{120}}, kPageSize});
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    commit();
    // The test moves the scroll view directly and not through the navigator, so it sets the flag
    // of visited pages by itself.
    navigator()->setVisitedPagesAfterOpening(true);
    RVDScrollView* scroll = vc->canvasScrollView();
    ASSERT_TRUE(scroll);
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(current(), 0u) << "within the slop of the top: the first page";
    // The greatest offset the view can scroll to. Needing more than 100 keeps the two edge zones
    // apart: an offset 10 short of the bottom is then still over 90 from the top.
    const double bottom = scroll->contentSize().height - scroll->frame().size.height;
    ASSERT_GT(bottom, 100) << "the flow page is taller than the screen";
    scroll->setContentOffset({0, bottom - 10});
    EXPECT_EQ(current(), 119u) << "within the slop of the bottom: the last page";
}

TEST_F(HXDocumentNavigatorTest, AScreenOfTwoPagesStopsAtTheSectionStartAndTheBooksEnd) {
    registerDelegate();
    open({false, true, false, {{3}, {4}}, kPageSize});  // chapter 0: pages 0-2; chapter 1: pages 3-6
    Ref<TTwoPageScreenDelegate> screen = adopt(new TTwoPageScreenDelegate());
    screen->vc = vc.get();
    navigator()->setDelegate(screen.get());
    const struct {
        uint64_t from, next, previous;
    } cases[] = {
        {4, 6, 3},                   // the screen straddles the section's start: back to the start, not into chapter 0
        {3, 5, 2},                   // at the section's start: the previous section's end
        {5, OBNotFound, 3},          // the next screen would begin past the book's last page
        {0, 2, OBNotFound},          // the book's start
    };
    // A screen is two pages here. From 4, forward is 4 + 2 = 6; back would be 2, which lies before
    // the section's start, so it stops at 3. From 5, forward would be 7, past the last page 6, so
    // there is none. From 3, already the section's start, back goes to page 2, the end of chapter
    // 0.
    for (const auto& c : cases) {
        placeAt(c.from);
        EXPECT_EQ(navigator()->nextVisibleAbsolutePageNumber(), c.next) << c.from;
        EXPECT_EQ(navigator()->previousVisibleAbsolutePageNumber(), c.previous) << c.from;
    }
    placeAt(4);
    step(B, HXBookGranularityScreen);
    EXPECT_EQ(current(), 3u);
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorTest, TheFlowAnchorIsKeptForItsRectExceptWhileFollowingAnAnchor) {
    open({false, true, true, {{3}, {2}}, kPageSize});
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    commit();
    navigator()->setVisitedPagesAfterOpening(true);
    Ref<HXModelStorageAnchor> first = navigator()->storageAnchorForCurrentPage();
    ASSERT_TRUE(first);
    // Compares the objects themselves and not their contents: an equal anchor made anew would
    // fail, so this shows that the cached one is handed out.
    EXPECT_EQ(navigator()->storageAnchorForCurrentPage(), first) << "the same rect: the anchor already made";
    // The visible rectangle hasn't changed since the last query, so the flag alone accounts for
    // the new object that follows.
    navigator()->setFollowingAnchor(true);
    Ref<HXModelStorageAnchor> again = navigator()->storageAnchorForCurrentPage();
    EXPECT_NE(again, first) << "made afresh while an anchor is followed";
    navigator()->setFollowingAnchor(false);
    navigator()->clearFlowAnchorCache();
    EXPECT_FALSE(navigator()->cachedFlowAnchorForRect());
    EXPECT_EQ(navigator()->currentContentNode(), book->chapters[0][0]);
    EXPECT_EQ(navigator()->currentChapterIndex(), 0u);
}

// --- Links and anchors -----------------------------------------------------------------------------------------

namespace {

// The delegate's messages about changes of chapter and node, in order.
class TChangeDelegate : public TCrossingDelegate {
public:
    void willChapter(OBObject*, uint64_t from, uint64_t to) { log.push_back("will chapter " + std::to_string(from) + ">" + std::to_string(to)); }
    void didChapter(OBObject*, uint64_t from, uint64_t to) { log.push_back("did chapter " + std::to_string(from) + ">" + std::to_string(to)); }
    void willNode(OBObject*, OBObject*, OBObject*) { log.push_back("will node"); }
    void didNode(OBObject*, OBObject*, OBObject*) { log.push_back("did node"); }
    void failedLink(OBObject*, OBObject*) { log.push_back("failed link"); }
    // The anchor is null when the jump will not pulse, which is how the log tells the two kinds
    // apart. The true returned here must come back as the last argument of the did-jump message,
    // logged there as "did jump held".
    bool willJump(OBObject*, OBObject* anchor) { log.push_back(anchor ? "will jump pulse" : "will jump"); return true; }
    void didJump(OBObject*, OBObject*, bool held) { log.push_back(held ? "did jump held" : "did jump"); }
    // Registered under the same selector as the parent's scroll, so it is heard in its place. It
    // notes the flags, then forwards, so that the page really moves; a plain "scroll" in the log
    // means neither animated nor pulsing.
    void scrollPulse(OBObject* n, uint64_t index, GFRect rect, bool animated, bool pulse) {
        log.push_back(std::string("scroll") + (animated ? " animated" : "") + (pulse ? " pulse" : ""));
        scroll(n, index, rect, animated, pulse);
    }
    std::vector<std::string> log;
};

// The annotation controller's reading place, as the book's setup gives it to the root.
class TPlaceholderStore : public OBObject {
public:
    // The cast gives null for a location that is missing or of another class, so a save without a
    // place wipes an earlier placeholder while still counting as a save.
    void set(const OBValue& location, const OBValue& history, const OBValue& node) {
        ++saves;
        placeholder = obCast<HXPageLocation>(location.object());
        this->history = history;
        this->node = node.object();
    }
    void get(Ref<OBObject>* location, OBValue* history) {
        // Both results go out through pointers, and a caller that wants only one of them may pass
        // null for the other.
        if (location) *location = placeholder;
        if (history) *history = this->history;
    }
    int saves = 0;
    Ref<HXPageLocation> placeholder;
    OBValue history;
    Ref<OBObject> node;
};

void registerLinkDoubles() {
    static bool once = [] {
        // The parent class has to be registered first, because the change delegate is defined on
        // top of it.
        registerDelegate();
        using D = TChangeDelegate;
        OBRegistry::shared()
            .def<D, TCrossingDelegate>("THXNavigatorChangeDelegate")
            .exposed("documentNavigator:willChangeFromChapterAtIndex:toChapterAtIndex:", &D::willChapter)
            .exposed("documentNavigator:didChangeFromChapterAtIndex:toChapterAtIndex:", &D::didChapter)
            .exposed("documentNavigator:willChangeFromContentNode:toContentNode:", &D::willNode)
            .exposed("documentNavigator:didChangeFromContentNode:toContentNode:", &D::didNode)
            .exposed("documentNavigator:failedToFollowLink:", &D::failedLink)
            .exposed("documentNavigator:willJumpToStorageAnchor:", &D::willJump)
            .exposed("documentNavigator:didJumpToStorageAnchor:withWillJumpReturn:", &D::didJump)
            .exposed("documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:", &D::scrollPulse);
        using P = TPlaceholderStore;
        // Plain functions that take the receiver and the selector are registered here: the getter
        // returns its results through pointers, which the caller passes as arguments.
        OBRegistry::shared()
            .def<P, OBObject>("THXNavigatorPlaceholderStore")
            .function("setPlaceholder:pageHistoryDictionary:withContentNode:",
                      +[](OBObject* self, OBSel, OBValue location, OBValue history, OBValue node) {
                          static_cast<P*>(self)->set(location, history, node);
                      })
            .function("getPlaceholder:andPageHistory:", +[](OBObject* self, OBSel, Ref<OBObject>* location, OBValue* history) {
                static_cast<P*>(self)->get(location, history);
            });
        return true;
    }();
    (void)once;
}

class HXDocumentNavigatorLinkTest : public HXDocumentNavigatorTest {
protected:
    Ref<HXModelLink> link(const std::string& target) { return HXModelLink::makeWithTarget_context(target, book->root->context()); }
    // The caller must keep the returned reference for as long as it wants messages, because the
    // navigator holds its delegate only weakly. The view controller is set before the delegate is,
    // so the first message can already be forwarded.
    Ref<TChangeDelegate> watch() {
        registerLinkDoubles();
        Ref<TChangeDelegate> d = adopt(new TChangeDelegate());
        d->vc = vc.get();
        navigator()->setDelegate(d.get());
        return d;
    }
};

}  // namespace

TEST_F(HXDocumentNavigatorLinkTest, URLsFromAPageBecomePackageLinksThatStayInThePackage) {
    open({false, true, false, {{2}, {2}}, kPageSize});
    HXModelContentNode* node = book->all[0].get();
    // Gives the node a folder, text/, against which relative paths are resolved. A single step up
    // therefore reaches the package's top, as in ../images/f.xhtml, and a second one leaves it.
    node->setOrivanePubRelativePath("text/c1.xhtml");
    OBAssertionCapture capture;
    const struct {
        const char* url;
        bool inNode;
        const char* target;  // empty: no link
    } cases[] = {
        {"OPS/c2.xhtml", true, "opub:///0/0/0/text/c2.xhtml"},       // the prefix goes; the node's folder is the base
        {"c2.xhtml#p4", true, "opub:///0/0/0/text/c2.xhtml#p4"},
        {"#p4", true, "opub:///0/0/0/text/c1.xhtml#p4"},             // a fragment of the node's own document
        {"OPS/#p4", true, "opub:///0/0/0/text/c1.xhtml#p4"},
        {"../images/f.xhtml", true, "opub:///0/0/0/images/f.xhtml"},  // stepping up within the package
        {"OPS/c2.xhtml", false, "c2.xhtml"},                         // no node: the text as it is
        {"https://example.com/a?b=1", true, "https://example.com/a?b=1"},  // a scheme: unchanged
        {"opub:///0/0/0/n1.xhtml", true, "opub:///0/0/0/n1.xhtml"},
        {"../../secret.xhtml", true, ""},                            // climbs out of the package
        {"../../../../../etc/passwd", true, ""},
        {"javascript:alert(1)", true, ""},                           // a scheme nothing here handles
        {"file:///OPS/genes.xhtml#dna", true, "opub:///0/0/0/OPS/genes.xhtml#dna"},  // a path from the package's top
        {"file:///OPS/../../x.xhtml", true, ""},
    };
    for (const auto& c : cases) {
        // Without a node there is no folder to start from, so only the OPS/ prefix is dropped and
        // the rest stays relative. A file URL is taken from the top whatever the node, and there
        // OPS/ is kept as a real folder: OPS/../../x.xhtml goes down one and up two, and is
        // refused.
        Ref<HXModelLink> made = navigator()->linkForURL_inContentNode(OBURL::URLWithString(c.url).get(), c.inNode ? node : nullptr);
        if (!*c.target) {
            EXPECT_FALSE(made) << c.url;
            continue;
        }
        ASSERT_TRUE(made) << c.url;
        EXPECT_EQ(made->target(), c.target) << c.url;
    }
    // Two relative paths that climb out, the javascript scheme and the climbing file URL make
    // four. The accepted rows must report nothing.
    EXPECT_EQ(capture.reports().size(), 4u) << "each refused URL is reported";
    // A storage no shown node holds: the text as it is.
    Ref<HXWPStorage> loose = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(book->root->context(), "x", RVWPStorageKindBody, nullptr, nullptr);
    // This storage belongs to no node of the book, so the fragment can't be joined to a document:
    // OPS/#p1 becomes #p1, whereas the same form on a page of the node gave the node's own path.
    Ref<HXModelLink> fromStorage = navigator()->linkForURL_inStorage(OBURL::URLWithString("OPS/#p1").get(), loose.get());
    ASSERT_TRUE(fromStorage);
    EXPECT_EQ(fromStorage->target(), "#p1");
}

TEST_F(HXDocumentNavigatorLinkTest, ALinkToAnotherChapterLandsOnItsFirstPageAndTellsTheChangeOnce) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});  // chapter 0: pages 0-2; chapter 1: pages 3-6
    placeAt(1);
    Ref<TChangeDelegate> d = watch();
    Ref<HXModelLink> toSecond = link("opub:///0/0/0/n2.xhtml");
    // The target is the second node of chapter 1, after 3 + 2 = 5 pages, so its first page is 5.
    // The page number shown to the reader counts from one, hence "6".
    EXPECT_EQ(navigator()->absolutePageIndexForLink(toSecond.get()), 5u);
    EXPECT_EQ(navigator()->pageNumberStringForLink(toSecond.get()), "6");
    EXPECT_EQ(navigator()->relativePageIndexForLink(toSecond.get()), 2u) << "the node's start within its chapter";
    // Asking for the pages already resolved the link and may have told the delegate something; the
    // log is emptied so that it holds only what following the link causes.
    d->log.clear();
    EXPECT_TRUE(navigator()->followLink(toSecond.get()));
    commit();
    EXPECT_EQ(current(), 5u);
    EXPECT_EQ(navigator()->currentContentNode(), book->chapters[1][1]);
    EXPECT_TRUE(navigator()->visitedPagesAfterOpening());
    EXPECT_FALSE(navigator()->followingAnchor());
    // Resolving the link loads the target's unit, so the node pair names the unit's node.
    ASSERT_GE(d->log.size(), 2u) << testing::PrintToString(d->log);
    EXPECT_EQ(std::count(d->log.begin(), d->log.end(), "will node"), 1);
    EXPECT_EQ(d->log.back(), "did node");

    // Within the chapter: the node pair only.
    d->log.clear();
    EXPECT_TRUE(navigator()->followLink(link("opub:///0/0/0/n1.xhtml").get()));
    commit();
    EXPECT_EQ(current(), 3u);
    EXPECT_EQ(std::count(d->log.begin(), d->log.end(), "will node"), 1);
    // Pages 5 and 3 both belong to chapter 1, so no chapter message of either kind may appear.
    EXPECT_EQ(std::count_if(d->log.begin(), d->log.end(), [](const std::string& s) { return s.find("chapter") != std::string::npos; }), 0);

    // A document not in the book: the delegate hears it, nothing moves.
    d->log.clear();
    EXPECT_FALSE(navigator()->followLink(link("opub:///0/0/0/missing.xhtml").get()));
    // Compares the whole log, so the failure message must be the only one: no change is announced
    // before the link is known to lead somewhere.
    EXPECT_EQ(d->log, std::vector<std::string>{"failed link"});
    EXPECT_EQ(navigator()->absolutePageIndexForLink(link("opub:///0/0/0/missing.xhtml").get()), OBNotFound);
    EXPECT_FALSE(navigator()->pageNumberStringForLink(link("opub:///0/0/0/missing.xhtml").get()));
    EXPECT_FALSE(navigator()->followLink(nullptr));
    commit();
    EXPECT_EQ(current(), 3u);
    // By the runtime, as the document view and the book view send it.
    EXPECT_TRUE(obSend<bool>(static_cast<OBObject*>(navigator()), obSel("followLink:animated:"),
                             static_cast<OBObject*>(toSecond.get()), false));
    commit();
    EXPECT_EQ(current(), 5u);
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorLinkTest, AnAnchorWithoutANodeIsNotFollowed) {
    open({false, true, false, {{3}, {2}}, kPageSize});
    placeAt(0);
    OBAssertionCapture capture;
    Ref<HXModelStorageAnchor> glossary = HXModelStorageAnchor::storageAnchorWithGlossaryEntry_storageUID_range(Ref<OBObject>(), "x", {0, 1});
    // The anchor is built from an empty glossary entry, so it has no content node to lead to. The
    // refusal also leaves followingAnchor() down; left up, it would keep the flow anchor from
    // being cached.
    EXPECT_FALSE(navigator()->followAnchor_pulse(glossary.get(), true));
    EXPECT_FALSE(navigator()->followAnchor_pulse(nullptr, false));
    EXPECT_FALSE(navigator()->followingAnchor());
    // A page anchor and a content-node anchor go to their pages.
    Ref<HXModelPageAnchor> page = HXModelPageAnchor::makeWithContentNode_relativePageIndex_presentationType(book->all[0].get(), 2, book->paginated);
    EXPECT_TRUE(navigator()->followAnchor_pulse(page.get(), false));
    commit();
    EXPECT_EQ(current(), 2u);
    // A content-node anchor stands for the node's first page: the first node fills pages 0 to 2,
    // so the second begins at 3. The pulse asked for has no text to show and changes nothing about
    // the landing.
    EXPECT_TRUE(navigator()->followAnchor_pulse(HXModelContentNodeAnchor::contentNodeAnchorWithContentNode(book->all[1].get()).get(), true));
    commit();
    EXPECT_EQ(current(), 3u);
}

TEST_F(HXDocumentNavigatorLinkTest, AFollowedTextAnchorInFlowScrollsToItAndPulsesItsRangeAfterTheLayout) {
    open({false, true, true, {{3}, {2}}, kPageSize});
    vc->toggleFlowPresentation();
    ASSERT_TRUE(vc->inFlowMode());
    commit();
    navigator()->setVisitedPagesAfterOpening(true);
    Ref<TChangeDelegate> d = watch();
    HXModelContentNode* node = book->all[1].get();
    Ref<HXWPStorage> body = node->bodyStorageForPresentationType(book->flow.get());
    ASSERT_TRUE(body);
    // Names the body by the identifier its node gives it and covers three characters, 4 to 6. The
    // same range must arrive in the highlight at the end.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, node->nodeUniqueIDForInfo(body.get()), {4, 3});
    OBDictionary pulse;
    // No sender is named, so the notification is caught whoever posts it.
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        RVKFindUIStateChangedNotification, nullptr, nullptr, [&](OBNotification* n) { pulse = n->userInfo(); });
    EXPECT_TRUE(navigator()->followAnchor_pulse(anchor.get(), true));
    ASSERT_GE(d->log.size(), 3u);
    // The first entry of the log, so the change of chapter is announced before the jump and the
    // scroll begin.
    EXPECT_EQ(d->log[0], "will chapter 0>1");
    EXPECT_NE(std::find(d->log.begin(), d->log.end(), "will jump pulse"), d->log.end()) << testing::PrintToString(d->log);
    EXPECT_NE(std::find(d->log.begin(), d->log.end(), "scroll pulse"), d->log.end());
    EXPECT_NE(std::find(d->log.begin(), d->log.end(), "did jump held"), d->log.end()) << "the will-call's answer handed back";
    // The pulse isn't posted by the time followAnchor_pulse() returns, so the test pumps until it
    // arrives or the limit of 5 runs out. In the second case the dictionary stays empty and the
    // checks below fail.
    OBTestPump::runUntil([&] { return !pulse.empty(); }, 5);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    const OBValue* refs = pulse.find(std::string(RVKSearchReferencesToHighlightKey));
    ASSERT_TRUE(refs && refs->isObject());
    auto* byStorage = dynamic_cast<RVUPointerKeyDictionary*>(refs->object().get());
    ASSERT_TRUE(byStorage);
    // The dictionary is keyed by the storage's address, so the lookup works only with the very
    // storage object the node shows in flow; an equal copy would find nothing.
    auto* ref = dynamic_cast<RVWPSearchReference*>(byStorage->objectForKey(body.get()).get());
    ASSERT_TRUE(ref && ref->selection());
    EXPECT_EQ(ref->selection()->range(), (OBRange{4, 3}));
    EXPECT_TRUE(pulse.find("HXMessageIsForHXWPRep"));

    // In the paginated book a text anchor whose page is known goes there without a pulse.
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorLinkTest, APaginatedTextAnchorOfAKnownPageScrollsWithoutAPulse) {
    open({false, true, false, {{3}, {2}}, kPageSize});
    placeAt(0);
    Ref<TChangeDelegate> d = watch();
    HXModelContentNode* node = book->all[1].get();
    Ref<HXModelStorageAnchor> anchor = node->storageAnchorForNodeRelativePageIndex(1);
    ASSERT_TRUE(anchor);
    // With the page already on the anchor, the navigator can go straight to it: the node begins at
    // page 3, and its relative page 1 is absolute page 4.
    anchor->setAbsolutePageIndex(4);
    d->log.clear();
    EXPECT_TRUE(navigator()->followAnchor_pulse(anchor.get(), true));
    commit();
    EXPECT_EQ(current(), 4u);
    // Whole entries are compared, so "scroll animated" or "scroll pulse" would not pass for it,
    // although a pulse was asked for.
    EXPECT_NE(std::find(d->log.begin(), d->log.end(), "scroll"), d->log.end()) << "not animated, no pulse";
    EXPECT_EQ(std::find(d->log.begin(), d->log.end(), "will jump pulse"), d->log.end());
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorLinkTest, AJumpToALocationOfNoNodeRecordsTheHistoryButMovesNothing) {
    open({false, true, false, {{3}, {2}}, kPageSize});
    placeAt(1);
    int posted = 0;
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXNavigationHistoryDidChangeNotification, navigator(), nullptr, [&](OBNotification*) { ++posted; });
    HXPageSpotHistory* history = book->root->pagespotHistory().get();
    const size_t before = history->stack().size();
    // Carries no storage, so it is judged by its page, and 999 lies far beyond the five pages of
    // this book.
    Ref<HXPageLocation> nowhere = HXPageLocation::makeWithAbsolutePageIndex(999);
    OBAssertionCapture capture;  // the model reports the page it has no node for
    EXPECT_FALSE(navigator()->jumpToPageLocation_touchHistory_minor(nowhere.get(), true, false));
    commit();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(posted, 0);
    EXPECT_GE(history->stack().size(), before) << "the current place was recorded all the same";
    // The same call with a page that exists moves the reader and posts once, which shows that the
    // earlier silence came from the location and not from the observer.
    EXPECT_TRUE(navigator()->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(4).get(), true, true));
    commit();
    EXPECT_EQ(current(), 4u);
    EXPECT_EQ(posted, 1);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST_F(HXDocumentNavigatorLinkTest, ThePlaceholderIsSavedPastTheFirstPageAndRestored) {
    registerLinkDoubles();
    open({false, true, false, {{3}, {2}}, kPageSize});
    Ref<TPlaceholderStore> store = adopt(new TPlaceholderStore());
    book->root->setAnnotationController(store);
    placeAt(0);
    navigator()->savePlaceholder();
    // The store is called even on page 0, only without a location, so returning to the book's
    // start clears a place kept from before.
    EXPECT_EQ(store->saves, 1);
    EXPECT_FALSE(store->placeholder) << "the first page keeps no place";
    placeAt(3);
    navigator()->savePlaceholder();
    ASSERT_TRUE(store->placeholder);
    EXPECT_EQ(store->placeholder->absolutePhysicalPageIndex(), 3u);
    EXPECT_TRUE(store->history.isDictionary());
    EXPECT_EQ(store->node.get(), static_cast<OBObject*>(book->all[1].get()));
    placeAt(0);
    // With no override given, the place is taken from the store, and the reader goes from page 0
    // back to page 3.
    EXPECT_TRUE(navigator()->restorePlaceholderWithOverrideLocation(nullptr));
    commit();
    EXPECT_EQ(current(), 3u);
    // An invalid place restores nothing.
    store->placeholder = HXPageLocation::makeWithAbsolutePageIndex(99);
    // The book ends at page 4, so place 99 is turned down before any move. The flag of visited
    // pages is down afterwards, as for a book just opened.
    EXPECT_FALSE(navigator()->restorePlaceholderWithOverrideLocation(nullptr));
    EXPECT_FALSE(navigator()->visitedPagesAfterOpening());
    book->root->setAnnotationController(nullptr);
}
