/*
 * Builds a small flow book for each case and checks the chunk table, the geometry worked out from
 * it, and the lookups that need real text layout. Cases that stay with the table call
 * prepareForLayout and then ask the controller directly. The later ones obtain a page layout,
 * either offscreen through p_withPageLayoutPerformBlock or on a canvas through OnScreen, and let
 * the controller work through it. Misuse is checked by capturing the assertion report and also the
 * fallback value returned. The expected numbers rest on chunks estimated at 750 and a body that
 * starts 40 below the page's top.
 */
#include "HXFlowPageController.h"

#include "HXFlowLayoutAnchor.h"
#include "HXFlowOnScreenTesting.h"
#include "HXOffscreenLayoutController.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

using hxflowtest::FlowBook;

TEST(HXFlowPageController, ChunksHoldWholeParagraphsInOrder) {
    struct Case { int paragraphs; bool compact; std::vector<uint64_t> paragraphsPerChunk; };
    // Twelve paragraphs give 5, 5 and a remainder of 2. Exactly five must not leave an empty
    // second chunk, and compact flow gives each paragraph a chunk of its own.
    for (const Case& c : {Case{12, false, {5, 5, 2}}, Case{12, true, std::vector<uint64_t>(12, 1)},
                          Case{5, false, {5}}, Case{1, false, {1}}}) {
        SCOPED_TRACE(testing::Message() << c.paragraphs << (c.compact ? " compact" : ""));
        FlowBook book(c.paragraphs, c.compact);
        EXPECT_FALSE(book.controller->isLoaded());
        book.controller->prepareForLayout();
        const std::vector<HXFlowPageController::BodyHint> hints = book.controller->bodyHints();
        ASSERT_EQ(hints.size(), c.paragraphsPerChunk.size());
        uint64_t next = 0, paragraph = 0;
        for (size_t i = 0; i < hints.size(); ++i) {
            // Before any real layout the tops are plain multiples of the estimate, 0, 750 and 1500
            // for three chunks. They are measured from the body's top, so the body offset is not
            // in them.
            EXPECT_EQ(hints[i].top, 750.0 * double(i));
            EXPECT_EQ(hints[i].height, 750);
            // Each range must start where the one before ended; a gap would lose text and an
            // overlap would lay it out twice.
            EXPECT_EQ(hints[i].textRange.location, next);
            const OBRange paragraphs = book.storage->paragraphIndexRangeForCharRange(hints[i].textRange);
            EXPECT_EQ(paragraphs.location, paragraph);
            EXPECT_EQ(paragraphs.length, c.paragraphsPerChunk[i]);
            next = hints[i].textRange.end();
            paragraph += c.paragraphsPerChunk[i];
        }
        // The last chunk ends with the storage, so no characters are left over behind the table.
        EXPECT_EQ(next, book.storage->length());
        EXPECT_EQ(book.controller->i_bodyCount(), hints.size());
    }
}

TEST(HXFlowPageController, EmptyTextGivesNoChunks) {
    FlowBook book(0);
    book.controller->prepareForLayout();
    // Loaded and having chunks are different things: with no text the table is ready but empty,
    // and the count can be asked for without a report.
    EXPECT_TRUE(book.controller->isLoaded());
    EXPECT_EQ(book.controller->i_bodyCount(), 0u);
    // With nothing to be closest to, the answer is 0, which is not a valid chunk index here. A
    // caller has to look at the count first.
    EXPECT_EQ(book.controller->bodyIndexClosestToPoint({0, 100}), 0u);
    GFPoint target{0, 400};
    EXPECT_FALSE(book.controller->scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
        600, {0, 3}, {0, 0}, &target));
}

TEST(HXFlowPageController, PageHeightIsEstimatedThenFollowsTheChunks) {
    FlowBook book;
    // The table does not exist yet, so the page takes the fixed height kHeightBeforeLoading. The
    // width is already the real page width.
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 5000);
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).width, FlowBook::kPageSize.width);
    book.controller->prepareForLayout();
    book.page->setAutosizeMargin({0, 7});
    book.controller->i_setGutterOverhang(3.5);
    // Three chunks of 750, the body offset 40, the margin 7, 20 and the overhang, rounded up.
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 2250 + 40 + 7 + 20 + 4);
    // Without body flow the 2250 of the chunks drops out and only the fixed parts remain, 40 + 7 +
    // 20 + 4 = 71.
    book.page->setHasBodyFlow(false);
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 40 + 7 + 20 + 4);
}

TEST(HXFlowPageController, AMeasuredHeightMovesTheLaterChunksAfterTellingTheObserver) {
    FlowBook book;
    book.controller->prepareForLayout();
    book.controller->i_setHeight_forBodyIndex(300, 0);
    EXPECT_EQ(book.observer.willChange, 1);
    // Chunk 1 still stood at 750 when the observer was called. An anchor taken after the table had
    // changed would record the new position, and the visible text would jump.
    EXPECT_EQ(book.observer.firstTopsSeen, std::vector<double>{750});
    const std::vector<HXFlowPageController::BodyHint> hints = book.controller->bodyHints();
    // Chunk 0 shrinks from 750 to 300, so chunk 1 moves from 750 to 300 and chunk 2 from 1500 to
    // 1050. Their own heights stay at the estimate.
    EXPECT_EQ(hints[1].top, 300);
    EXPECT_EQ(hints[2].top, 1050);
    const GFRect rect = book.controller->i_rectForBodyIndex(1);
    // In page coordinates the body offset is added to the chunk's top: 40 + 300 = 340.
    EXPECT_EQ(rect, (GFRect{{30, 340}, {500, 750}}));
    book.controller->i_setHeight_forBodyIndex(300, 0);
    EXPECT_EQ(book.observer.willChange, 1);  // unchanged: nobody is told
}

TEST(HXFlowPageController, GeometryStaysFinite) {
    FlowBook book;
    book.controller->prepareForLayout();
    // One bad height would spread through the sums into the top of every later chunk and the page
    // height, so it has to be stopped at the setter. Negative heights are turned away like the
    // values that are not finite.
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), -5.0}) {
        SCOPED_TRACE(bad);
        OBAssertionCapture capture;
        book.controller->i_setHeight_forBodyIndex(bad, 1);
        EXPECT_TRUE(capture.contains("keeps its height"));
        EXPECT_EQ(book.controller->bodyHints()[1].height, 750);
        EXPECT_EQ(book.controller->bodyHints()[2].top, 1500);
        // The overhang is tried with the values that are not finite; for the negative round it is
        // simply set to 0. The page height must come out finite each time.
        book.controller->i_setGutterOverhang(bad == -5.0 ? 0 : bad);
        EXPECT_TRUE(std::isfinite(book.controller->desiredPageSizeForRelativePageIndex(0).height));
    }
    // Refused heights change nothing, so the observer must not have been asked for an anchor.
    EXPECT_EQ(book.observer.willChange, 0);
}

TEST(HXFlowPageController, IndexesPastTheTableAreReportedWithFallbacks) {
    FlowBook book;
    OBAssertionCapture capture;
    book.controller->i_bodyCount();
    EXPECT_TRUE(capture.contains("don't know body count before being loaded"));
    // Even an index far outside gets a usable position before loading, so early callers need no
    // check of their own.
    EXPECT_EQ(book.controller->bodyTopAtIndex(7), 40);  // before loading: the body offset
    book.controller->prepareForLayout();
    struct Case { const char* message; std::function<void()> call; };
    // Three chunks make 3 the first invalid index. Each call must both report and return something
    // harmless: the body offset, a rectangle of no height, or an empty range.
    for (const Case& c : {Case{"invalid body index", [&] { EXPECT_EQ(book.controller->bodyTopAtIndex(3), 40); }},
                          Case{"no height for this body index",
                               [&] { EXPECT_EQ(book.controller->i_rectForBodyIndex(3), (GFRect{{30, 40}, {500, 0}})); }},
                          Case{"no height for this body index", [&] { book.controller->i_setHeight_forBodyIndex(1, 3); }},
                          Case{"no text range for this body index",
                               [&] { EXPECT_EQ(book.controller->i_textRangeForBodyIndex(3), (OBRange{0, 0})); }},
                          Case{"only one page in flow mode", [&] { book.controller->desiredPageSizeForRelativePageIndex(1); }}}) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, as two of them expect the same message and an earlier report
        // would otherwise satisfy the later one.
        capture.clear();
        c.call();
        EXPECT_TRUE(capture.contains(c.message));
    }
}

TEST(HXFlowPageController, PointsMapToTheChunkWhoseBottomLiesBelowThem) {
    FlowBook book;
    book.controller->prepareForLayout();
    struct Case { double y; uint64_t chunk; };
    // On the page chunk 0 spans 40 to 790 and chunk 1 spans 790 to 1540. A point at 789 is still
    // in chunk 0, while 790, exactly on the bottom edge, already belongs to chunk 1. Points above
    // the body go to the first chunk and points below it to the last.
    for (const Case& c : {Case{-100, 0}, Case{789, 0}, Case{790, 1}, Case{1600, 2}, Case{90000, 2}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(book.controller->bodyIndexClosestToPoint({0, c.y}), c.chunk);
    }
}

TEST(HXFlowPageController, FastFlicksEndAtChunkTops) {
    // Chunks span 140–890, 890–1640, 1640–2390 on the canvas (origin 100, body offset 40).
    struct Case { const char* name; double velocity; double started; double target; bool snapped; double landed; };
    // The speed must exceed 0.2, so 0.2 itself does not snap in either direction. Going down, the
    // next top must already be in sight: started at 700 with 1000 visible, the view reaches 1700
    // and shows the top at 1640. Started at 0 it reaches only 1000, and the target is kept.
    const Case cases[] = {
        {"slow flick", 0.2, 0, 1000, false, 1000},
        {"slow flick up", -0.2, 0, 1000, false, 1000},
        {"fast flick up to its chunk's top", -0.21, 0, 1000, true, 890},
        {"down to the next chunk already in sight", 0.21, 700, 1000, true, 1640},
        {"down, next chunk out of sight: kept", 3, 0, 1000, false, 1000},
        {"down inside the last chunk: none below", 3, 0, 2000, false, 2000},
        {"down above every chunk: the first", 3, 0, 50, true, 140},
        {"up past every chunk: the first chunk above", -3, 0, 5000, true, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh book for each row keeps the estimated heights, and with them the tops in the
        // table above, the same for all rows.
        FlowBook book;
        book.origin = {0, 100};
        book.controller->prepareForLayout();
        GFPoint target{12, c.target};
        EXPECT_EQ(book.controller->scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
                      1000, {5, c.velocity}, {0, c.started}, &target),
                  c.snapped);
        EXPECT_EQ(target.y, c.landed);
        // Snapping is vertical only; the horizontal target must come back untouched.
        EXPECT_EQ(target.x, 12);
    }
}

TEST(HXFlowPageController, WidgetStacksStayWithinThePageHeight) {
    FlowBook book;
    // A container taller than the page is cut to the page height less 20, while one that fits
    // keeps its size. The width is not limited in either case.
    EXPECT_EQ(book.controller->widgetStackMaxContainerSizeForSize({300, 5000}),
              (GFSize{300, FlowBook::kPageSize.height - 20}));
    EXPECT_EQ(book.controller->widgetStackMaxContainerSizeForSize({300, 10}), (GFSize{300, 10}));
}

TEST(HXFlowPageController, ANodeOfSeveralPagesIsReported) {
    hxlayouttest::Book book;
    book.setText("one");
    book.addPage({});
    book.addPage({});
    OBAssertionCapture capture;
    Ref<HXFlowPageController> controller = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
        &book, nullptr, nullptr, book.type.get());
    EXPECT_TRUE(capture.contains("flow mode only supports one page per section"));
    controller->teardown();
}

using hxflowtest::OnScreen;

TEST(HXFlowPageController, LaysOutIntoTheOnScreenPageOrOneOfItsOwn) {
    FlowBook book;
    book.controller->prepareForLayout();
    HXFlowPageLayout* offscreen = nullptr;
    // No canvas shows the book yet, so this request makes the controller build the page in its own
    // layout controller. The pointer is kept to check that page further down.
    book.controller->p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { offscreen = layout; });
    ASSERT_TRUE(offscreen);
    EXPECT_EQ(offscreen->layoutController(), static_cast<RVDLayoutController*>(book.controller->drawablesLayoutController()));
    // Only a page in an onscreen layout controller starts the timer. Offscreen, chunks are laid
    // out on request alone.
    EXPECT_EQ(offscreen->layoutTimer(), nullptr);  // no background layout off screen
    EXPECT_TRUE(book.controller->cachedPageLayoutValidated());
    {
        OBAssertionCapture capture;
        Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(book.controller.get(), {0, 50});
        double above = 100, below = 100;
        book.controller->layoutContentAtLayoutAnchor_padAbove_padBelow(anchor.get(), &above, &below);
        // Laying out at an anchor is meant for a page the reader sees, so doing it offscreen is
        // reported. The report does not stop the work.
        EXPECT_TRUE(capture.contains("should be laying out into an onscreen layout"));
        EXPECT_TRUE(offscreen->flowBodyLayouts()[0]->isLaidOut());  // it lays out all the same
    }
    // Shown on a canvas, that page takes over and the offscreen one goes.
    OnScreen screen(book);
    // Two page layouts for one controller would both write heights into the same table, so the
    // offscreen page has to leave when a shown one registers.
    EXPECT_TRUE(book.controller->drawablesLayoutController()->infos().empty());
    EXPECT_EQ(book.controller->cachedPageLayout(), screen.layout());
    // Registering a new page resets the flag. The next block request validates the page and sets
    // it again.
    EXPECT_FALSE(book.controller->cachedPageLayoutValidated());
    book.controller->p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { EXPECT_EQ(layout, screen.layout()); });
    EXPECT_TRUE(book.controller->cachedPageLayoutValidated());
    OBAssertionCapture capture;
    // The first screen is still there on purpose. The newcomer is reported, yet it replaces the
    // registered page.
    OnScreen second(book);
    EXPECT_TRUE(capture.contains("should only have one onscreen layout at a time"));
    EXPECT_EQ(book.controller->cachedPageLayout(), second.layout());
    capture.clear();
    // Unregistering must compare layouts: the first page leaves after the second took its place,
    // which is reported, and the second must stay registered.
    screen.remove();  // no longer the registered one
    EXPECT_TRUE(capture.contains("should only have one page layout at a time"));
    EXPECT_EQ(book.controller->cachedPageLayout(), second.layout());
}

TEST(HXFlowPageController, APageOfAnotherSectionIsRefused) {
    FlowBook book, other;
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    section->setPageController(book.controller.get());
    // The section pairs this controller with a page taken from another book, so the page layout
    // made for it does not match the controller's own page.
    section->setPages({other.page});
    Ref<RVDLayoutController> layouts = RVDLayoutController::makeWithCanvas(nullptr);
    OBAssertionCapture capture;
    layouts->setInfos({section});
    layouts->validateLayouts();
    EXPECT_TRUE(capture.contains("page is from different section"));
    // A refused page must not be registered, or requests for this book would run on the other
    // book's text.
    EXPECT_EQ(book.controller->cachedPageLayout(), nullptr);
    // The page layout is taken out of the layout controller first; only then does the section give
    // up the page controller that layout refers to.
    layouts->setInfos({});
    layouts->validateLayouts();
    section->setPageController(nullptr);
}

TEST(HXFlowPageController, LooksUpCharactersLinesAndEdgesThroughItsPage) {
    FlowBook book;
    // Set before the page goes on screen, because the page layout is expected to have taken the
    // value over when it is checked below.
    book.observer.maxXEdgeObscured = true;
    OnScreen screen(book);
    // Of the 100 asked for, the body offset uses 40, and the remaining 60 is enough to have the
    // first chunk laid out. Chunk 2 is left for the lookup further down.
    double below = 100;
    book.controller->layoutContentFromTop(&below);
    HXFlowPageLayout& layout = *screen.layout();
    HXFlowBodyLayout& chunk0 = *layout.flowBodyLayouts()[0];
    ASSERT_TRUE(chunk0.isLaidOut());
    EXPECT_TRUE(layout.isMaxXEdgeObscured());
    const GFRect rect0 = book.controller->i_rectForBodyIndex(0);
    // Under the text; far below all text (the nearest chunk's end with the flag, else 0).
    EXPECT_EQ(book.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex({{30, 41}, {10, 1}}, 0), 0u);
    const GFRect farBelow{{30, 90000}, {10, 10}};
    EXPECT_EQ(book.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(farBelow, 0), 0u);
    const uint64_t closest =
        book.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody(farBelow, 0, true);
    // Zero would also be the plain miss answer, so the result has to be greater than 0 to show
    // that the flag made a difference.
    EXPECT_GT(closest, 0u);
    EXPECT_LE(closest, book.storage->length());
    // A character of a chunk not laid out yet gets its chunk laid out.
    const OBRange chunk2 = book.controller->i_textRangeForBodyIndex(2);
    // The character asked for is the first of its chunk, so its line's top and the chunk's top
    // must agree. The chunk's position is read after the call, since layout may have moved it.
    const GFPoint origin = book.controller->originOfCharacterIndex_forRelativePageIndex(chunk2.location, 0);
    EXPECT_TRUE(layout.flowBodyLayouts()[2]->isLaidOut());
    EXPECT_EQ(origin.y, book.controller->i_rectForBodyIndex(2).origin.y);
    // An index past the text belongs to no chunk and gives the zero point.
    EXPECT_EQ(book.controller->originOfCharacterIndex_forRelativePageIndex(book.storage->length() + 5, 0), (GFPoint{}));
    // The first line whose middle lies below the rect's top.
    const OBRange line = book.controller->firstLineInRect_fromCharIndex({{0, rect0.origin.y + 10}, {600, 100}}, 0);
    EXPECT_EQ(line, chunk0.columns().front()->rangeOfLineFragmentAtIndex(1));
    // Below all text there is no line, and the location says so; index 0 would look like a real
    // line.
    EXPECT_EQ(book.controller->firstLineInRect_fromCharIndex({{0, 1e6}, {600, 100}}, 0).location, OBNotFound);
}

TEST(HXFlowPageController, WhatAFlowPageHasNoneOfIsReported) {
    FlowBook book;
    struct Case { const char* message; std::function<void()> call; };
    // Called through the protocol's type, so these calls take the virtual overrides that general
    // layout code would reach.
    HXPageController& pc = *book.controller;
    const Case cases[] = {
        {"doesn't have normal page hints", [&] { EXPECT_EQ(pc.i_pageHintForPageIndex(0), nullptr); }},
        {"doesn't want to be told the page size", [&] { pc.i_setPageHintSize_forRelativePageIndex({1, 1}, 0); }},
        {"doesn't support trimming", [&] { pc.i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(0, 0, nullptr, 0); }},
        {"doesn't support prior column", [&] { EXPECT_EQ(pc.i_columnPriorToPageIndex(0), nullptr); }},
        {"doesn't support following column", [&] { EXPECT_EQ(pc.i_columnAfterPageIndex(0), nullptr); }},
        {"doesn't support child hints", [&] { EXPECT_EQ(pc.i_firstChildHintAfterPageIndex(0), nullptr); }},
        {"doesn't support inflation", [&] { pc.i_inflateColumnsInBodyLayout(nullptr); }},
        {"can't search yet", [&] { EXPECT_EQ(book.controller->rootSearchTargetCountThroughIndex(3), 0u); }},
        {"can't search yet", [&] { EXPECT_EQ(book.controller->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(4, "x", 0, 0), 4u); }},
        {"only one page in flow mode", [&] { EXPECT_EQ(pc.pageInfoForRelativePageIndex(1), book.page.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OBAssertionCapture capture;
        c.call();
        EXPECT_TRUE(capture.contains(c.message));
    }
    EXPECT_EQ(pc.pageCount(), 1u);
    EXPECT_TRUE(pc.needsAnnotationSourceForLayout(nullptr));
    // Topic hints are the quiet exception: null is a normal answer here and nothing is reported.
    EXPECT_EQ(pc.i_topicHintsPriorToPageIndex(0), nullptr);
}
