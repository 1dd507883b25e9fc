#pragma once
// The layer's 3-D transform: a 4×4 matrix applied to row vectors (x y z 1), so
// m41, m42 and m43 are the translation and m34 gives perspective. A layer is
// flattened into its superlayer's plane, so mapping points between layers only
// needs the 3×3 projective part that acts on the plane z = 0.

#include "platform/draw/GFAffineTransform.h"

struct UXTransform3D {
    GFFloat m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    GFFloat m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    GFFloat m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    GFFloat m41 = 0, m42 = 0, m43 = 0, m44 = 1;
    bool operator==(const UXTransform3D&) const = default;
};

OB_STRUCT_ENCODING(UXTransform3D, "{UXTransform3D=dddddddddddddddd}");

extern const UXTransform3D UXTransform3DIdentity;

bool UXTransform3DIsIdentity(const UXTransform3D& t);
bool UXTransform3DEqualToTransform(const UXTransform3D& a, const UXTransform3D& b);
UXTransform3D UXTransform3DMakeTranslation(GFFloat tx, GFFloat ty, GFFloat tz);
UXTransform3D UXTransform3DMakeScale(GFFloat sx, GFFloat sy, GFFloat sz);
// By an angle in radians about the axis (x, y, z); a zero axis gives the identity.
UXTransform3D UXTransform3DMakeRotation(GFFloat angle, GFFloat x, GFFloat y, GFFloat z);
// a first, then b.
UXTransform3D UXTransform3DConcat(const UXTransform3D& a, const UXTransform3D& b);
// The translation, scale or rotation applied before t.
UXTransform3D UXTransform3DTranslate(const UXTransform3D& t, GFFloat tx, GFFloat ty, GFFloat tz);
UXTransform3D UXTransform3DScale(const UXTransform3D& t, GFFloat sx, GFFloat sy, GFFloat sz);
UXTransform3D UXTransform3DRotate(const UXTransform3D& t, GFFloat angle, GFFloat x, GFFloat y, GFFloat z);
// A transform that cannot be inverted comes back unchanged.
UXTransform3D UXTransform3DInvert(const UXTransform3D& t);

// Affine transforms embedded in the plane z = 0 and back.
UXTransform3D UXTransform3DMakeAffineTransform(GFAffineTransform t);
bool UXTransform3DIsAffine(const UXTransform3D& t);
// The part that acts on the plane; perspective and depth are dropped.
GFAffineTransform UXTransform3DGetAffineTransform(const UXTransform3D& t);

// The 3×3 projective map of the plane z = 0 that a transform makes: (x y 1) ↦ (x' y' w').
struct UXPlaneTransform {
    GFFloat m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static UXPlaneTransform fromTransform3D(const UXTransform3D& t);
    static UXPlaneTransform fromAffine(GFAffineTransform t);
    static UXPlaneTransform translation(GFFloat tx, GFFloat ty);
    // this first, then other.
    UXPlaneTransform then(const UXPlaneTransform& other) const;
    UXPlaneTransform inverted() const;
    bool isInvertible() const;
    GFPoint apply(GFPoint p) const;
    // The bounding box of the mapped corners.
    GFRect apply(GFRect r) const;
    // The affine part, normalised by the projective weight.
    GFAffineTransform affinePart() const;
    bool isAffine() const { return m[0][2] == 0 && m[1][2] == 0 && m[2][2] != 0; }
    // The projective weight a point gets: at or below 0 it lies at or behind the eye.
    GFFloat weight(GFPoint p) const { return p.x * m[0][2] + p.y * m[1][2] + m[2][2]; }
};

// An affine transform taken apart as rotation · shear · scale, then translation:
// the form animations interpolate and key paths such as "transform.rotation.z" edit.
struct UXAffineDecomposition {
    GFFloat translationX = 0, translationY = 0;
    GFFloat scaleX = 1, scaleY = 1;
    GFFloat rotation = 0;  // radians
    GFFloat shear = 0;
};

UXAffineDecomposition UXAffineTransformDecompose(GFAffineTransform t);
GFAffineTransform UXAffineTransformRecompose(const UXAffineDecomposition& d);

// A 3-D transform taken apart as scale, rotation about x, then y, then z, translation
// and last a depth perspective (the m34 a perspective sets): the form key paths such as
// "transform.rotation.y" edit. Shear is not kept.
struct UXTransform3DDecomposition {
    GFFloat scaleX = 1, scaleY = 1, scaleZ = 1;
    GFFloat rotationX = 0, rotationY = 0, rotationZ = 0;  // radians
    GFFloat translationX = 0, translationY = 0, translationZ = 0;
    GFFloat perspective = 0;
};

UXTransform3DDecomposition UXTransform3DDecompose(const UXTransform3D& t);
UXTransform3D UXTransform3DRecompose(const UXTransform3DDecomposition& d);

// Whether a plane turned by the transform still shows its front: its normal's z stays
// positive (the normal goes through the inverse transpose, so a mirror is not a turn).
bool UXTransform3DShowsFront(const UXTransform3D& t);
