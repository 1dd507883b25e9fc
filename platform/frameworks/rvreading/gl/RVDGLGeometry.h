#pragma once
// The engine's geometry helpers for GL drawing: rectangles, mixes and the two projections
// the effects draw through. Matrices follow the layer framework's convention (row vectors,
// translation in m41…m43).

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

// Three and four single-precision components, as GL takes them (a speed, a colour).
struct RVDGLPoint3D {
    float x = 0, y = 0, z = 0;
    bool operator==(const RVDGLPoint3D&) const = default;
};
struct RVDGLPoint4D {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const RVDGLPoint4D&) const = default;
};
OB_STRUCT_ENCODING(RVDGLPoint3D, "{RVDGLPoint3D=fff}");
OB_STRUCT_ENCODING(RVDGLPoint4D, "{RVDGLPoint4D=ffff}");
inline constexpr RVDGLPoint3D RVDGLPoint3DZero{};

// (0, 0, size).
GFRect RVDRectWithSize(GFSize size);
// (0, 0, 1, 1).
GFRect RVDRectUnit();
// The rectangle spanned by two corners, in either order.
GFRect RVDRectWithPoints(GFPoint a, GFPoint b);
GFPoint RVDCenterOfRect(GFRect rect);
// a + (b − a) × t.
GFFloat RVDMixFloats(GFFloat a, GFFloat b, GFFloat t);
// The point at the normalised position (0…1 on each axis) of the rectangle.
GFPoint RVDPointFromNormalizedRect(GFPoint normalized, GFRect rect);
// (x s, y s).
GFPoint RVDMultiplyPointScalar(GFPoint point, GFFloat scalar);
// (width s, height s).
GFSize RVDMultiplySizeScalar(GFSize size, GFFloat scalar);
// The angle in radians (−π … π) of the direction (dx, dy); 0 for the zero delta.
GFFloat RVDAngleFromDelta(GFFloat dx, GFFloat dy);
// How far apart two angles lie the short way round, 0 … π.
GFFloat RVDDistanceBetweenAnglesInRadians(GFFloat a, GFFloat b);
// From a towards b the short way round, by t (0 gives a, 1 an angle equal to b).
GFFloat RVDMixAnglesInRadians(GFFloat a, GFFloat b, GFFloat t);
// The inverse: where the point lies in the rectangle, 0…1 on each axis inside it; an axis of no extent
// gives 0 on it.
GFPoint RVDNormalizedPointInRect(GFPoint point, GFRect rect);
// The unit vector of the angle (radians, counter-clockwise from +x): (cos a, sin a).
GFPoint RVDDeltaFromAngle(GFFloat angle);
// A perspective projection: vertical field of view in radians, width ÷ height, and the
// distances of the near and far planes (both positive).
UXTransform3D RVDTransform3DMakeProjection(GFFloat fieldOfView, GFFloat aspect, GFFloat near, GFFloat far);
// An orthographic projection of the box onto −1…1 on each axis.
UXTransform3D RVDTransform3DMakeOrtho(GFFloat left, GFFloat right, GFFloat bottom, GFFloat top, GFFloat near,
                                      GFFloat far);
// The matrix as sixteen floats in GL's column-major order, for a uniform.
void RVDTransform3DToFloats(const UXTransform3D& t, float out[16]);
