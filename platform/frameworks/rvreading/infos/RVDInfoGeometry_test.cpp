/*
 * Pins the geometry's numbers: where a box lands in its parent with and without rotation, when a
 * height counts as valid, and how sizes compare and rectangles snap to pixels.
 */
#include "RVDInfoGeometry.h"

#include <gtest/gtest.h>

TEST(RVDInfoGeometry, BoundsTransformAndFrame) {
    auto g = RVDInfoGeometry::makeWithPosition_size_angle({10, 20}, {100, 50});
    EXPECT_EQ(g->boundsBeforeRotation(), GFRectMake(10, 20, 100, 50));
    EXPECT_EQ(GFPointApplyAffineTransform({0, 0}, g->transform()), (GFPoint{10, 20}));
    auto turned = RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 50}, 90);
    GFRect f = turned->frame();
    // The turn goes through the sine and cosine of a rounded pi, so these are compared within a
    // tolerance; boundsBeforeRotation involves no trigonometry and is compared exactly.
    EXPECT_NEAR(f.size.width, 50, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
    EXPECT_NEAR(GFRectGetMidX(f), 50, 1e-9);
    EXPECT_EQ(turned->boundsBeforeRotation(), GFRectMake(0, 0, 100, 50));
}

TEST(RVDInfoGeometry, WidthOnlyGeometryHasNoValidHeightUntilSized) {
    auto g = RVDInfoGeometry::makeWithWidth(300);
    EXPECT_EQ(g->size(), (GFSize{300, 0}));
    EXPECT_FALSE(g->heightValid());
    EXPECT_TRUE(g->geometryWithSize({300, 40})->heightValid());
    EXPECT_TRUE(g->isEqual(RVDInfoGeometry::makeWithWidth(300).get()));
    EXPECT_FALSE(g->isEqual(g->geometryWithPosition({1, 0}).get()));
}

TEST(RVDInfoGeometry, NearlyEqualSizesAndPixelRounding) {
    struct Case { GFSize a, b; bool equal; };
    const Case cases[] = {{{100, 200}, {100.004, 199.996}, true}, {{100, 200}, {100.02, 200}, false},
                          {{0, 0}, {0, 0}, true}, {{1, 1}, {1, 1.5}, false}};
    for (const auto& c : cases) EXPECT_EQ(RVDNearlyEqualSizes(c.a, c.b), c.equal);
    // At scale 2 the right edge 10.4 becomes 20.8 pixels, rounds up to 21 and comes back as 10.5;
    // the top 0.6 becomes 1.2, rounds down to 1 and gives 0.5.
    EXPECT_EQ(RVDRoundedRectForScale(GFRectMake(0.3, 0.6, 10.1, 10), 2), GFRectMake(0, 0.5, 10.5, 10.5));
    EXPECT_EQ(RVDRoundedRectForScale(GFRectMake(0.3, 0.6, 1, 1), 0), GFRectMake(0, 0, 2, 2));
}
