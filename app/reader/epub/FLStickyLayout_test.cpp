/*
 * Pins down sticky geometry with hand-worked rects: how overlapping frames step apart, where
 * origin puts the box for a layout and width class, and how two stickies compare. The numbers rest
 * on the 44-point box and the 16-point overlap, which make a step of 28, so changing either
 * constant changes expected values.
 */
#include "FLStickyLayout.h"

#include <gtest/gtest.h>

namespace {

std::vector<GFFloat> ys(const std::vector<GFRect>& frames) {
    std::vector<GFFloat> out;
    for (const GFRect& f : frames) out.push_back(f.origin.y);
    return out;
}

}  // namespace

TEST(FLStickyLayout, ThreeNotesOnOneLineStackAndMoveUpAtTheBottom) {
    struct Case {
        const char* name;
        GFRect bounds;
        std::vector<GFFloat> expected;
    } cases[] = {
        {"room below", GFRectMake(0, 0, 100, 1000), {100, 128, 156}},
        {"the last would leave", GFRectMake(0, 0, 100, 190), {72, 100, 128}},
        {"at the bottom", GFRectMake(0, 0, 100, 160), {44, 72, 100}},
    };
    for (const Case& k : cases) {
        // With 190 points the third frame would end at 156 + 44 = 200, so it takes 128 and the two
        // before it move up to 100 and 72. With 160 the second already lacks room, and the stack
        // is pushed up twice.
        std::vector<GFRect> frames(3, GFRectMake(10, 100, 44, 44));
        FLStickyLayout::spread(frames, k.bounds, false);
        EXPECT_EQ(ys(frames), k.expected) << k.name;
    }
    // Stickies in other columns stay where they are.
    std::vector<GFRect> apart{GFRectMake(10, 100, 44, 44), GFRectMake(700, 100, 44, 44)};
    FLStickyLayout::spread(apart, GFRectMake(0, 0, 768, 1000), false);
    EXPECT_EQ(ys(apart), (std::vector<GFFloat>{100, 100}));
}

TEST(FLStickyLayout, VerticalDocumentsStepStickiesSideways) {
    std::vector<GFRect> frames{GFRectMake(100, 10, 44, 44), GFRectMake(110, 10, 44, 44)};
    FLStickyLayout::spread(frames, GFRectMake(0, 0, 768, 1000), true);
    // The first ends at 144, which is past 110 + 16, so the second moves to 144 - 16 = 128.
    EXPECT_EQ(frames[1].origin.x, 128);
}

TEST(FLStickyLayout, PlacementPerLayoutAndWidthClass) {
    FLStickyLayout::Placement base;
    base.annotation = GFRectMake(200, 300, 120, 20);
    base.content = GFRectMake(0, 0, 768, 1024);
    base.web = GFRectMake(60, 40, 648, 944);
    base.container = GFRectMake(0, 0, 768, 1024);
    base.scrollingPageWidth = 768;
    base.scrollingPageHeight = 1000;
    struct Case {
        const char* name;
        uint64_t layout;
        bool compact, portrait, vertical;
        GFPoint expected;
    } cases[] = {
        {"regular portrait pages", 1, false, true, false, {16, 290}},
        {"regular landscape pages, left half", 1, false, false, false, {16, 290}},
        {"compact pages", 1, true, true, false, {697, 290}},
        {"compact vertical scroll", 2, true, true, false, {21, 290}},
        {"regular vertical scroll", 2, false, true, false, {16, 290}},
        {"compact horizontal scroll snaps to the page", 3, true, true, false, {-5, 290}},
        {"vertical document in vertical scroll", 2, false, true, true, {195, 10}},
    };
    // The landscape row goes left because the highlight ends at 320, short of the container's
    // middle at 384. The vertical document row gets x 200 - 5 and, with y 300 floored to page 0, y
    // 10.
    for (const Case& k : cases) {
        FLStickyLayout::Placement p = base;
        p.layout = k.layout;
        p.compactWidth = k.compact;
        p.portrait = k.portrait;
        p.verticalDocument = k.vertical;
        const GFPoint o = FLStickyLayout::origin(p);
        EXPECT_EQ(o.x, k.expected.x) << k.name;
        EXPECT_EQ(o.y, k.expected.y) << k.name;
    }
    // Near the bottom of a page the sticky is lifted into the content.
    FLStickyLayout::Placement low = base;
    low.annotation.origin.y = 1010;
    EXPECT_EQ(FLStickyLayout::origin(low).y, 1024 - 20 - 12);
}

TEST(FLStickyLayout, OrderByColumnThenLine) {
    const FLStickyLayout::Item a{GFRectMake(10, 100, 44, 44), GFRectMake(200, 100, 50, 20)};
    const FLStickyLayout::Item b{GFRectMake(10, 50, 44, 44), GFRectMake(300, 300, 50, 20)};
    const FLStickyLayout::Item c{GFRectMake(700, 50, 44, 44), GFRectMake(100, 50, 50, 20)};
    // Both frames have x 10, so the highlights' tops, 100 and 300, decide; b's higher frame top is
    // not looked at.
    EXPECT_EQ(FLStickyLayout::compare(a, b, false, false), -1);
    EXPECT_EQ(FLStickyLayout::compare(a, c, false, false), -1);
    EXPECT_EQ(FLStickyLayout::compare(a, a, false, false), 0);
    // Vertical right-to-left text: columns from the right, lines from the bottom.
    EXPECT_EQ(FLStickyLayout::compare(a, b, true, true), -1);
    // Right edges decide first: 150 comes before 250.
    EXPECT_EQ(FLStickyLayout::compare(c, a, true, true), -1);
}
