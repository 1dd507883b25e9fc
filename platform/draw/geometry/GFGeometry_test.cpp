/*
 * Checks the rectangle operations, the type encodings of the geometry structures and the affine
 * transforms against values worked out by hand. Rectangle results go through a table of named
 * cases, while edges and predicates are checked one by one on a rectangle with negative sizes. The
 * transform tests push points, sizes and rectangles through combined transforms, then confirm that
 * inverses cancel in both orders. Whole-number results are compared exactly, and those involving
 * rotation or division within a tolerance.
 */
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/draw/geometry/GFGeometry.h"

#include "platform/core/OBBoxing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// One row of the table: the result is already computed when the row is built, and the name
// identifies the row if it fails.
struct RectCase {
    const char* name;
    GFRect result;
    GFRect expected;
};

TEST(GFGeometry, RectangleOperations) {
    const GFRect r = GFRectMake(10, 20, 30, 40);
    // Covers the same area as r, described from the opposite corner: 40 - 30 = 10 and 60 - 40 =
    // 20. Rows that use it show that an operation standardises its input.
    const GFRect negative = GFRectMake(40, 60, -30, -40);
    GFRect slice, rest;
    // Cutting 12 from the maximum y edge of a height of 40 leaves 28, so the slice starts at y 20
    // + 28 = 48.
    GFRectDivide(r, &slice, &rest, 12, GFRectMaxYEdge);
    GFRect bigSlice, emptyRest;
    // The amount of 100 exceeds the width of 30 and is clamped to it. The slice takes the whole
    // rectangle, and the remainder is a zero-width strip at x 40, not null.
    GFRectDivide(r, &bigSlice, &emptyRest, 100, GFRectMinXEdge);
    const RectCase cases[] = {
        {"standardize", GFRectStandardize(negative), r},
        {"standardize keeps null", GFRectStandardize(GFRectNull), GFRectNull},
        {"inset", GFRectInset(r, 5, 10), GFRectMake(15, 30, 20, 20)},
        {"inset negative grows", GFRectInset(r, -1, -2), GFRectMake(9, 18, 32, 44)},
        {"inset past empty is null", GFRectInset(r, 16, 0), GFRectNull},
        {"inset standardizes first", GFRectInset(negative, 5, 10), GFRectMake(15, 30, 20, 20)},
        {"offset", GFRectOffset(r, -10, 5), GFRectMake(0, 25, 30, 40)},
        {"offset of null", GFRectOffset(GFRectNull, 1, 1), GFRectNull},
        {"union", GFRectUnion(r, GFRectMake(0, 0, 5, 5)), GFRectMake(0, 0, 40, 60)},
        {"union with null", GFRectUnion(GFRectNull, negative), r},
        {"union with infinite", GFRectUnion(r, GFRectInfinite), GFRectInfinite},
        {"intersection", GFRectIntersection(r, GFRectMake(30, 50, 100, 100)), GFRectMake(30, 50, 10, 10)},
        {"intersection apart", GFRectIntersection(r, GFRectMake(100, 100, 1, 1)), GFRectNull},
        {"intersection touching", GFRectIntersection(r, GFRectMake(40, 20, 5, 5)), GFRectNull},
        {"intersection of a line inside", GFRectIntersection(r, GFRectMake(15, 0, 0, 100)), GFRectMake(15, 20, 0, 40)},
        {"intersection with infinite", GFRectIntersection(GFRectInfinite, negative), r},
        {"divide slice", slice, GFRectMake(10, 48, 30, 12)},
        {"divide remainder", rest, GFRectMake(10, 20, 30, 28)},
        {"divide clamps slice", bigSlice, r},
        {"divide clamps remainder", emptyRest, GFRectMake(40, 20, 0, 40)},
        {"integral", GFRectIntegral(GFRectMake(0.5, -0.5, 1.2, 1.0)), GFRectMake(0, -1, 2, 2)},
        {"integral of null", GFRectIntegral(GFRectNull), GFRectNull},
        {"edge insets", GFEdgeInsetsInsetRect(r, GFEdgeInsetsMake(1, 2, 3, 4)), GFRectMake(12, 21, 24, 36)},
    };
    for (const RectCase& c : cases) {
        // The comparison standardises both sides and treats two nulls as equal. EXPECT lets the
        // loop go on after a failure, so one run reports each failing row.
        EXPECT_TRUE(GFRectEqualToRect(c.result, c.expected)) << c.name;
    }
}

// Uses a rectangle with negative sizes throughout, so the edge functions have to find the minimum
// corner (10, 20) themselves, not read it from the origin field.
TEST(GFGeometry, EdgeValuesAndPredicates) {
    const GFRect negative = GFRectMake(40, 60, -30, -40);
    EXPECT_EQ(GFRectGetMinX(negative), 10);
    EXPECT_EQ(GFRectGetMidX(negative), 25);
    EXPECT_EQ(GFRectGetMaxX(negative), 40);
    EXPECT_EQ(GFRectGetMinY(negative), 20);
    EXPECT_EQ(GFRectGetMidY(negative), 40);
    EXPECT_EQ(GFRectGetMaxY(negative), 60);
    EXPECT_EQ(GFRectGetWidth(negative), 30);
    EXPECT_EQ(GFRectGetHeight(negative), 40);

    EXPECT_TRUE(GFRectIsNull(GFRectNull));
    EXPECT_TRUE(GFRectIsEmpty(GFRectNull));
    // A zero width alone makes a rectangle empty, even with a height of 5.
    EXPECT_TRUE(GFRectIsEmpty(GFRectMake(1, 1, 0, 5)));
    EXPECT_FALSE(GFRectIsEmpty(negative));
    EXPECT_TRUE(GFRectIsInfinite(GFRectInfinite));
    EXPECT_FALSE(GFRectIsNull(GFRectZero));
    EXPECT_TRUE(GFRectEqualToRect(negative, GFRectMake(10, 20, 30, 40)));

    // Half-open: the minimum edges belong, the maximum edges do not.
    EXPECT_TRUE(GFRectContainsPoint(negative, {10, 20}));
    // This point lies on the maximum x edge and the next on the maximum y edge; each is inside on
    // the other axis, so only the edge under test can exclude it.
    EXPECT_FALSE(GFRectContainsPoint(negative, {40, 30}));
    EXPECT_FALSE(GFRectContainsPoint(negative, {20, 60}));
    EXPECT_FALSE(GFRectContainsPoint(GFRectNull, {0, 0}));
    EXPECT_TRUE(GFRectContainsRect(negative, GFRectMake(10, 20, 30, 40)));
    // Sticks out by 1 on the left, so the union grows to x 9 and no longer equals the outer
    // rectangle.
    EXPECT_FALSE(GFRectContainsRect(negative, GFRectMake(9, 20, 2, 2)));
    EXPECT_FALSE(GFRectIntersectsRect(negative, GFRectMake(40, 20, 5, 5)));
    // Overlaps only in the unit square from (39, 59) to (40, 60), whereas the rectangle before it
    // merely shares the edge at x 40.
    EXPECT_TRUE(GFRectIntersectsRect(negative, GFRectMake(39, 59, 5, 5)));
}

// Pins the exact encoding strings, where each d stands for a double and a nested structure spells
// out its own fields. A field added, removed or reordered across types has to be matched in the
// encoding declared in the header.
TEST(GFGeometry, StructuresBoxUnderTheSystemsEncodings) {
    EXPECT_EQ(obMethodEncoding<GFPoint>(), "{GFPoint=dd}");
    EXPECT_EQ(obMethodEncoding<GFSize>(), "{GFSize=dd}");
    EXPECT_EQ(obMethodEncoding<GFRect>(), "{GFRect={GFPoint=dd}{GFSize=dd}}");
    EXPECT_EQ(obMethodEncoding<GFAffineTransform>(), "{GFAffineTransform=dddddd}");
    // A round trip through a box must keep both the encoding and the field values.
    OBValue boxed = obBox(GFRectMake(1, 2, 3, 4));
    EXPECT_EQ(boxed.typeEncoding(), "{GFRect={GFPoint=dd}{GFSize=dd}}");
    EXPECT_EQ(obUnbox<GFRect>(boxed), GFRectMake(1, 2, 3, 4));
}

// Compares entry by entry within a tolerance. The bound is looser for tx and ty, whose sums also
// include products with the offsets.
void expectNear(GFAffineTransform a, GFAffineTransform b) {
    EXPECT_NEAR(a.a, b.a, 1e-12);
    EXPECT_NEAR(a.b, b.b, 1e-12);
    EXPECT_NEAR(a.c, b.c, 1e-12);
    EXPECT_NEAR(a.d, b.d, 1e-12);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
}

TEST(GFAffineTransform, ConcatAppliesTheFirstTransformFirst) {
    GFAffineTransform scale = GFAffineTransformMakeScale(2, 3);
    GFAffineTransform move = GFAffineTransformMakeTranslation(10, 20);
    // Scaling first gives (2, 3) and then (12, 23); moving first gives (11, 21) and then (22, 63).
    // The differing results pin down the order.
    EXPECT_EQ(GFPointApplyAffineTransform({1, 1}, GFAffineTransformConcat(scale, move)), (GFPoint{12, 23}));
    EXPECT_EQ(GFPointApplyAffineTransform({1, 1}, GFAffineTransformConcat(move, scale)), (GFPoint{22, 63}));
    // Translate and scale apply before the transform they modify.
    EXPECT_EQ(GFPointApplyAffineTransform({1, 1}, GFAffineTransformTranslate(scale, 10, 20)), (GFPoint{22, 63}));
    // The cosine of the nearest double to a right angle is not exactly zero, so the turned point
    // is compared within a tolerance.
    GFPoint turned = GFPointApplyAffineTransform({1, 0}, GFAffineTransformMakeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // Sizes ignore the translation; rectangles give the bounds of their corners.
    EXPECT_EQ(GFSizeApplyAffineTransform({1, 1}, GFAffineTransformConcat(scale, move)), (GFSize{2, 3}));
    // The quarter turn maps (x, y) to (-y, x), so the corners span x from -1 to 0 and y from 0 to
    // 2: width and height swap.
    GFRect r = GFRectApplyAffineTransform(GFRectMake(0, 0, 2, 1), GFAffineTransformMakeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(r.origin.x, -1, 1e-12);
    EXPECT_NEAR(r.size.width, 1, 1e-12);
    EXPECT_NEAR(r.size.height, 2, 1e-12);
    EXPECT_TRUE(GFRectIsNull(GFRectApplyAffineTransform(GFRectNull, scale)));
}

TEST(GFAffineTransform, InversionUndoesTheTransform) {
    // Besides the identity and a pure move, the list has a skewed matrix with determinant 2 * 3 -
    // 1 * -1 = 7 and a mirrored rotation with determinant -1, so a negative determinant is covered
    // too.
    const GFAffineTransform transforms[] = {
        GFAffineTransformIdentity,
        GFAffineTransformMakeTranslation(-7, 3.5),
        GFAffineTransformMake(2, 1, -1, 3, 5, -4),
        GFAffineTransformRotate(GFAffineTransformMakeScale(1, -1), 0.7),
    };
    for (const GFAffineTransform& t : transforms) {
        GFAffineTransform inverse = GFAffineTransformInvert(t);
        expectNear(GFAffineTransformConcat(t, inverse), GFAffineTransformIdentity);
        expectNear(GFAffineTransformConcat(inverse, t), GFAffineTransformIdentity);
        // Sends a point there and back, which also exercises the inverted offset through point
        // application and not only through concatenation.
        GFPoint p = GFPointApplyAffineTransform(GFPointApplyAffineTransform({3, -2}, t), inverse);
        EXPECT_NEAR(p.x, 3, 1e-9);
        EXPECT_NEAR(p.y, -2, 1e-9);
    }
    // A transform that squashes the plane cannot be inverted and comes back unchanged.
    GFAffineTransform flat = GFAffineTransformMake(1, 2, 2, 4, 1, 1);
    // The determinant is 1 * 4 - 2 * 2 = 0, computed exactly from whole numbers.
    EXPECT_FALSE(GFAffineTransformIsInvertible(flat));
    EXPECT_EQ(GFAffineTransformInvert(flat), flat);
}

}  // namespace
