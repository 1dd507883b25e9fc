/*
 * Checks how a callout info turns its inputs into stored values: the text and line coordinates,
 * the defaults left when parts are absent, and the replacement of unusable numbers. The first test
 * takes a full callout from a shared helper, the second builds a sparse one by hand, and the third
 * runs a table through the short factory. Each test makes its own objects, so their order does not
 * matter.
 */
#include "HXWInteractiveImageCalloutInfo.h"

#include "HXWInteractiveImageTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The texts arrive relative to the box and are kept in the picture's coordinates; the leader line's ends come
// from its path through its geometry.
TEST(HXWInteractiveImageCalloutInfo, TextsMoveByTheBoxAndTheLineGivesItsEnds) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWInteractiveImageCalloutInfo> c =
        hxwTestCallout(context.get(), 2, {40, 60}, {{100, 40}, {120, 80}}, {300, 250});
    // Taking off the box's origin {100, 40} leaves {10, 8} for the title and {10, 37} for the
    // description, their places inside the box.
    EXPECT_EQ(c->titleGeometry()->position(), (GFPoint{110, 48}));
    EXPECT_EQ(c->descriptionGeometry()->position(), (GFPoint{110, 77}));
    EXPECT_DOUBLE_EQ(c->marginInset(), 8);
    EXPECT_DOUBLE_EQ(c->verticalSpacing(), 77 - (48 + 20));
    // The source is the middle of the box, 100 + 120/2 and 40 + 80/2. The ends have been through a
    // transform, so they are compared with a tolerance.
    EXPECT_NEAR(c->sourcePoint().x, 160, 1e-9);
    EXPECT_NEAR(c->sourcePoint().y, 80, 1e-9);
    EXPECT_NEAR(c->targetPoint().x, 300, 1e-9);
    EXPECT_NEAR(c->targetPoint().y, 250, 1e-9);
    EXPECT_EQ(c->placardFixedPoint(), c->sourcePoint());
    EXPECT_TRUE(c->shouldDraw());
    EXPECT_EQ(c->contentInset(), (GFEdgeInsets{8, 8, 8, 8}));
    EXPECT_NE(c->description().find("viewScale=2.0 contentOffset={40, 60} title=Title"), std::string::npos) << c->description();
}

// shouldDraw looks at the box alone, so it is false for the overview, which has none. The second
// callout has a box, and its line has a geometry but no path source, so the ends keep their zeros.
TEST(HXWInteractiveImageCalloutInfo, AnOverviewOrALineWithoutAPathDrawsNoLine) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXWInteractiveImageCalloutInfo> overview = HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(1, {0, 0});
    EXPECT_FALSE(overview->shouldDraw());
    EXPECT_EQ(overview->contentInset(), GFEdgeInsetsZero);
    EXPECT_EQ(overview->sourcePoint(), GFPointZero);

    Ref<RVDShapeInfo> pathless = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {10, 10}), nullptr, nullptr);
    Ref<HXWInteractiveImageCalloutInfo> c = HXWInteractiveImageCalloutInfo::
        makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
            1, {0, 0}, hxwTestBox(context.get(), {{100, 40}, {50, 50}}), hxwTestStorage(context.get(), "T"),
            RVDInfoGeometry::makeWithPosition_size_angle({10, 8}, {30, 10}), nullptr, nullptr, pathless);
    EXPECT_EQ(c->sourcePoint(), GFPointZero);
    EXPECT_EQ(c->targetPoint(), GFPointZero);
    // The title still moves by the box, 100 + 10 and 40 + 8, though the line gave nothing.
    EXPECT_EQ(c->titleGeometry()->position(), (GFPoint{110, 48}));
    EXPECT_FALSE(c->hasDescription());
}

// A book's scale that is not finite or not above 0 reads as 1 and an offset that is not finite as 0, so no zoom
// divides by zero.
TEST(HXWInteractiveImageCalloutInfo, HostileScalesAndOffsetsReadAsUsableOnes) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Each row pairs an input with what must be read back. Infinite offsets become 0, while huge
    // finite ones such as -1e308 stop at the million limit. The 2.5 row shows that usable values,
    // negative offsets included, pass unchanged.
    struct Case {
        double scale;
        GFPoint offset;
        double expectedScale;
        GFPoint expectedOffset;
    } cases[] = {
        {0, {1, 2}, 1, {1, 2}},     {-3, {1, 2}, 1, {1, 2}},   {nan, {nan, 2}, 1, {0, 2}},
        {inf, {1, -inf}, 1, {1, 0}}, {2.5, {-4, 7}, 2.5, {-4, 7}},  {1, {-1e308, 1e300}, 1, {-1e6, 1e6}},
    };
    for (const Case& c : cases) {
        Ref<HXWInteractiveImageCalloutInfo> info = HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(c.scale, c.offset);
        // Exact comparison works because values are kept or replaced, never computed. The scale
        // differs in every row, so printing it tells which one failed.
        EXPECT_EQ(info->viewScale(), c.expectedScale) << c.scale;
        EXPECT_EQ(info->contentOffset(), c.expectedOffset) << c.scale;
    }
}
