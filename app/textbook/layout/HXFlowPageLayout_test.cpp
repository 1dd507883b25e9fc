/*
 * Exercises chunk-by-chunk layout of a flow page: on request around an anchor, from either end,
 * and from a repeating timer. A FlowBook supplies the text, model and page controller, and an
 * OnScreen built on it puts the page into a layout controller, so the book is configured first and
 * has to outlive the screen. The tests then drive layout and compare the chunks' isLaidOut flags
 * with the controller's body hints, whose heights start as estimates and give way to measured
 * ones. Later tests add gutter drawables and a simulated document view that scrolls to cancel
 * height changes.
 */
#include "HXFlowPageLayout.h"

#include "HXFlowLayoutAnchor.h"
#include "HXFlowOnScreenTesting.h"

#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

using hxflowtest::FlowBook;

namespace {
using hxflowtest::OnScreen;

std::vector<bool> laidOut(const HXFlowPageLayout& layout) {
    std::vector<bool> out;
    for (const Ref<HXFlowBodyLayout>& body : layout.flowBodyLayouts()) out.push_back(body->isLaidOut());
    return out;
}
size_t laidOutCount(const HXFlowPageLayout& layout) {
    const std::vector<bool> done = laidOut(layout);
    return size_t(std::count(done.begin(), done.end(), true));
}

// Twelve chunks of five paragraphs, ten characters a line: each chunk several hundred points tall.
FlowBook& narrowed(FlowBook& book) {
    // The width has to be in place before the OnScreen exists. Handing the book back lets
    // TallChunks do this inside its member initializer.
    book.observer.bodyFrame.size.width = 40;
    return book;
}
// Member order matters: book is built first, narrowed while screen is being initialized, and
// destroyed after screen. Sixty paragraphs at five a chunk give the 12 chunks the tests count on.
struct TallChunks {
    FlowBook book{60};
    OnScreen screen{narrowed(book)};
};

void expectNoReports(const OBAssertionCapture& capture) {
    for (const OBAssertionReport& report : capture.reports()) ADD_FAILURE() << report.method << ": " << report.message;
}

// Gutter drawables of the given heights at characters of the body, 20 points into the right margin.
std::vector<Ref<RVDImageInfo>> addGutterDrawables(FlowBook& book, const std::vector<std::pair<uint64_t, double>>& at,
                                                  double offsetY = 0) {
    // Filled in the order of the pairs given, so a test can refer to a drawable by index. The
    // geometry supplies x, width and height; the vertical place is worked out during layout from
    // the character and offsetY.
    std::vector<Ref<RVDImageInfo>> out;
    Ref<HXWGutterDrawableStorage> gutter = book.body->gutterDrawableStorage();
    for (const auto& [charIndex, height] : at) {
        Ref<RVDImageInfo> info = RVDImageInfo::makeWithContext_geometry_imageData(
            book.context.get(), RVDInfoGeometry::makeWithPosition_size_angle({550, 0}, {40, height}), nullptr);
        Ref<HXWGutterObjectPositioning> positioning = HXWGutterObjectPositioning::makeWithContext(book.context.get());
        positioning->setBodyCharIndex(charIndex);
        positioning->setOffset({0, offsetY});
        gutter->addDrawable_positioning_insertContext(info, positioning);
        out.push_back(info);
    }
    return out;
}

GFRect frameOfInfo(OnScreen& screen, const RVDInfo* info) {
    RVDLayout* layout = screen.layouts->layoutForInfo(info);
    return layout && layout->geometry() ? layout->geometry()->frame() : GFRectNull;
}

// One style is shared by the listed paragraphs and applied to one-paragraph ranges, because they
// need not be adjacent. The drop cap takes one character and three lines.
void applyDropCaps(FlowBook& book, std::initializer_list<uint64_t> paragraphs) {
    Ref<RVSStyle> dropCap = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(
        book.context.get(), "Drop cap", nullptr, false);
    dropCap->setValue_forProperty(OBValue(8.0), 17);
    dropCap->setValue_forProperty(OBValue(RVWPDropCap::makeWithCharacterCount_lineCount(1, 3)), 105);
    for (uint64_t p : paragraphs)
        book.storage->applyObject_toParagraphIndexRange_forKind(dropCap.get(), {p, 1}, RVWPAttributeKindParagraphStyle);
}
}  // namespace

// An anchor 20 points down chunk 3 already has 20 points of text above it, so 980 remain to be
// found upwards: chunk 2 alone falls short and chunk 1 completes it. Below, chunk 3 gives its
// height less 20 and chunk 4 the rest.
TEST(HXFlowPageLayout, AnAnchorInChunkThreeWithPadding1000LaysOutUpAndDownUntilFilled) {
    TallChunks tall;
    FlowBook& book = tall.book;
    OnScreen& screen = tall.screen;
    ASSERT_TRUE(screen.layout());
    OBAssertionCapture capture;
    double above = 1000, below = 1000;
    screen.layout()->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(3, 20, &above, &below);
    const std::vector<bool> done = laidOut(*screen.layout());
    ASSERT_EQ(done.size(), 12u);
    const auto hints = book.controller->bodyHints();
    // Chunk 3, then upwards while text above the anchor is missing, then downwards.
    EXPECT_EQ(done, (std::vector<bool>{false, true, true, true, true, false, false, false, false, false, false, false}));
    // These four bounds prove the stopping point: one chunk fewer would not fill 1000 points on
    // that side, and one more is not needed. A change of text width or line height can move them,
    // and the expected flags above with them.
    EXPECT_LT(20 + hints[2].height, 1000);
    EXPECT_GE(20 + hints[2].height + hints[1].height, 1000);
    EXPECT_LT(hints[3].height - 20, 1000);
    EXPECT_GE(hints[3].height - 20 + hints[4].height, 1000);
    // The paddings are in-out: the laid-out text is subtracted and the remainder comes back, zero
    // or negative once filled. With chunks of 600 points, above would end at 1000 - 20 - 600 - 600
    // = -220.
    EXPECT_EQ(above, 1000 - 20 - hints[2].height - hints[1].height);
    EXPECT_EQ(below, 1000 - (hints[3].height - 20) - hints[4].height);
    for (uint64_t i = 0; i < hints.size(); ++i) EXPECT_EQ(hints[i].height == 750, !done[i]) << i;
    expectNoReports(capture);
}

// Each request from an end lays out one chunk here, because a single tall chunk uses up the whole
// padding. The calls add up on the same layout, so the count goes from 1 to 2.
TEST(HXFlowPageLayout, FromTheTopOrTheBottomAndPastTheTable) {
    TallChunks tall;
    FlowBook& book = tall.book;
    OnScreen& screen = tall.screen;
    HXFlowPageLayout& layout = *screen.layout();
    double below = 500;
    layout.layoutContentFromTop(&below);  // less the body offset of 40
    EXPECT_EQ(laidOut(layout)[0], true);
    EXPECT_EQ(laidOutCount(layout), 1u);
    EXPECT_EQ(below, 500 - 40 - book.controller->bodyHints()[0].height);
    double above = 10;
    layout.layoutContentFromBottom(&above);
    EXPECT_TRUE(laidOut(layout).back());
    EXPECT_EQ(laidOutCount(layout), 2u);
    OBAssertionCapture capture;
    double a = 100, b = 100;
    // Twelve chunks have indices 0 to 11, so 12 is the first invalid one. The call has to report
    // it and lay out nothing, hence the count still being 2.
    layout.layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(12, 0, &a, &b);
    EXPECT_TRUE(capture.contains("invalid body index"));
    EXPECT_EQ(laidOutCount(layout), 2u);
}

TEST(HXFlowPageLayout, TheTimerLaysOutOneChunkPerTickNearestTheMiddleThenStops) {
    // Installed before the page creates its timer, so that ticks come just when runFor advances
    // the time.
    OBManualClockScope manual;
    TallChunks tall;
    OnScreen& screen = tall.screen;
    HXFlowPageLayout& layout = *screen.layout();
    ASSERT_TRUE(layout.layoutTimer());
    EXPECT_TRUE(layout.layoutTimer()->isValid());
    // Chunks not yet measured count 750 points each below the body's top of 40, so chunk 4 starts
    // at 40 + 4 * 750 = 3040.
    screen.view().visible = {{0, 3000}, {600, 800}};  // the middle, 3400, is in chunk 4 (3040…3790)
    OBTestPump::runFor(0.2);
    EXPECT_EQ(laidOutCount(layout), 0u);
    OBTestPump::runFor(0.05);
    EXPECT_EQ(laidOut(layout)[4], true);
    EXPECT_EQ(laidOutCount(layout), 1u);
    // One second covers four intervals. These ticks have to pass without layout yet leave the
    // timer running, since the loop below relies on it for the other 11 chunks.
    screen.view().scrolling = true;  // the reader scrolls: no layout meanwhile
    OBTestPump::runFor(1);
    EXPECT_EQ(laidOutCount(layout), 1u);
    screen.view().scrolling = false;
    for (size_t ticks = 2; ticks <= 12; ++ticks) {
        OBTestPump::runFor(0.25);
        EXPECT_EQ(laidOutCount(layout), ticks);
    }
    EXPECT_EQ(layout.layoutTimer(), nullptr);  // it stopped itself
    OBTestPump::runFor(2);
    EXPECT_EQ(laidOutCount(layout), 12u);
}

// A request takes the page controller's lock, then the tree's: a tick taking
// them the other way on another thread would deadlock with it.
TEST(HXFlowPageLayout, ATickHoldsThePageControllersLockWheneverItHoldsTheTreesAsARequestDoes) {
    OBManualClockScope manual;
    TallChunks tall;
    HXFlowPageLayout& layout = *tall.screen.layout();
    std::recursive_mutex* tree = tall.screen.layouts->lockTree().mutex();
    std::recursive_mutex* table = tall.book.controller->lockTable().mutex();
    // The lock is tried from a second thread because a recursive mutex lets its owner in again, so
    // a try from this thread could not tell whether it already held the lock. A successful attempt
    // is released before the thread ends, so probing leaves the lock as it was.
    auto heldHere = [](std::recursive_mutex* lock) {
        bool free = false;
        std::thread([&] {
            std::unique_lock<std::recursive_mutex> attempt(*lock, std::try_to_lock);
            free = attempt.owns_lock();
        }).join();
        return !free;
    };
    int treeHeld = 0, tableFree = 0;
    // The body frame callback runs during layout, which makes it a place to sample both locks.
    // Calls made without the tree's lock are passed over, because the rule concerns moments when
    // it is held.
    tall.book.observer.onBodyFrame = [&] {
        if (!heldHere(tree)) return;
        ++treeHeld;
        if (!heldHere(table)) ++tableFree;
    };
    for (int tick = 0; tick < 3; ++tick) layout.p_layoutNextBodyLayout();
    // The callback refers to locals that are destroyed before tall, so it is cleared while they
    // still exist.
    tall.book.observer.onBodyFrame = nullptr;
    EXPECT_EQ(laidOutCount(layout), 3u);
    // Without this check the test would pass even if no sample had been taken under the tree's
    // lock.
    EXPECT_GT(treeHeld, 0);
    EXPECT_EQ(tableFree, 0) << "the tick held the tree's lock without the page controller's";
}

// After either ending the timer must be invalid and later requests must lay out nothing more. The
// final check accepts a count of 1 or 0, so it does not fix whether the finished chunk is kept.
TEST(HXFlowPageLayout, TheTimerAndBackgroundWorkEndWithTheLayout) {
    OBManualClockScope manual;
    struct Case { const char* name; std::function<void(OnScreen&)> end; };
    const Case cases[] = {
        {"the page leaves its layout controller", [](OnScreen& s) { s.remove(); }},
        {"the page controller is torn down", [](OnScreen& s) { s.book.controller->teardown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowBook book(60);
        OnScreen screen(book);
        // This reference, like the one to the timer below, keeps the object alive after the page
        // has gone so that its state can still be examined.
        Ref<HXFlowPageLayout> layout(screen.layout());
        ASSERT_TRUE(layout->layoutTimer());
        Ref<OBTimer> timer(layout->layoutTimer());
        OBTestPump::runFor(0.25);
        EXPECT_EQ(laidOutCount(*layout), 1u);
        c.end(screen);
        EXPECT_FALSE(timer->isValid());
        EXPECT_EQ(layout->layoutTimer(), nullptr);
        OBTestPump::runFor(5);
        layout->p_layoutNextBodyLayout();
        double above = 1000, below = 1000;
        book.controller->layoutContentFromTop(&below);
        layout->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(5, 0, &above, &below);
        EXPECT_LE(laidOutCount(*layout), 1u);
    }
}

// The setting is changed and the capture opened before the OnScreen is built, because the report
// comes while the screen is being set up.
TEST(HXFlowPageLayout, AFlowPageThatDoesNotAutosizeIsReported) {
    FlowBook book;
    book.page->setAutosizes(false);
    OBAssertionCapture capture;
    OnScreen screen(book);
    EXPECT_TRUE(capture.contains("flow pages must autosize"));
}

// A style with property 91 set to true must come back as a different style that answers 0, while
// one with false or no value is returned as the same object. The pointer comparison shows that a
// substitute appears just where it is needed.
TEST(HXFlowPageLayout, ParagraphsAskingForAPageBreakAreLaidOutWithout) {
    FlowBook book(3);
    OnScreen screen(book);
    HXFlowPageLayout& layout = *screen.layout();
    struct Case { const char* name; std::optional<bool> breakBefore; bool replaced; };
    for (const Case& c : {Case{"set", true, true}, Case{"zero", false, false}, Case{"absent", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(
            book.context.get(), std::string("Style ") + c.name, nullptr, false);
        if (c.breakBefore) style->setValue_forProperty(OBValue(*c.breakBefore), 91);
        book.storage->applyObject_toParagraphIndexRange_forKind(style.get(), {1, 1}, RVWPAttributeKindParagraphStyle);
        Ref<RVSStyle> answered = layout.paragraphStyleAtParIndex_effectiveRange(1, nullptr);
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered.get() != style.get(), c.replaced);
        EXPECT_EQ(answered->valueForProperty(91).longLongValue(), 0);
    }
}

TEST(HXFlowPageLayout, RegularGutterDrawablesStandBesideTheirLines24PointsApart) {
    FlowBook book(12);
    // The chunk text ranges are read before a screen exists, so the controller has to be prepared
    // by hand first. Twelve paragraphs split into chunks of 5, 5 and 2, which makes chunk 2 the
    // last.
    book.controller->prepareForLayout();
    const OBRange chunk1 = book.controller->i_textRangeForBodyIndex(1);
    const OBRange chunk2 = book.controller->i_textRangeForBodyIndex(2);
    auto sameLine = addGutterDrawables(book, {{3, 100}, {3, 50}});
    auto early = addGutterDrawables(book, {{chunk1.location + 2, 30}}, -500);  // would stand above the page
    auto late = addGutterDrawables(book, {{chunk2.location, 2000}});            // reaches below the last chunk
    OnScreen screen(book);
    HXFlowPageLayout& layout = *screen.layout();
    OBAssertionCapture capture;
    double below = 50;
    layout.layoutContentFromTop(&below);  // chunk 0 only
    EXPECT_EQ(laidOutCount(layout), 1u);
    EXPECT_EQ(frameOfInfo(screen, sameLine[0].get()).origin.y, 40);  // the body's top line
    EXPECT_EQ(frameOfInfo(screen, sameLine[1].get()).origin.y, 40 + 100 + 24);
    EXPECT_EQ(frameOfInfo(screen, sameLine[1].get()).origin.x, 550);
    // Drawables of chunks not laid out wait.
    EXPECT_EQ(screen.layouts->layoutForInfo(early[0].get()), nullptr);
    EXPECT_EQ(screen.layouts->layoutForInfo(late[0].get()), nullptr);
    double above = 10000, below2 = 10000;
    // Padding of 10000 both ways lays out the remaining chunks. The early drawable then lands at
    // 40 + 100 + 24 + 50 + 24 = 238, since spacing wins over its offset of -500.
    layout.layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(2, 0, &above, &below2);
    EXPECT_EQ(laidOutCount(layout), 3u);
    // Pushed from above the page to 0, then down to keep 24 points below the drawable before it.
    EXPECT_EQ(frameOfInfo(screen, early[0].get()).origin.y, 40 + 100 + 24 + 50 + 24);
    const GFRect lateFrame = frameOfInfo(screen, late[0].get());
    // The late drawable stands at the top of its chunk unless spacing pushes it further down. The
    // early one ends at 238 + 30 = 268, so 292 is the smallest y that spacing allows.
    EXPECT_EQ(lateFrame.origin.y, std::max(book.controller->i_rectForBodyIndex(2).origin.y,
                                           GFRectGetMaxY(frameOfInfo(screen, early[0].get())) + 24));
    const double lastBottom = GFRectGetMaxY(book.controller->i_rectForBodyIndex(2));
    // At 2000 points the drawable runs past the last chunk. The page height has to include that
    // excess, or the drawable would extend beyond the page.
    EXPECT_EQ(book.controller->i_gutterOverhang(), GFRectGetMaxY(lateFrame) - lastBottom);
    EXPECT_EQ(book.controller->desiredPageSizeForRelativePageIndex(0).height,
              std::ceil(float(book.controller->bodyHints().back().top + book.controller->bodyHints().back().height) + 40 +
                        20 + float(book.controller->i_gutterOverhang())));
    // Validating again keeps them where they were placed.
    screen.layouts->validateLayouts();
    EXPECT_EQ(frameOfInfo(screen, sameLine[1].get()).origin.y, 40 + 100 + 24);
    expectNoReports(capture);
}

// Compact flow makes a chunk of every paragraph, hence 12 here where regular flow has 3. Drawables
// take up room in the column instead of standing beside it, so a chunk's rect is its text plus,
// for each drawable, the drawable's height and a 24-point gap after it.
TEST(HXFlowPageLayout, CompactGutterDrawablesStackUnderTheirChunk) {
    FlowBook book(12, true);
    book.controller->prepareForLayout();
    const OBRange paragraph1 = book.controller->i_textRangeForBodyIndex(1);
    // The second drawable sits at the end index of paragraph 1, on the boundary with the next
    // chunk, to settle which of the two takes it.
    auto stacked = addGutterDrawables(book, {{paragraph1.location + 4, 100}, {paragraph1.end(), 50}});
    auto loose = addGutterDrawables(book, {{OBNotFound, 70}});
    OnScreen screen(book);
    HXFlowPageLayout& layout = *screen.layout();
    OBAssertionCapture capture;
    double above = 100000, below = 100000;
    layout.layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(1, 0, &above, &below);
    ASSERT_EQ(laidOutCount(layout), 12u);
    const HXFlowBodyLayout& chunk1 = *layout.flowBodyLayouts()[1];
    const GFRect rect1 = book.controller->i_rectForBodyIndex(1);
    EXPECT_EQ(rect1.size.height, chunk1.textHeight() + 100 + 24 + 50 + 24);
    EXPECT_EQ(frameOfInfo(screen, stacked[0].get()).origin.y, rect1.origin.y + chunk1.textHeight());
    EXPECT_EQ(frameOfInfo(screen, stacked[1].get()).origin.y, rect1.origin.y + chunk1.textHeight() + 100 + 24);
    EXPECT_EQ(layout.assignedGutterLayoutForInfo(stacked[1].get()), &chunk1);  // the boundary's earlier chunk
    // Without a character: under the last chunk.
    const HXFlowBodyLayout& last = *layout.flowBodyLayouts().back();
    const GFRect lastRect = book.controller->i_rectForBodyIndex(11);
    EXPECT_EQ(layout.assignedGutterLayoutForInfo(loose[0].get()), &last);
    EXPECT_EQ(lastRect.size.height, last.textHeight() + 70 + 24);
    EXPECT_EQ(frameOfInfo(screen, loose[0].get()).origin.y, lastRect.origin.y + last.textHeight());
    expectNoReports(capture);
}

// NaN and both infinities go in as vertical offsets. One that survived placement could spread
// through sums into the overhang, the page height and the chunk positions, so these results are
// checked separately.
TEST(HXFlowPageLayout, FlowGeometryStaysFinite) {
    FlowBook book(12);
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY)}) addGutterDrawables(book, {{3, 40}}, bad);
    OnScreen screen(book);
    double above = 1e9, below = 1e9;
    screen.layout()->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(0, 0, &above, &below);
    EXPECT_TRUE(std::isfinite(book.controller->i_gutterOverhang()));
    EXPECT_TRUE(std::isfinite(book.controller->desiredPageSizeForRelativePageIndex(0).height));
    for (const auto& hint : book.controller->bodyHints()) EXPECT_TRUE(std::isfinite(hint.top) && std::isfinite(hint.height));
    for (const Ref<RVDAbstractLayout>& child : screen.layout()->children()) {
        const GFRect frame = child->geometry() ? child->geometry()->frame() : GFRect{};
        EXPECT_TRUE(std::isfinite(frame.origin.y) && std::isfinite(frame.size.height));
    }
}

// At a page width of 384 the factor is 384 / 768 = 0.5. The scale goes into the transform, so the
// size stays 100 by 50 while the frame comes out 50 wide.
TEST(HXFlowPageLayout, FloatingDrawablesScaleOnlyOffTheUnscaledWidth) {
    for (double width : {768.0, 384.0}) {
        SCOPED_TRACE(width);
        FlowBook book(3);
        book.pageWidth = width;
        book.scaleFlowLayouts = true;
        RVDImageInfo& picture = book.addPicture(*book.page, {{10, 10}, {100, 50}}, 0);
        OnScreen screen(book);
        RVDLayout* layout = screen.layouts->layoutForInfo(&picture);
        ASSERT_TRUE(layout);
        Ref<RVDLayoutGeometry> own = RVDLayoutGeometry::makeWithFrame({{10, 10}, {100, 50}});
        Ref<RVDLayoutGeometry> adjusted = screen.layout()->adjustLayoutGeometry_forLayout(own.get(), layout);
        EXPECT_EQ(adjusted->size(), own->size());
        EXPECT_EQ(adjusted->transform().a, width / 768);
        EXPECT_EQ(adjusted->frame().size.width, 100 * width / 768);
        // Switching this after the page exists still changes the answer, so the flag has to be
        // read at each call and not remembered from setup.
        book.scaleFlowLayouts = false;
        EXPECT_EQ(screen.layout()->adjustLayoutGeometry_forLayout(own.get(), layout)->transform().a, 1);
    }
}

namespace {
// What the document view does around a flow page: it holds an anchor while chunk heights change and then
// scrolls by the anchor's drift, so the text under the reader stays where it was on screen.
struct DocumentView {
    OnScreen& screen;
    double contentOffset;
    double visibleHeight = 400;
    Ref<HXFlowLayoutAnchor> anchor;
    // The callback comes before heights change, the last moment at which the old position can be
    // recorded. show() gives the view its visible rect before the first layout request.
    DocumentView(OnScreen& s, double offset) : screen(s), contentOffset(offset) {
        screen.book.observer.onWillChange = [this] { takeAnchor(); };
        show();
    }
    // The book outlives this view and the callback captures this, so it has to be removed here.
    ~DocumentView() { screen.book.observer.onWillChange = nullptr; }
    // An anchor already held is kept: several changes can come before settle(), and the drift has
    // to be counted from the first of them.
    void takeAnchor() {
        if (!anchor)
            anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(screen.book.controller.get(), {0, contentOffset});
    }
    void show() { screen.view().visible = {{0, contentOffset}, {600, visibleHeight}}; }
    void layoutAroundAnchor() {
        takeAnchor();
        double above = visibleHeight, below = visibleHeight;
        screen.book.controller->layoutContentAtLayoutAnchor_padAbove_padBelow(anchor.get(), &above, &below);
        settle();
    }
    void settle() {
        // The exchange empties anchor, so the next change takes a new one at the corrected offset.
        // If the chunks above shrink by 250 points in total, the drift is -250 and an offset of
        // 3000 becomes 2750, which leaves the text at the same height on screen.
        if (anchor) contentOffset += std::exchange(anchor, nullptr)->deltaFromOriginalOffset().y;
        show();
        screen.layouts->validateLayouts();
    }
    double screenY(uint64_t charIndex) {
        return screen.book.controller->originOfCharacterIndex_forRelativePageIndex(charIndex, 0).y - contentOffset;
    }
};

// Forty paragraphs give 8 regular chunks or 40 compact ones. The model is complete before a screen
// is built on it. Paragraphs 12 and 30 fall in different chunks in both modes: in regular flow, 12
// / 5 gives chunk 2 and 30 / 5 gives chunk 6.
struct FlowNode {
    FlowBook book;
    std::vector<Ref<RVDImageInfo>> gutter;
    explicit FlowNode(bool compact) : book(40, compact) {
        book.observer.bodyFrame.size.width = 120;
        applyDropCaps(book, {7, 23});
        const OBRange p12 = book.storage->textRangeForParagraphAtIndex(12);
        const OBRange p30 = book.storage->textRangeForParagraphAtIndex(30);
        gutter = addGutterDrawables(book, {{p12.location + 1, 60}, {p12.location + 2, 30}, {p30.location + 5, 45}});
    }
    uint64_t chunkOf(const RVDImageInfo* info) {
        Ref<HXWGutterObjectPositioning> at = book.body->gutterDrawableStorage()->positioningOfDrawable(info);
        const auto hints = book.controller->bodyHints();
        for (uint64_t i = 0; i < hints.size(); ++i)
            if (hints[i].textRange.contains(at->bodyCharIndex())) return i;
        return OBNotFound;
    }
};
}  // namespace

// The first request covers a screen height each way from the anchor at offset 3000, and the timer
// finishes the rest. settle() corrects the scroll offset after each tick, so the position is
// compared for exact equality with the first one; a tolerance would hide drift that builds up over
// many ticks.
TEST(HXFlowPageLayout, AContentNodeInFlowIsLaidOutAroundTheReaderThenInTheBackgroundWithTheTextHeldStill) {
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact flow" : "regular flow");
        OBManualClockScope manual;
        FlowNode node(compact);
        OnScreen screen(node.book);
        OBAssertionCapture capture;
        DocumentView view(screen, 3000);
        view.layoutAroundAnchor();
        HXFlowPageLayout& layout = *screen.layout();
        const size_t chunks = layout.flowBodyLayouts().size();
        ASSERT_EQ(chunks, compact ? 40u : 8u);
        const size_t first = laidOutCount(layout);
        EXPECT_GT(first, 0u);
        EXPECT_LT(first, chunks);
        // The text at the top of the screen, and where it stands on screen.
        const uint64_t anchored = node.book.controller->firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(
            {{30, view.contentOffset + 1}, {120, 1}}, 0);
        // The probe rect starts 1 point below the top of the view, and the line it meets may begin
        // a little above or below that edge. The 20 points either way allow for a partly hidden
        // line.
        const double onScreen = view.screenY(anchored);
        EXPECT_GE(onScreen, -20);
        EXPECT_LE(onScreen, 20);
        // Each tick lays out one more chunk; the text stays put on screen as the estimates give way.
        for (size_t laid = first + 1; laid <= chunks; ++laid) {
            // The timer has to last until the final chunk is done. Advancing by one interval
            // allows one tick, so the count must rise by one.
            ASSERT_TRUE(layout.layoutTimer());
            OBTestPump::runFor(HXFlowPageLayout::kLayoutInterval);
            view.settle();
            EXPECT_EQ(laidOutCount(layout), laid);
            EXPECT_EQ(view.screenY(anchored), onScreen) << laid;
        }
        EXPECT_EQ(layout.layoutTimer(), nullptr);
        const GFRect a = frameOfInfo(screen, node.gutter[0].get()), b = frameOfInfo(screen, node.gutter[1].get());
        const GFRect c = frameOfInfo(screen, node.gutter[2].get());
        EXPECT_EQ(b.origin.y, GFRectGetMaxY(a) + 24);  // the same line: 24 points apart
        const uint64_t chunkA = node.chunkOf(node.gutter[0].get()), chunkC = node.chunkOf(node.gutter[2].get());
        const GFRect rectA = node.book.controller->i_rectForBodyIndex(chunkA);
        const GFRect rectC = node.book.controller->i_rectForBodyIndex(chunkC);
        if (compact) {
            // Stacked under their chunk's text, which they lengthen.
            const double textA = layout.flowBodyLayouts()[chunkA]->textHeight();
            EXPECT_EQ(a.origin.y, rectA.origin.y + textA);
            EXPECT_EQ(rectA.size.height, textA + 60 + 24 + 30 + 24);
            EXPECT_EQ(c.origin.y, rectC.origin.y + layout.flowBodyLayouts()[chunkC]->textHeight());
        } else {
            // Beside their lines.
            EXPECT_GE(a.origin.y, rectA.origin.y);
            EXPECT_LT(a.origin.y, GFRectGetMaxY(rectA));
            EXPECT_GE(c.origin.y, rectC.origin.y);
            EXPECT_LT(c.origin.y, GFRectGetMaxY(rectC));
        }
        expectNoReports(capture);
    }
}

TEST(HXFlowPageLayout, ScrollingOntoAChunkNotLaidOutAsksTheCanvasForALayoutAndALaidOutChunkStaysAsItIs) {
    TallChunks tall;
    FlowBook& book = tall.book;
    OnScreen& screen = tall.screen;
    HXFlowPageLayout& layout = *screen.layout();
    double below = 50;
    layout.layoutContentFromTop(&below);
    ASSERT_TRUE(layout.flowBodyLayouts()[0]->isLaidOut());
    screen.view().visible = {{0, 0}, {600, 100}};  // only chunk 0, laid out
    layout.canvasDidScroll();
    EXPECT_EQ(screen.view().backgroundRequests, 0);
    screen.view().visible = {{0, 3000}, {600, 100}};  // chunk 4, not laid out
    layout.canvasDidScroll();
    EXPECT_EQ(screen.view().backgroundRequests, 1);
    // Asked again with its text unchanged, a laid-out chunk keeps its lines.
    const Ref<RVWPColumn> column = layout.flowBodyLayouts()[0]->columns().front();
    const double height = book.controller->bodyHints()[0].height;
    // The reference held in column keeps the old object alive, so a rebuilt column could not reuse
    // its address and pass the pointer comparison by accident.
    layout.p_layoutBodyLayout(layout.flowBodyLayouts()[0].get());
    EXPECT_EQ(layout.flowBodyLayouts()[0]->columns().front(), column);
    EXPECT_EQ(book.controller->bodyHints()[0].height, height);
}
