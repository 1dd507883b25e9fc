/*
 * Checks the mask's pixel size and scale at each resolution, point tests on a shape drawn only in
 * part, and the shapes that get no bitmap. The masks come from the public factory, with a block
 * that fills the left half or with none. Where a failure is expected, the reports are captured so
 * that their text can be checked.
 */
#include "HXAlphaMask.h"

#include "platform/core/OBAssertion.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// The shape's left half is drawn.
HXAlphaMask::RenderBlock leftHalf(GFSize size) {
    return [size](GFContext* c) {
        c->setFillColorRGBA(0, 0, 0, 1);
        c->fillRect({{0, 0}, {size.width / 2, size.height}});
    };
}
}  // namespace

TEST(HXAlphaMask, TheBitmapIsBoundedByTheResolution) {
    struct Row {
        GFSize natural;
        int64_t resolution;
        size_t width, height;
        double scale;
    };
    // 1280 by 640 scales by min(0.5, 1) = 0.5 at Medium and by min(0.05, 0.1) = 0.05 at Small. The
    // last row's height of 19.39 is rounded up to 20.
    const Row rows[] = {{{1280, 640}, 1, 640, 320, 0.5}, {{1280, 640}, 2, 64, 32, 0.05},
                        {{100, 50}, 0, 100, 50, 1},      {{100, 50}, 1, 640, 320, 6.4},
                        {{33, 10}, 2, 64, 20, 64.0 / 33}};
    for (const Row& row : rows) {
        Ref<HXAlphaMask> mask = HXAlphaMask::makeWithSize_resolution_renderBlock(row.natural, row.resolution, nullptr);
        // Stops the test here when there is no bitmap, since the next lines read through the
        // pointer.
        ASSERT_TRUE(mask->bitmapContext()) << row.natural.width << " @" << row.resolution;
        EXPECT_EQ(mask->bitmapContext()->width(), row.width);
        EXPECT_EQ(mask->bitmapContext()->height(), row.height);
        EXPECT_DOUBLE_EQ(mask->naturalToBitmapTransform().a, row.scale);
    }
}

TEST(HXAlphaMask, PointsAreCoveredWhereTheShapeIsDrawn) {
    // Medium halves the shape, so the drawn half, natural x from 0 to 640, fills columns 0 to 319.
    Ref<HXAlphaMask> mask = HXAlphaMask::makeWithSize_resolution_renderBlock({1280, 640}, 1, leftHalf({1280, 640}));
    // At half scale x 600 is column 300, drawn, and 700 is column 350, inside the bitmap but not
    // drawn. 1300 gives column 650 and y 700 gives row 350, both outside 640 by 320. The y of -0.5
    // is refused before rounding, which could otherwise bring it to row 0.
    const std::pair<GFPoint, bool> rows[] = {
        {{100, 100}, true},  {{600, 600}, true},  {{700, 100}, false}, {{1300, 100}, false},
        {{-1, 100}, false},  {{100, -0.5}, false}, {{100, 700}, false}, {{NAN, 10}, false},
    };
    for (auto [point, covered] : rows) EXPECT_EQ(mask->testPoint(point), covered) << point.x << "," << point.y;
    // A shape drawn nowhere covers nothing.
    Ref<HXAlphaMask> empty = HXAlphaMask::makeWithSize_resolution_renderBlock({1280, 640}, 1, nullptr);
    // Without a block the bitmap still exists, so these answers come from its bytes and not from a
    // missing bitmap.
    for (GFPoint p : {GFPoint{0, 0}, GFPoint{100, 100}, GFPoint{1279, 639}}) EXPECT_FALSE(empty->testPoint(p));
}

TEST(HXAlphaMask, AShapeOfNoUsableSizeHasNoBitmapAndCoversNothing) {
    const GFSize sizes[] = {{0, 10}, {10, 0}, {NAN, 10}, {INFINITY, 10}, {-5, 10}, {1e6, 1e6}};
    for (GFSize size : sizes) {
        // A new capture for each size keeps an earlier size's report from satisfying the check.
        OBAssertionCapture capture;
        // Natural resolution keeps the natural size: a huge one is past the drawing limits.
        Ref<HXAlphaMask> mask = HXAlphaMask::makeWithSize_resolution_renderBlock(size, 0, leftHalf(size));
        EXPECT_FALSE(mask->bitmapContext()) << size.width << " x " << size.height;
        // This call makes the report checked next; for a size that is not usable the factory
        // returns without one.
        EXPECT_FALSE(mask->testPoint({1, 1}));
        EXPECT_TRUE(capture.contains("no bitmap context"));
    }
    // A resolution outside the table has no bitmap either.
    OBAssertionCapture capture;
    EXPECT_FALSE(HXAlphaMask::makeWithSize_resolution_renderBlock({10, 10}, 7, nullptr)->bitmapContext());
    // The same huge shape at a bounded resolution is a small mask.
    EXPECT_TRUE(HXAlphaMask::makeWithSize_resolution_renderBlock({1e6, 1e6}, 1, nullptr)->bitmapContext());
}
