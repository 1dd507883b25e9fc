/*
 * Builds, combines, inverts and applies affine transforms of the plane, held as six plain values.
 * Points act as row vectors, so a matrix product reads left to right in the order its steps apply.
 * The translate, scale and rotate variants build an elementary transform and pass it to the
 * concatenation, which alone settles the order. Arguments and results go by value, and the only
 * shared object is the constant identity.
 */
#include "platform/draw/geometry/GFAffineTransform.h"

#include <algorithm>
#include <cmath>

const GFAffineTransform GFAffineTransformIdentity{};

GFAffineTransform GFAffineTransformMake(GFFloat a, GFFloat b, GFFloat c, GFFloat d, GFFloat tx, GFFloat ty) {
    return {a, b, c, d, tx, ty};
}

GFAffineTransform GFAffineTransformMakeTranslation(GFFloat tx, GFFloat ty) { return {1, 0, 0, 1, tx, ty}; }

GFAffineTransform GFAffineTransformMakeScale(GFFloat sx, GFFloat sy) { return {sx, 0, 0, sy, 0, 0}; }

GFAffineTransform GFAffineTransformMakeRotation(GFFloat angle) {
    GFFloat s = std::sin(angle), c = std::cos(angle);
    return {c, s, -s, c, 0, 0};
}

bool GFAffineTransformIsIdentity(GFAffineTransform t) { return t == GFAffineTransformIdentity; }

bool GFAffineTransformEqualToTransform(GFAffineTransform a, GFAffineTransform b) { return a == b; }

GFAffineTransform GFAffineTransformConcat(GFAffineTransform t1, GFAffineTransform t2) {
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Putting the new step on the left makes it act in t's own coordinates: with t scaling by 2 and 3,
// a translation by 10 and 20 takes (1, 1) to (11, 21) and then to (22, 63).
GFAffineTransform GFAffineTransformTranslate(GFAffineTransform t, GFFloat tx, GFFloat ty) {
    return GFAffineTransformConcat(GFAffineTransformMakeTranslation(tx, ty), t);
}

GFAffineTransform GFAffineTransformScale(GFAffineTransform t, GFFloat sx, GFFloat sy) {
    return GFAffineTransformConcat(GFAffineTransformMakeScale(sx, sy), t);
}

GFAffineTransform GFAffineTransformRotate(GFAffineTransform t, GFFloat angle) {
    return GFAffineTransformConcat(GFAffineTransformMakeRotation(angle), t);
}

bool GFAffineTransformIsInvertible(GFAffineTransform t) {
    GFFloat det = t.a * t.d - t.b * t.c;
    // The inversion divides by this determinant, so zero is ruled out, as are the infinities and
    // NaN that overflow or non-finite entries produce.
    return det != 0 && std::isfinite(det);
}

GFAffineTransform GFAffineTransformInvert(GFAffineTransform t) {
    if (!GFAffineTransformIsInvertible(t)) return t;
    GFFloat det = t.a * t.d - t.b * t.c;
    GFFloat a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    // The offset is undone by running it through the inverted linear part and negating it: a scale
    // by 2 with tx 10 gives a = 0.5 and tx = -5.
    return {a, b, c, d, -(t.tx * a + t.ty * c), -(t.tx * b + t.ty * d)};
}

GFPoint GFPointApplyAffineTransform(GFPoint p, GFAffineTransform t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

GFSize GFSizeApplyAffineTransform(GFSize s, GFAffineTransform t) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

GFRect GFRectApplyAffineTransform(GFRect r, GFAffineTransform t) {
    // Null has an infinite origin, and infinity times a zero coefficient is NaN, so it must not
    // reach the corner arithmetic.
    if (GFRectIsNull(r) || GFRectIsInfinite(r)) return r;
    r = GFRectStandardize(r);
    const GFPoint corners[] = {r.origin,
                               {GFRectGetMaxX(r), r.origin.y},
                               {r.origin.x, GFRectGetMaxY(r)},
                               {GFRectGetMaxX(r), GFRectGetMaxY(r)}};
    // Starting the bounds at a real corner, not at zero, keeps the box from stretching to the
    // origin.
    GFPoint first = GFPointApplyAffineTransform(corners[0], t);
    GFFloat minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const GFPoint& corner : corners) {
        GFPoint p = GFPointApplyAffineTransform(corner, t);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}
