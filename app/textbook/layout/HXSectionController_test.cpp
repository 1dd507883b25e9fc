/*
 * Checks a section controller first with bare page arithmetic, then with a real book, and last
 * with callers that wait on background queues. Unit builds nodes with preset page counts and no
 * document; ShownBook builds a paginated or still uncounted book. Both hand a Host to the
 * controller as its delegate and set the navigation unit last. Pages are 200 by 100, so a canvas x
 * divided by 200 gives the page index within the unit. Results posted to the test pump must be run
 * before their counts are read.
 */
#include "HXSectionController.h"

#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/HXPaginationTestBook.h"
#include "app/textbook/layout/HXSectionInfo.h"

#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The document view as a section controller sees it: a root, a page size, and counts of what it heard.
struct Host : HXSectionControllerDelegate, HXPagePositionControllerDelegate {
    HXDocumentRoot* root = nullptr;
    // The expected x values rest on this width. Unit repeats the same size in its presentation
    // type, so the two must change together.
    GFSize size{200, 100};
    bool twoUp = false, singleSeparately = false;
    // Tests that leave this at 0 run the controller's handling of a zero answer; only the rect
    // test raises it, to 2.
    uint64_t displayed = 0;
    int loaded = 0, infosChanged = 0, corrupt = 0, needsLayout = 0;

    HXDocumentRoot* documentRootForSectionController(HXSectionController*) override { return root; }
    void sectionControllerNeedsLayout(HXSectionController*) override { ++needsLayout; }
    void sectionController_didLoadContentNode_presentationType(HXSectionController*, HXModelContentNode*,
                                                               HXPresentationType*) override {
        ++loaded;
    }
    void sectionControllerInfosDidChange(HXSectionController*) override { ++infosChanged; }
    void showCorruptDocumentAlertForSectionController(HXSectionController*) override { ++corrupt; }
    OBObject* flowLayoutObserverForSectionController(HXSectionController*) override { return nullptr; }
    bool isCompactWidthForSectionController(HXSectionController*) override { return false; }
    bool isCompactHeightForSectionController(HXSectionController*) override { return false; }
    bool isCompactFlowPresentationForSectionController(HXSectionController*) override { return false; }
    bool displaySinglePageChapterSeparately(HXSectionController*) override { return singleSeparately; }
    bool isTwoUpForSectionController(HXSectionController*) override { return twoUp; }
    bool allowsDescendersToClipForSectionController(HXSectionController*) override { return false; }
    bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController*) override { return true; }
    bool shouldScaleFlowLayoutsForSectionController(HXSectionController*) override { return false; }
    RVDLayoutController* layoutControllerForSectionController(HXSectionController*) override { return nullptr; }
    // Answering true is what puts displayed to use. The optional request for additional page
    // indexes keeps its default here, so no extra pages join a range.
    bool respondsToNumberOfPagesDisplayed() const override { return true; }
    uint64_t sectionControllerNumberOfPagesDisplayed(HXSectionController*) override { return displayed; }
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override { return size; }
};

// A unit of nodes with known page counts and no document: geometry only.
struct Unit {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {200, 100});
    std::vector<Ref<HXModelContentNode>> nodes;
    Host host;
    // Declared last, so it is released before the host and the nodes, which it was handed by plain
    // pointer.
    Ref<HXSectionController> controller;

    // The counts are stored on the nodes before the controller sees them, so no geometry question
    // has to load or paginate anything. A host without a root is enough for that reason.
    explicit Unit(std::vector<uint64_t> counts, bool paging = true) {
        for (uint64_t count : counts) {
            Ref<HXModelContentNode> n = HXModelContentNode::makeWithTitle_includeInTOC_context("n", true, context.get());
            n->setPageCount_forPresentationType(count, type.get());
            nodes.push_back(n);
        }
        Ref<HXPagePositionController> positioner = paging ? HXPagePositionController::paginatedPositionerWithDelegate(&host)
                                                          : HXPagePositionController::flowPositionerWithDelegate(&host);
        controller = HXSectionController::makeWithDelegate_pagePositionController_presentationType(&host, positioner.get(),
                                                                                                   type.get());
        controller->setCurrentNavigationUnit(HXNavigationUnit::makeWithContext_contentNodes(context.get(), nodes).get());
    }
    // Runs in the destructor body, while the host and the nodes are still alive.
    ~Unit() { controller->teardown(); }
    // A node outside the unit gives nodes.size(), an index no expected part uses, so a stray
    // callback shows up as a mismatch.
    int indexOf(HXModelContentNode* node) const {
        return int(std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.get() == node; }) - nodes.begin());
    }
};

using Part = std::pair<int, OBRange>;

}  // namespace

// Nodes are visited in order until the range is used up. With counts 4, 0 and 5, the range 3+3
// means pages 3, 4 and 5: page 3 of the first node, nothing of the empty one, pages 0 and 1 of the
// third. The empty range at 0 stops after the first node, while 9+1 lies past the end and visits
// all three without a match.
TEST(HXSectionController, ARangeIsCutIntoEachNodesPart) {
    // Reported for a node that has no page in the range. It differs from {0, 0}, which the first
    // node gets for an empty range starting in it.
    const OBRange nf{OBNotFound, 0};
    struct Case {
        OBRange range;
        std::vector<Part> parts;
    } cases[] = {
        {{3, 3}, {{0, {3, 1}}, {1, nf}, {2, {0, 2}}}},
        {{0, 0}, {{0, {0, 0}}}},
        {{4, 5}, {{0, nf}, {1, nf}, {2, {0, 5}}}},
        {{0, 9}, {{0, {0, 4}}, {1, nf}, {2, {0, 5}}}},
        {{9, 1}, {{0, nf}, {1, nf}, {2, nf}}},
    };
    Unit unit({4, 0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.location << "+" << c.range.length);
        std::vector<Part> parts;
        unit.controller->enumerateRelativePageRange(
            c.range, [&](HXModelContentNode* node, OBRange part) { parts.push_back({unit.indexOf(node), part}); });
        EXPECT_EQ(parts, c.parts);
    }
    // The empty node adds neither pages nor width: the third node starts at page 4 + 0, at x = 4 *
    // 200 = 800, and the canvas is 9 * 200 = 1800 wide and one page high.
    EXPECT_EQ(unit.controller->pageCount(), 9u);
    EXPECT_EQ(unit.controller->relativePageIndexForContentNode(unit.nodes[2].get()), 4u);
    EXPECT_EQ(unit.controller->sectionOriginForContentNode(unit.nodes[2].get()).x, 800);
    EXPECT_TRUE(GFSizeEqualToSize(unit.controller->preferredCanvasSize(), {1800, 100}));
}

// A point maps to its x divided by 200, rounded down and held within the unit: 199.9 is still page
// 0, 200 is page 1, -50 gives 0 and 5000 gives 9, the last of ten pages. The y value plays no
// part, as {850, 500} on page 4 shows.
TEST(HXSectionController, CanvasPointsAndRectsMapToPages) {
    Unit unit({4, 0, 6});
    HXSectionController& c = *unit.controller;
    struct {
        GFPoint point;
        uint64_t page;
    } points[] = {{{-50, -20}, 0}, {{0, 0}, 0}, {{199.9, 50}, 0}, {{200, 50}, 1}, {{850, 500}, 4}, {{5000, 0}, 9}};
    for (const auto& p : points) EXPECT_EQ(c.p_relativeSheetIndexFromCanvasPoint(p.point), p.page) << p.point.x;

    // A right edge exactly on a page boundary leaves the next page out.
    EXPECT_EQ(c.relativePageRangeForCanvasRect_pad({{200, 0}, {400, 100}}, 0), (OBRange{1, 2}));
    // With two pages displayed, a pad of 3 adds two pages on either side here: 4 and 5 grow to 2
    // through 7. At the ends the range is cut to the unit, giving 0 through 3 at the front and 7
    // through 9 at the back.
    unit.host.displayed = 2;
    EXPECT_EQ(c.relativePageRangeForCanvasRect_pad({{800, 0}, {400, 100}}, 3), (OBRange{2, 6})) << "pages 4 and 5, padded";
    EXPECT_EQ(c.relativePageRangeForCanvasRect_pad({{0, 0}, {400, 100}}, 3), (OBRange{0, 4}));
    EXPECT_EQ(c.relativePageRangeForCanvasRect_pad({{1800, 0}, {400, 100}}, 3), (OBRange{7, 3}));
    // The rect from 1000 to 1400 covers pages 5 and 6 completely. The answer is 6, so the first of
    // two equally visible pages does not win.
    EXPECT_EQ(c.mostVisibleAbsolutePageIndexForCanvasBoundsRect({{1000, 0}, {400, 100}}), 6u);

    OBAssertionCapture capture;
    // Without nodes there is no page to hold the point to, so the answer is OBNotFound together
    // with a report, not page 0.
    Unit empty({});
    EXPECT_EQ(empty.controller->p_relativeSheetIndexFromCanvasPoint({0, 0}), OBNotFound);
    EXPECT_TRUE(capture.contains("there aren't any content nodes"));
}

// Two-up alone leaves a one-page section at 200. Only when the host also wants such a chapter
// shown separately does it take both halves of the spread, 2 * 200 = 400. The flag changes between
// two calls with nothing else in between, so the controller has to ask its delegate each time.
TEST(HXSectionController, AOnePageUnitShownTwoUpFillsASpread) {
    Unit unit({1});
    unit.host.twoUp = true;
    EXPECT_EQ(unit.controller->sectionSizeForContentNode(unit.nodes[0].get()).width, 200);
    unit.host.singleSeparately = true;
    EXPECT_EQ(unit.controller->sectionSizeForContentNode(unit.nodes[0].get()).width, 400);
}

TEST(HXSectionController, UnitsAndTypesChangeOnlyWhatMoved) {
    Unit unit({2, 3, 4});
    HXSectionController& c = *unit.controller;
    // The second node is asked for before the first, so page controllers must be obtainable in any
    // order.
    HXPaginatedPageController* second = c.pageControllerForContentNode(unit.nodes[1].get());
    HXPaginatedPageController* first = c.pageControllerForContentNode(unit.nodes[0].get());
    ASSERT_TRUE(second && first);
    EXPECT_EQ(c.sectionInfoForContentNode(unit.nodes[1].get())->pageControllerObject(), second);
    // Setting the unit that is already current must not rebuild anything: the same page controller
    // pointer comes back.
    c.setCurrentNavigationUnit(c.currentNavigationUnit());
    EXPECT_EQ(c.pageControllerForContentNode(unit.nodes[1].get()), second);

    // A unit sharing the last two nodes keeps their controllers and holds; the first node leaves.
    Ref<HXNavigationUnit> next = HXNavigationUnit::makeWithContext_contentNodes(unit.context.get(), {unit.nodes[1], unit.nodes[2]});
    // From here on the pointer in first must not be used, since its node has left the unit; second
    // stays valid because its node is in both units.
    c.setCurrentNavigationUnit(next.get());
    EXPECT_EQ(c.pageControllerForContentNode(unit.nodes[1].get()), second);
    EXPECT_EQ(c.currentContentNodes().size(), 2u);
    // A shared node is held exactly once: 2 would mean the new unit took a second hold, 0 that
    // leaving the old unit dropped the only one.
    EXPECT_EQ(unit.nodes[1]->holdCount(), 1);
    EXPECT_EQ(unit.nodes[0]->holdCount(), 0);
    // The remaining nodes have 3 and 4 pages.
    EXPECT_EQ(c.pageCount(), 7u);

    Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(unit.context.get());
    c.setPresentationType(flow.get());
    EXPECT_TRUE(c.presentationType()->isPaginated()) << "a flow type is not followed here";

    // Each of the next three calls makes one report and still returns an empty answer, so callers
    // get nothing to use but do not crash.
    OBAssertionCapture capture;
    EXPECT_EQ(c.pageControllerForContentNode(nullptr), nullptr);
    EXPECT_FALSE(c.layoutAnchorForContentOffset({}));
    EXPECT_EQ(c.firstLineInRect_forBodyAnchor({}, nullptr), (OBRange{OBNotFound, 0}));
    EXPECT_EQ(capture.reports().size(), 3u);
}

namespace {

// A book paginated in the background and shown as one unit of its three chapters.
struct ShownBook {
    hxpaginationtest::Book book;
    Host host;
    Ref<HXReflowablePaginationController> pagination;
    Ref<HXSectionController> controller;

    // broken is the index of the chapter that will not load, with -1 for none. Passing false for
    // paginateFirst leaves the page counts at OBNotFound, so the first question about size has to
    // load and paginate.
    explicit ShownBook(int broken = -1, std::vector<std::string> texts = {}, bool paginateFirst = true)
        : book("book-1", broken, std::move(texts)) {
        host.root = book.root.get();
        pagination = book.controller();
        book.root->setReflowablePaginationController(pagination.get());
        pagination->assignContentNodes();
        if (paginateFirst) {
            pagination->paginate();
            hxpaginationtest::Book::finish(*pagination);
            // Runs what pagination posted before the section controller exists, so the host's
            // counters record only what the test itself causes.
            OBTestPump::runUntilIdle();
        }
        controller = HXSectionController::makeWithDelegate_pagePositionController_presentationType(
            &host, HXPagePositionController::paginatedPositionerWithDelegate(&host).get(), book.target.get());
        controller->setReflowablePaginationController(pagination.get());
        controller->setCurrentNavigationUnit(
            HXNavigationUnit::makeWithContext_contentNodes(book.context.get(), book.nodes).get());
    }
    // The section controller goes first because it uses the pagination controller, and the root
    // closes after both. The final pump run delivers late callbacks while the book and the host
    // still exist.
    ~ShownBook() {
        controller->teardown();
        pagination->teardown();
        book.root->willClose();
        OBTestPump::runUntilIdle();
    }
    // Gives OBNotFound until the node has been paginated, so sums of counts make sense only after
    // that.
    uint64_t count(int node) { return book.nodes[size_t(node)]->pageCountForPresentationType(book.target.get()); }
};

}  // namespace

TEST(HXSectionController, ShowsTheSectionsOfAPageRangeAndMapsAnchorsToPages) {
    ShownBook shown;
    HXSectionController& c = *shown.controller;
    const uint64_t a = shown.count(0), b = shown.count(1);
    // More than one page in each chapter keeps the cases apart: page a - 1 is not also the first
    // page of its chapter, and a + b - 1 is not also page a.
    ASSERT_GT(a, 1u);
    ASSERT_GT(b, 1u);
    ASSERT_EQ(c.pageCount(), a + b + shown.count(2));

    // The last page of the first chapter and the first of the second.
    std::vector<Ref<HXSectionInfo>> infos = c.infosToDisplayForRelativePageRange_forceLoad({a - 1, 2}, true);
    OBTestPump::runUntilIdle();
    // There is one info for each node of the unit, even for the third, which has no page in the
    // range and so comes back empty.
    ASSERT_EQ(infos.size(), 3u);
    ASSERT_EQ(infos[0]->pages().size(), 1u);
    EXPECT_EQ(infos[0]->pages()[0]->relativePageIndexInParent(), a - 1);
    ASSERT_EQ(infos[1]->pages().size(), 1u);
    EXPECT_EQ(infos[1]->pages()[0]->relativePageIndexInParent(), 0u);
    EXPECT_TRUE(infos[2]->pages().empty());
    // Only the two chapters that the range touches are loaded.
    EXPECT_EQ(shown.host.loaded, 2);
    EXPECT_EQ(shown.host.infosChanged, 0) << "loaded nodes answer before the call returns";
    EXPECT_EQ(shown.host.corrupt, 0);

    // Pages follow one another: the second chapter's first page starts where the first chapter ends.
    const GFRect page = c.canvasRectForRelativePageIndex(a);
    EXPECT_TRUE(GFRectEqualToRect(page, {{200.0 * double(a), 0}, {200, 100}}));
    EXPECT_EQ(c.p_relativeSheetIndexFromCanvasPoint({page.origin.x + 10, 10}), a);
    // Relative to its section the origin is back at 0, because page a of the unit is page 0 of the
    // second chapter.
    EXPECT_TRUE(GFRectEqualToRect(c.sectionRelativeCanvasRectForRelativePageIndex(a), {{0, 0}, {200, 100}}));

    // A rect on that page gives an anchor in the second chapter's body that leads back to the page.
    Ref<HXModelStorageAnchor> anchor = c.bodyAnchorForCanvasRect(page);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->contentNode(), shown.book.nodes[1]);
    EXPECT_EQ(anchor->range().location, 0u);
    EXPECT_TRUE(GFRectEqualToRect(c.rectForBodyAnchor(anchor.get()), page));
    EXPECT_EQ(c.relativePageIndexForBodyStorageAnchor(anchor.get()), a);
    EXPECT_EQ(c.relativePageIndexForStorageAnchor(anchor.get()), a);
    Ref<HXWPStorage> storage = shown.book.nodes[1]->bodyStorageForPresentationType(shown.book.target.get());
    // The last character sits on the chapter's last page. With a = 3 and b = 4, that would be page
    // 6 of the unit.
    EXPECT_EQ(c.relativePageIndexForBodyStorage_charIndex(storage.get(), storage->length() - 1), a + b - 1);
    EXPECT_TRUE(c.bodyInfoForStorage_charIndex(storage.get(), 0));

    // The node and storage are real, but the range starts 100 characters past the end. The result
    // must be an empty rect and not that of the last page.
    Ref<HXModelStorageAnchor> lost = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        shown.book.nodes[1].get(), anchor->storageUID(), {storage->length() + 100, 1});
    EXPECT_TRUE(GFRectEqualToRect(c.rectForBodyAnchor(lost.get()), {})) << "a page that is not found";
}

// Search targets are numbered like the unit's pages. "zebra" ends the second chapter and so lies
// on page a + b - 1; "ostrich" opens the third, on page a + b. Direction 0 searches forward and 1
// backward, and a start of OBNotFound means from the first or the last page respectively.
TEST(HXSectionController, TheUnitsPagesAreItsSearchTargets) {
    std::vector<std::string> texts{hxlayouttest::paragraphs(6), hxlayouttest::paragraphs(6) + " zebra",
                                   "ostrich " + hxlayouttest::paragraphs(6)};
    ShownBook shown(-1, texts);
    HXSectionController& c = *shown.controller;
    const uint64_t a = shown.count(0), b = shown.count(1);
    const uint64_t all = a + b + shown.count(2);
    // The limit lies far beyond the last page, so the count stops at the pages there are.
    EXPECT_EQ(c.rootSearchTargetCountThroughIndex(OBNotFound - 1), all);
    EXPECT_EQ(c.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(OBNotFound, "zebra", 0, 0), a + b - 1);
    EXPECT_EQ(c.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(0, "ostrich", 0, 0), a + b);
    EXPECT_EQ(c.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(OBNotFound, "ostrich", 0, 1), a + b);
    EXPECT_EQ(c.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(a + b + 1, "zebra", 0, 1), a + b - 1);
    // A forward search that starts after the only match finds nothing: it does not wrap round to
    // the front.
    EXPECT_EQ(c.nextRootSearchTargetIndexFromIndex_forString_options_inDirection(a + b, "zebra", 0, 0), OBNotFound);
    bool seen = false;
    // The block has to run before the call returns, since seen is read straight afterwards.
    c.withRootSearchTargetAtIndex_executeBlock(a, [&](OBObject* target) { seen = dynamic_cast<HXPageLayout*>(target); });
    EXPECT_TRUE(seen);
}

TEST(HXSectionController, ANodeOfUnknownCountIsLoadedAndPaginatedForItsSize) {
    ShownBook shown(-1, {}, false);
    EXPECT_EQ(shown.book.nodes[1]->pageCountForPresentationType(shown.book.target.get()), OBNotFound);
    // This call blocks until the node is loaded and paginated. The count is read after it, because
    // before it the node has none.
    const GFSize size = shown.controller->sectionSizeForContentNode(shown.book.nodes[1].get());
    const uint64_t count = shown.count(1);
    ASSERT_NE(count, OBNotFound);
    EXPECT_GT(count, 1u);
    EXPECT_EQ(size.width, 200.0 * double(count));
}

TEST(HXSectionController, APageControllerAskingForItsOriginNeverWaits) {
    ShownBook shown(-1, {}, false);
    // Nothing can paginate: a wait here would never end.
    shown.pagination->paginationQueue()->setSuspended(true);
    // Both queues have to be held, since an uncounted node needs loading as well as pagination.
    shown.pagination->loadQueue()->setSuspended(true);
    HXPaginatedPageController* last = shown.controller->pageControllerForContentNode(shown.book.nodes[2].get());
    ASSERT_TRUE(last);
    const GFRect section = last->i_rectForSectionLayout();  // under the page controller's own lock
    EXPECT_EQ(section.origin.x, 0) << "the nodes before, not counted yet, take no room";
    // Asking for the origin must not start a load either; the node is left as it was.
    EXPECT_EQ(shown.book.nodes[0]->loadState(), HXContentNodeLoadStateNotLoaded);
    // The queues must run again before the public call below, which waits for the counts of the
    // two earlier nodes and would otherwise never return.
    shown.pagination->paginationQueue()->setSuspended(false);
    shown.pagination->loadQueue()->setSuspended(false);
    EXPECT_GT(shown.controller->sectionOriginForContentNode(shown.book.nodes[2].get()).x, 0) << "a public call waits";
}

TEST(HXSectionController, ANodeThatFailsToLoadEndsTheWaitAndAsksForTheAlert) {
    {
        // The chapter was never counted, so asking for its width starts a load that fails. The
        // failure has to wake the waiting caller, and the section then takes no room.
        ShownBook shown(1, {}, false);
        EXPECT_EQ(shown.controller->sectionSizeForContentNode(shown.book.nodes[1].get()).width, 0) << "no pages, no hang";
    }
    // A node counted from its results whose package entry has gone bad since.
    ShownBook shown;
    const uint64_t first = shown.count(0);
    // The counts from the earlier pagination still place page first in the second chapter, so the
    // damage comes to light only when that chapter is loaded for display.
    OBFileManager::defaultManager()->createFileAtPath(shown.book.folder->path() + "/c1.xhtml", OBData::fromString("broken"));
    std::vector<Ref<HXSectionInfo>> infos = shown.controller->infosToDisplayForRelativePageRange_forceLoad({first, 1}, true);
    // The alert request arrives through the pump and may come after the call has returned, so it
    // is waited for; then it must have been made exactly once.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return shown.host.corrupt > 0; }));
    EXPECT_EQ(shown.host.corrupt, 1);
    EXPECT_TRUE(infos[1]->pages().empty());
}

// Teardown races with a caller waiting for page counts, and fifty rounds give the cancellation a
// chance to land at different moments. Nothing is checked about the size, which depends on timing:
// the test passes if each round ends.
TEST(HXSectionController, ABookClosedWhileItsNodesPaginateEndsTheWait) {
    for (int round = 0; round < 50; ++round) {
        ShownBook shown(-1, {}, false);
        shown.pagination->paginate();
        // Held here so that both queues can still be waited on after teardown has run on the other
        // thread.
        Ref<OBOperationQueue> load(shown.pagination->loadQueue()), pagination(shown.pagination->paginationQueue());
        std::thread closer([&] {
            // Odd rounds give up the processor first, which shifts the start of teardown against
            // the wait.
            if (round % 2) std::this_thread::yield();
            shown.pagination->teardown();
        });
        // Waits for nodes whose pagination the closing book may cancel; it must return.
        (void)shown.controller->preferredCanvasSize();
        // The closer must finish before the queues are drained, and the queues before the pump, so
        // no work is left when the book goes. The destructor then tears pagination down again, so
        // teardown has to accept a second call.
        closer.join();
        load->waitUntilAllOperationsAreFinished();
        pagination->waitUntilAllOperationsAreFinished();
        OBTestPump::runUntilIdle();
    }
}
