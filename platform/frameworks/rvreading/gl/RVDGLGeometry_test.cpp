/*
 * Checks the geometry helpers against values worked out by hand. Matrices are tested by what they
 * do to points: project applies one as the drawing would, including the division by w. The
 * remaining cases cover rectangles and their inverses, then angles on both sides of the half turn,
 * where a plain average would point the wrong way.
 */
#include "RVDGLGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// (x y z 1) × t, divided by w.
std::array<double, 3> project(const UXTransform3D& t, double x, double y, double z) {
    // A row vector times the matrix, so each result takes one column of it, with the translation
    // from the fourth row.
    double X = x * t.m11 + y * t.m21 + z * t.m31 + t.m41;
    double Y = x * t.m12 + y * t.m22 + z * t.m32 + t.m42;
    double Z = x * t.m13 + y * t.m23 + z * t.m33 + t.m43;
    double W = x * t.m14 + y * t.m24 + z * t.m34 + t.m44;
    // W must not be 0; under the perspective matrix it is −z, so points at z = 0 cannot be
    // projected.
    return {X / W, Y / W, Z / W};
}

}  // namespace

TEST(RVDGLGeometry, TheShowProjectionOfA1024By768SlideFillsTheView) {
    const double f = 0.3490658503988659, w = 1024, h = 768, m = 1024;
    // The distance at which a height of 768 just fills the view: half of it, 384, over the tangent
    // of half the angle.
    double d = h / (2 * std::tan(f / 2));
    EXPECT_NEAR(d, 2177.77, 0.01);
    // 2177.77 − 1536 = 641.77 and 2177.77 + 15360 = 17537.77. The floor of 1 keeps the near plane
    // positive when d is small.
    double near = std::max(d - 1.5 * m, 1.0), far = d + 15 * m;
    EXPECT_NEAR(near, 641.77, 0.01);
    EXPECT_NEAR(far, 17537.77, 0.01);
    UXTransform3D p = RVDTransform3DMakeProjection(f, w / h, near, far);
    // The slide plane at distance d: its edges land on the edges of the view, at the same depth.
    auto corner = project(p, w / 2, h / 2, -d);
    EXPECT_NEAR(corner[0], 1, 1e-9);
    EXPECT_NEAR(corner[1], 1, 1e-9);
    // Visible points have negative z, so the planes sit at −near and −far and map to the two ends
    // of the depth range.
    EXPECT_NEAR(project(p, 0, 0, -near)[2], -1, 1e-9);
    EXPECT_NEAR(project(p, 0, 0, -far)[2], 1, 1e-9);
}

TEST(RVDGLGeometry, OrthoRectanglesAndMixes) {
    UXTransform3D o = RVDTransform3DMakeOrtho(0, 200, 0, 100, -1, 1);
    struct Case { double x, y, X, Y; };
    for (Case c : {Case{0, 0, -1, -1}, Case{200, 100, 1, 1}, Case{100, 50, 0, 0}}) {
        auto v = project(o, c.x, c.y, 0);
        EXPECT_NEAR(v[0], c.X, 1e-12);
        EXPECT_NEAR(v[1], c.Y, 1e-12);
    }
    EXPECT_EQ(RVDRectWithSize({3, 4}), GFRectMake(0, 0, 3, 4));
    EXPECT_EQ(RVDRectUnit(), GFRectMake(0, 0, 1, 1));
    EXPECT_EQ(RVDRectWithPoints({5, 1}, {2, 7}), GFRectMake(2, 1, 3, 6));
    EXPECT_EQ(RVDCenterOfRect(GFRectMake(2, 2, 4, 6)), GFPointMake(4, 5));
    EXPECT_DOUBLE_EQ(RVDMixFloats(2, 6, 0.25), 3);
    EXPECT_EQ(RVDPointFromNormalizedRect({0.5, 1}, GFRectMake(10, 10, 20, 40)), GFPointMake(20, 50));
    // The inverse, outside the rectangle too; an axis of no extent gives 0.
    struct Normal { GFPoint point; GFRect rect; GFPoint normal; };
    // The first case undoes the mapping checked just before. In the second, (0 − 10) / 20 = −0.5
    // and (0 − 10) / 40 = −0.25: points outside are not clamped.
    for (const Normal& n : {Normal{{20, 50}, GFRectMake(10, 10, 20, 40), {0.5, 1}},
                            Normal{{0, 0}, GFRectMake(10, 10, 20, 40), {-0.5, -0.25}},
                            Normal{{5, 5}, GFRectMake(5, 0, 0, 10), {0, 0.5}}})
        EXPECT_EQ(RVDNormalizedPointInRect(n.point, n.rect), n.normal);
    struct Angle { double radians, x, y; };
    for (const Angle& a : {Angle{0, 1, 0}, Angle{M_PI / 2, 0, 1}, Angle{M_PI, -1, 0}, Angle{-M_PI / 4, M_SQRT1_2, -M_SQRT1_2}}) {
        EXPECT_NEAR(RVDDeltaFromAngle(a.radians).x, a.x, 1e-12) << a.radians;
        EXPECT_NEAR(RVDDeltaFromAngle(a.radians).y, a.y, 1e-12) << a.radians;
    }
    float columns[16];
    RVDTransform3DToFloats(o, columns);
    // Element 12 is m41, here −(200 + 0) / 200.
    EXPECT_FLOAT_EQ(columns[12], -1);  // the translation is GL's fourth column
}

TEST(RVDGLGeometry, AnglesMixTheShortWayRoundAcrossTheHalfTurn) {
    EXPECT_DOUBLE_EQ(RVDAngleFromDelta(0, 0), 0);
    // The sign of zero matters: a dy of −0 would give −π.
    EXPECT_DOUBLE_EQ(RVDAngleFromDelta(-1, 0), M_PI);
    const double upperLeft = RVDAngleFromDelta(-4, 3), lowerLeft = RVDAngleFromDelta(-4, -3);
    // Each direction lies about 0.644 from the half turn, so they are about 1.287 apart the short
    // way.
    EXPECT_NEAR(RVDDistanceBetweenAnglesInRadians(upperLeft, lowerLeft), 2 * std::atan2(3, 4), 1e-12);
    // Starts at about 2.498 and adds half of 1.287, which reaches π.
    EXPECT_NEAR(RVDMixAnglesInRadians(upperLeft, lowerLeft, 0.5), M_PI, 1e-12) << "through the half turn, not zero";
    EXPECT_NEAR(RVDMixAnglesInRadians(-0.25, 0.25, 0.5), 0, 1e-12);
    // Two whole turns drop out of the difference.
    EXPECT_NEAR(RVDDistanceBetweenAnglesInRadians(0.5, 0.5 + 4 * M_PI), 0, 1e-12);
    EXPECT_EQ(RVDMultiplyPointScalar(GFPointMake(2, -3), 0.5), GFPointMake(1, -1.5));
    EXPECT_EQ(RVDMultiplySizeScalar(GFSizeMake(0.6, 1.2), 768.0 / 100), GFSizeMake(0.6 * 7.68, 1.2 * 7.68));
}
