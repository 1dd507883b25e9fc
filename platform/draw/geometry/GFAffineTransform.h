#pragma once
// Affine transforms of the plane: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// Concatenation applies the first transform, then the second.

#include "platform/draw/geometry/GFGeometry.h"

struct GFAffineTransform {
    GFFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const GFAffineTransform&) const = default;
};

OB_STRUCT_ENCODING(GFAffineTransform, "{GFAffineTransform=dddddd}");

extern const GFAffineTransform GFAffineTransformIdentity;

GFAffineTransform GFAffineTransformMake(GFFloat a, GFFloat b, GFFloat c, GFFloat d, GFFloat tx, GFFloat ty);
GFAffineTransform GFAffineTransformMakeTranslation(GFFloat tx, GFFloat ty);
GFAffineTransform GFAffineTransformMakeScale(GFFloat sx, GFFloat sy);
// Counter-clockwise in a y-up space, by an angle in radians.
GFAffineTransform GFAffineTransformMakeRotation(GFFloat angle);

bool GFAffineTransformIsIdentity(GFAffineTransform t);
bool GFAffineTransformEqualToTransform(GFAffineTransform a, GFAffineTransform b);

// t1 first, then t2.
GFAffineTransform GFAffineTransformConcat(GFAffineTransform t1, GFAffineTransform t2);
// The translation, scale or rotation applied before t.
GFAffineTransform GFAffineTransformTranslate(GFAffineTransform t, GFFloat tx, GFFloat ty);
GFAffineTransform GFAffineTransformScale(GFAffineTransform t, GFFloat sx, GFFloat sy);
GFAffineTransform GFAffineTransformRotate(GFAffineTransform t, GFFloat angle);
// The inverse; a transform that cannot be inverted comes back unchanged.
GFAffineTransform GFAffineTransformInvert(GFAffineTransform t);
bool GFAffineTransformIsInvertible(GFAffineTransform t);

GFPoint GFPointApplyAffineTransform(GFPoint p, GFAffineTransform t);
// Sizes move as vectors: the translation does not apply.
GFSize GFSizeApplyAffineTransform(GFSize s, GFAffineTransform t);
// The bounding box of the transformed corners; null stays null.
GFRect GFRectApplyAffineTransform(GFRect r, GFAffineTransform t);
