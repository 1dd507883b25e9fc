/*
 * Follows one outline through the line end's factory and its placing method, then checks the
 * inputs that must give null and what equality takes into account.
 */
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RVDLineEnd, ABooksOwnOutlineIsKeptWithItsEndPointAtTheOrigin) {
    // A triangle 10 by 10 with its tip at (10, 5), which also serves as the end point, so the
    // scale is 1/10 and the base falls at x = -1.
    Ref<RVDBezierPath> arrow = RVDBezierPath::makeWithPolygon({{0, 0}, {10, 5}, {0, 10}});
    Ref<RVDLineEnd> end = RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(arrow.get(), {10, 5}, true, "");
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->isFilled());
    const GFRect bounds = end->path()->bounds();
    EXPECT_DOUBLE_EQ(bounds.origin.x, -1);   // one unit high, the end point at the origin
    EXPECT_DOUBLE_EQ(bounds.origin.y, -0.5);
    EXPECT_DOUBLE_EQ(bounds.size.height, 1);
    EXPECT_EQ(end->endPoint().x, 10);

    // Placed at a line's end pointing down, three stroke widths large.
    Ref<RVDBezierPath> placed = end->pathAtPoint_direction_width({100, 100}, {0, 1}, 2);
    ASSERT_TRUE(placed);
    // Width 2 times three gives a scale of 6. The mark lies behind its tip, so it spans y from 94
    // to 100, and its height now runs across x.
    EXPECT_NEAR(placed->bounds().origin.y, 94, 1e-9);
    EXPECT_NEAR(GFRectGetMaxY(placed->bounds()), 100, 1e-9);
    EXPECT_NEAR(placed->bounds().size.width, 6, 1e-9);
    EXPECT_FALSE(end->pathAtPoint_direction_width({0, 0}, {0, 0}, 2)) << "no direction";

    Ref<RVDBezierPath> empty = RVDBezierPath::make();
    EXPECT_FALSE(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(empty.get(), {0, 0}, true, ""));
    EXPECT_FALSE(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(arrow.get(), {NAN, 0}, true, ""));
    EXPECT_FALSE(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(nullptr, {0, 0}, true, ""));
    Ref<RVDBezierPath> dot = RVDBezierPath::make();
    // A lone point has bounds without size, so no scale can be worked out from it.
    dot->moveToPoint({3, 3});
    EXPECT_FALSE(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(dot.get(), {0, 0}, true, "")) << "no extent";
    // The second mark is built afresh, so equality has to come from the outline, the end point and
    // the flag, not from a shared object.
    EXPECT_TRUE(end->isEqual(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(arrow.get(), {10, 5}, true, "").get()));
    EXPECT_FALSE(end->isEqual(RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(arrow.get(), {10, 5}, false, "").get()));
}
