#include "HXDocumentNavigator.h"

#include "app/textbook/documentview/HXCanvasEditor.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace hxdocumentviewtest;

namespace {

constexpr int64_t F = HXBookDirectionForward, B = HXBookDirectionBackward;

class HXDocumentNavigatorTest : public DocumentViewTest {
protected:
    HXDocumentNavigator* navigator() const { return dynamic_cast<HXDocumentNavigator*>(vc->documentNavigator()); }
    // Placed on a page as the book view places the reader after opening.
    void placeAt(uint64_t page) {
        navigator()->setVisibleAbsolutePhysicalPageIndex(page);
        commit();
    }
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
    HXSectionController* sectionControllerForDocumentNavigator(OBObject* n) { return vc->sectionControllerForDocumentNavigator(n); }
    bool willNavigate(OBObject* n, uint64_t index, HXModelContentNode* node) {
        return vc->documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(n, index, node);
    }
    void scroll(OBObject* n, uint64_t index, GFRect rect, bool animated, bool pulse) {
        vc->documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse(n, index, rect, animated, pulse);
    }
    void willScrollToNextSection(OBObject*, std::function<void()> block) { pending = std::move(block); }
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
    bool isSample() { return true; }
};

void registerDelegate() {
    static bool once = [] {
        using D = TCrossingDelegate;
        OBRegistry::shared()
            .def<D, OBObject>("THXNavigatorCrossingDelegate")
            .exposed("sectionControllerForDocumentNavigator:", &D::sectionControllerForDocumentNavigator)
            .exposed("documentNavigator:willNavigateToAbsolutePageIndex:inContentNode:", &D::willNavigate)
            .exposed("documentNavigator:scrollToAbsolutePageIndex:specificUnscaledCanvasRect:animated:willPulse:", &D::scroll)
            .exposed("documentNavigatorWillScrollToNextSection:completionBlock:", &D::willScrollToNextSection);
        OBRegistry::shared().def<TSampleDescription, TBookDescription>("THXNavigatorSampleDescription").exposed("isSample", &TSampleDescription::isSample);
        OBRegistry::shared()
            .def<TTwoPageScreenDelegate, D>("THXNavigatorTwoPageScreenDelegate")
            .exposed("visiblePageCountForDocumentNavigator:", &TTwoPageScreenDelegate::visiblePageCount);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST_F(HXDocumentNavigatorTest, TheDocumentViewMakesItAndNothingIsCurrentBeforeTheFirstPlacement) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});
    ASSERT_TRUE(navigator());
    EXPECT_EQ(navigator()->delegate().get(), static_cast<OBObject*>(vc.get()));
    EXPECT_EQ(book->root->pagespotHistory()->delegate(), static_cast<HXPageSpotHistoryDelegate*>(navigator()));
    EXPECT_EQ(navigator()->interactiveCanvasController(), vc->interactiveCanvasController());
    // A navigator of a document just opened, before anything placed the reader.
    Ref<HXDocumentNavigator> fresh = HXDocumentNavigator::makeWithDocumentRoot_interactiveCanvasController(
        book->root.get(), vc->interactiveCanvasController());
    fresh->setDelegate(vc.get());
    EXPECT_EQ(fresh->currentAbsolutePageIndex(), OBNotFound);
    EXPECT_FALSE(fresh->currentPageInfo());
    for (int64_t direction : {0, 1, 2, 3})
        for (int64_t granularity = 0; granularity <= 5; ++granularity)
            EXPECT_FALSE(fresh->canNavigateByBookDirection_bookGranularity(direction, granularity)) << direction << granularity;
    fresh->navigateByBookDirection_bookGranularity(F, HXBookGranularityBook);
    EXPECT_EQ(fresh->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 0u) << "nothing moved";
    EXPECT_FALSE(fresh->canNavigateByHistoryDirection(B));
    EXPECT_FALSE(fresh->readingProgress().isNumber());
    fresh = nullptr;
    EXPECT_FALSE(book->root->pagespotHistory()->delegate()) << "its release clears the history's delegate it held";
}

TEST_F(HXDocumentNavigatorTest, ScreenStepsWalkThePagesAndCrossSections) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});  // chapter 0: pages 0-2; chapter 1: pages 3-6
    placeAt(0);
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(navigator()->lastAbsolutePageIndex(), 6u);
    for (uint64_t expected : {1, 2, 3, 4, 5, 6}) {
        step(F, HXBookGranularityScreen);
        EXPECT_EQ(current(), expected);
    }
    EXPECT_EQ(navigator()->currentChapterIndex(), 1u);
    EXPECT_EQ(navigator()->currentContentNode(), book->chapters[1][1]);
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
        placeAt(c.from);
        ASSERT_EQ(current(), c.from);
        EXPECT_EQ(navigator()->canNavigateByBookDirection_bookGranularity(c.direction, c.granularity), c.can)
            << c.from << " " << c.direction << " " << c.granularity;
        step(c.direction, c.granularity);
        EXPECT_EQ(current(), c.to) << c.from << " " << c.direction << " " << c.granularity;
    }
    OBAssertionCapture capture;
    navigator()->navigateByBookDirection_bookGranularity(F, HXBookGranularityReserved);
    EXPECT_TRUE(capture.contains("Not implemented."));
    EXPECT_EQ(current(), 4u);
    EXPECT_FALSE(navigator()->isPageLocationValid(HXPageLocation::makeWithAbsolutePageIndex(9).get()));
    EXPECT_TRUE(navigator()->isPageLocationValid(HXPageLocation::makeWithAbsolutePageIndex(8).get()));
    EXPECT_FLOAT_EQ(float(navigator()->readingProgress().doubleValue()), 4.0f / 9.0f);
    registerDelegate();
    book->root->setBookDescription(adopt(new TSampleDescription()));
    EXPECT_TRUE(navigator()->readingProgress().isNull()) << "a sample has no reading progress";
}

TEST_F(HXDocumentNavigatorTest, ASpreadShowsFromItsEvenPageAndAScreenIsTheSpread) {
    open({false, true, false, {{1}, {4}}, {1024, 700}}, {2048, 768});  // chapter 1: pages 1-4, spreads 1-2 and 3-4
    vc->updateTwoUpForSize({2048, 768});
    ASSERT_TRUE(vc->isTwoUp());
    placeAt(2);  // relative page 1 of its chapter: the spread begins one page earlier
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 1u);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForEndOfVisibleCanvas(), 2u);
    const OBRange range = navigator()->currentAbsolutePageIndexRange();
    EXPECT_EQ(range.location, 1u);
    EXPECT_EQ(range.length, 2u);
    step(F, HXBookGranularityScreen);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 3u) << "the next spread, not the same one again";
    EXPECT_FALSE(navigator()->canNavigateByBookDirection_bookGranularity(F, HXBookGranularityScreen));
    EXPECT_EQ(navigator()->previousVisibleAbsolutePageNumber(), 1u);
    step(B, HXBookGranularityScreen);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBeginningOfVisibleCanvas(), 1u);
    EXPECT_EQ(navigator()->currentAbsolutePageIndexForBookmarksUsingViewCenter(false), 2u) << "a bookmark goes on the right page";
}

TEST_F(HXDocumentNavigatorTest, AnAnimatedSectionCrossingHoldsTheFlagUntilTheDelegateRunsTheBlock) {
    registerDelegate();
    open({false, true, false, {{2}, {2}}, kPageSize});
    placeAt(1);
    Ref<TCrossingDelegate> crossing = adopt(new TCrossingDelegate());
    crossing->vc = vc.get();
    navigator()->setDelegate(crossing.get());
    navigator()->navigateByBookDirection_bookGranularity(F, HXBookGranularityScreen);
    ASSERT_TRUE(crossing->pending);
    EXPECT_TRUE(navigator()->isScrollingAcrossSections());
    EXPECT_EQ(current(), 1u) << "not moved before the delegate's animation ends";
    crossing->pending();
    commit();
    EXPECT_FALSE(navigator()->isScrollingAcrossSections());
    EXPECT_EQ(current(), 2u);
    navigator()->setDelegate(vc.get());
}

TEST_F(HXDocumentNavigatorTest, TheHistoryRecordsWhereTheReaderWasAndStepsBack) {
    open({false, true, false, {{3}, {2, 2}}, kPageSize});
    placeAt(1);
    Ref<HXPageSpotHistory> history = book->root->pagespotHistory();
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
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXNavigationHistoryDidChangeNotification, navigator(), nullptr, [&](OBNotification* n) { posted.push_back(n->userInfo()); });
    EXPECT_TRUE(navigator()->jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(2).get(), true, false));
    commit();
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(history->stack().back()->pageIndex(), 2u);
    EXPECT_EQ(history->cursorIndex(), history->stack().size() - 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0]["minor"].boolValue());
    // A location whose node the book lacks goes nowhere and posts nothing.
    Ref<HXPageLocation> nowhere = HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(3, {0, 1}, "nowhere", "");
    {
        OBAssertionCapture capture;
        EXPECT_FALSE(navigator()->jumpToPageLocation_touchHistory_minor(nowhere.get(), true, false));
        EXPECT_TRUE(capture.contains("Failed to find node for")) << "the model reports the stranger";
    }
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(posted.size(), 1u);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());

    // Twenty spots at most, the newest kept.
    for (uint64_t page = 0; page < 25; ++page) {
        history->recordOutgoingMajorNavigationJump();
        placeAt(page % 7);
    }
    history->recordCurrentLocationInHistory();
    EXPECT_EQ(history->stack().size(), 20u);
    EXPECT_EQ(history->cursorIndex(), 19u);
    EXPECT_EQ(history->stack().back()->pageIndex(), 24u % 7);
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
    navigator()->setVisitedPagesAfterOpening(true);
    RVDScrollView* scroll = vc->canvasScrollView();
    ASSERT_TRUE(scroll);
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(current(), 0u) << "within the slop of the top: the first page";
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
    EXPECT_EQ(navigator()->storageAnchorForCurrentPage(), first) << "the same rect: the anchor already made";
    navigator()->setFollowingAnchor(true);
    Ref<HXModelStorageAnchor> again = navigator()->storageAnchorForCurrentPage();
    EXPECT_NE(again, first) << "made afresh while an anchor is followed";
    navigator()->setFollowingAnchor(false);
    navigator()->clearFlowAnchorCache();
    EXPECT_FALSE(navigator()->cachedFlowAnchorForRect());
    EXPECT_EQ(navigator()->currentContentNode(), book->chapters[0][0]);
    EXPECT_EQ(navigator()->currentChapterIndex(), 0u);
}
