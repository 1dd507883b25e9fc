#include "HXFlowPageController.h"

#include "HXFlowTesting.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>

using hxflowtest::FlowBook;

TEST(HXFlowPageController, ChunksHoldWholeParagraphsInOrder) {
    struct Case { int paragraphs; bool compact; std::vector<uint64_t> paragraphsPerChunk; };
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
            EXPECT_EQ(hints[i].top, 750.0 * double(i));
            EXPECT_EQ(hints[i].height, 750);
            EXPECT_EQ(hints[i].textRange.location, next);
            const OBRange paragraphs = book.storage->paragraphIndexRangeForCharRange(hints[i].textRange);
            EXPECT_EQ(paragraphs.location, paragraph);
            EXPECT_EQ(paragraphs.length, c.paragraphsPerChunk[i]);
            next = hints[i].textRange.end();
            paragraph += c.paragraphsPerChunk[i];
        }
        EXPECT_EQ(next, book.storage->length());
        EXPECT_EQ(book.controller->i_bodyCount(), hints.size());
    }
}

TEST(HXFlowPageController, EmptyTextGivesNoChunks) {
    FlowBook book(0);
    book.controller->prepareForLayout();
    EXPECT_TRUE(book.controller->isLoaded());
    EXPECT_EQ(book.controller->i_bodyCount(), 0u);
    EXPECT_EQ(book.controller->bodyIndexClosestToPoint({0, 100}), 0u);
    GFPoint target{0, 400};
    EXPECT_FALSE(book.controller->scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
        600, {0, 3}, {0, 0}, &target));
}

TEST(HXFlowPageController, PageHeightIsEstimatedThenFollowsTheChunks) {
    FlowBook book;
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 5000);
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).width, FlowBook::kPageSize.width);
    book.controller->prepareForLayout();
    book.page->setAutosizeMargin({0, 7});
    book.controller->i_setGutterOverhang(3.5);
    // Three chunks of 750, the body offset 40, the margin 7, 20 and the overhang, rounded up.
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 2250 + 40 + 7 + 20 + 4);
    book.page->setHasBodyFlow(false);
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height, 40 + 7 + 20 + 4);
}

TEST(HXFlowPageController, AMeasuredHeightMovesTheLaterChunksAfterTellingTheObserver) {
    FlowBook book;
    book.controller->prepareForLayout();
    book.controller->i_setHeight_forBodyIndex(300, 0);
    EXPECT_EQ(book.observer.willChange, 1);
    EXPECT_EQ(book.observer.firstTopsSeen, std::vector<double>{750});
    const std::vector<HXFlowPageController::BodyHint> hints = book.controller->bodyHints();
    EXPECT_EQ(hints[1].top, 300);
    EXPECT_EQ(hints[2].top, 1050);
    const GFRect rect = book.controller->i_rectForBodyIndex(1);
    EXPECT_EQ(rect, (GFRect{{30, 340}, {500, 750}}));
    book.controller->i_setHeight_forBodyIndex(300, 0);
    EXPECT_EQ(book.observer.willChange, 1);  // unchanged: nobody is told
}

TEST(HXFlowPageController, GeometryStaysFinite) {
    FlowBook book;
    book.controller->prepareForLayout();
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), -5.0}) {
        SCOPED_TRACE(bad);
        OBAssertionCapture capture;
        book.controller->i_setHeight_forBodyIndex(bad, 1);
        EXPECT_TRUE(capture.contains("keeps its height"));
        EXPECT_EQ(book.controller->bodyHints()[1].height, 750);
        EXPECT_EQ(book.controller->bodyHints()[2].top, 1500);
        book.controller->i_setGutterOverhang(bad == -5.0 ? 0 : bad);
        EXPECT_TRUE(std::isfinite(book.controller->desiredPageSizeForRelativePageIndex(0).height));
    }
    EXPECT_EQ(book.observer.willChange, 0);
}

TEST(HXFlowPageController, IndexesPastTheTableAreReportedWithFallbacks) {
    FlowBook book;
    OBAssertionCapture capture;
    book.controller->i_bodyCount();
    EXPECT_TRUE(capture.contains("don't know body count before being loaded"));
    EXPECT_EQ(book.controller->bodyTopAtIndex(7), 40);  // before loading: the body offset
    book.controller->prepareForLayout();
    struct Case { const char* message; std::function<void()> call; };
    for (const Case& c : {Case{"invalid body index", [&] { EXPECT_EQ(book.controller->bodyTopAtIndex(3), 40); }},
                          Case{"no height for this body index",
                               [&] { EXPECT_EQ(book.controller->i_rectForBodyIndex(3), (GFRect{{30, 40}, {500, 0}})); }},
                          Case{"no height for this body index", [&] { book.controller->i_setHeight_forBodyIndex(1, 3); }},
                          Case{"no text range for this body index",
                               [&] { EXPECT_EQ(book.controller->i_textRangeForBodyIndex(3), (OBRange{0, 0})); }},
                          Case{"only one page in flow mode", [&] { book.controller->desiredPageSizeForRelativePageIndex(1); }}}) {
        SCOPED_TRACE(c.message);
        capture.clear();
        c.call();
        EXPECT_TRUE(capture.contains(c.message));
    }
}

TEST(HXFlowPageController, PointsMapToTheChunkWhoseBottomLiesBelowThem) {
    FlowBook book;
    book.controller->prepareForLayout();
    struct Case { double y; uint64_t chunk; };
    for (const Case& c : {Case{-100, 0}, Case{789, 0}, Case{790, 1}, Case{1600, 2}, Case{90000, 2}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(book.controller->bodyIndexClosestToPoint({0, c.y}), c.chunk);
    }
}

TEST(HXFlowPageController, FastFlicksEndAtChunkTops) {
    // Chunks span 140–890, 890–1640, 1640–2390 on the canvas (origin 100, body offset 40).
    struct Case { const char* name; double velocity; double started; double target; bool snapped; double landed; };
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
        FlowBook book;
        book.origin = {0, 100};
        book.controller->prepareForLayout();
        GFPoint target{12, c.target};
        EXPECT_EQ(book.controller->scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
                      1000, {5, c.velocity}, {0, c.started}, &target),
                  c.snapped);
        EXPECT_EQ(target.y, c.landed);
        EXPECT_EQ(target.x, 12);
    }
}

TEST(HXFlowPageController, WidgetStacksStayWithinThePageHeight) {
    FlowBook book;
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
