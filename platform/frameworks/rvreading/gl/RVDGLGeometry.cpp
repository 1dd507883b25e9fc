/*
 * Computes rectangles, points, angles and projection matrices for GL drawing, without any shared
 * state. The angle mix and the angle distance both rest on one signed difference, which picks the
 * short way round. The projections are built for row vectors, and the last function flattens them
 * for a uniform.
 */
#include "RVDGLGeometry.h"

#include <algorithm>
#include <cmath>

GFRect RVDRectWithSize(GFSize size) { return GFRectMake(0, 0, size.width, size.height); }

GFRect RVDRectUnit() { return GFRectMake(0, 0, 1, 1); }

GFRect RVDRectWithPoints(GFPoint a, GFPoint b) {
    return GFRectMake(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

GFPoint RVDCenterOfRect(GFRect rect) {
    return GFPointMake(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
}

GFFloat RVDMixFloats(GFFloat a, GFFloat b, GFFloat t) { return a + (b - a) * t; }

GFPoint RVDPointFromNormalizedRect(GFPoint normalized, GFRect rect) {
    return GFPointMake(rect.origin.x + normalized.x * rect.size.width, rect.origin.y + normalized.y * rect.size.height);
}

GFPoint RVDMultiplyPointScalar(GFPoint point, GFFloat scalar) { return GFPointMake(point.x * scalar, point.y * scalar); }
GFSize RVDMultiplySizeScalar(GFSize size, GFFloat scalar) { return GFSizeMake(size.width * scalar, size.height * scalar); }

// Without the zero case a delta of (−0, 0) would give π, since atan2 looks at the sign of zero.
GFFloat RVDAngleFromDelta(GFFloat dx, GFFloat dy) { return dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx); }

namespace {
// b − a brought into −π … π.
GFFloat signedAngleBetween(GFFloat a, GFFloat b) {
    const GFFloat twoPi = 2 * M_PI;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: from 3 to
    // −3 the difference −6 becomes about 0.283.
    GFFloat d = std::fmod(b - a, twoPi);
    if (d > M_PI) d -= twoPi;
    if (d < -M_PI) d += twoPi;
    return d;
}
}  // namespace

GFFloat RVDDistanceBetweenAnglesInRadians(GFFloat a, GFFloat b) { return std::fabs(signedAngleBetween(a, b)); }

// The result is not wrapped: from 3 to −3 with t = 1 it is about 3.283, the same direction as −3.
GFFloat RVDMixAnglesInRadians(GFFloat a, GFFloat b, GFFloat t) { return a + signedAngleBetween(a, b) * t; }
GFPoint RVDNormalizedPointInRect(GFPoint point, GFRect rect) {
    const auto along = [](GFFloat p, GFFloat origin, GFFloat size) { return size != 0 ? (p - origin) / size : GFFloat(0); };
    return GFPointMake(along(point.x, rect.origin.x, rect.size.width), along(point.y, rect.origin.y, rect.size.height));
}

GFPoint RVDDeltaFromAngle(GFFloat angle) { return GFPointMake(std::cos(angle), std::sin(angle)); }

UXTransform3D RVDTransform3DMakeProjection(GFFloat fieldOfView, GFFloat aspect, GFFloat near, GFFloat far) {
    GFFloat f = 1 / std::tan(fieldOfView / 2);
    UXTransform3D t{};
    t.m11 = f / aspect;
    t.m22 = f;
    // With near 1 and far 3, m33 is −2 and m43 is −3: z = −1 gives −1 / 1 = −1, and z = −3 gives 3
    // / 3 = 1.
    t.m33 = (far + near) / (near - far);
    t.m34 = -1;
    t.m43 = 2 * far * near / (near - far);
    // Together with m34 this makes w exactly −z, the divisor that shrinks distant points.
    t.m44 = 0;
    return t;
}

UXTransform3D RVDTransform3DMakeOrtho(GFFloat left, GFFloat right, GFFloat bottom, GFFloat top, GFFloat near,
                                      GFFloat far) {
    UXTransform3D t{};
    // Opposite sides must differ, or these divide by zero. For 0 to 200, m11 is 0.01 and m41 is
    // −1, so x = 200 lands on 1. m44 is left as UXTransform3D{} sets it and has to be 1.
    t.m11 = 2 / (right - left);
    t.m22 = 2 / (top - bottom);
    t.m33 = -2 / (far - near);
    t.m41 = -(right + left) / (right - left);
    t.m42 = -(top + bottom) / (top - bottom);
    t.m43 = -(far + near) / (far - near);
    return t;
}

void RVDTransform3DToFloats(const UXTransform3D& t, float out[16]) {
    // Row vectors times this matrix are GL's column vectors times its transpose, which GL reads
    // column by column: the rows here, in order.
    const GFFloat values[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                                t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i) out[i] = float(values[i]);
}
