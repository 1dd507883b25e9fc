/*
 * Builds, combines, inverts and takes apart 4×4 transforms, and maps points and rectangles through
 * the part that acts on z = 0. Points are row vectors, so in a product the left matrix acts first.
 * Translate, Scale and Rotate therefore build a matrix and put it to the left of the given one.
 * UXPlaneTransform works on a smaller 3×3 matrix, and its apply divides by the resulting weight.
 * Each Decompose and its Recompose must keep the same factor order, or a round trip changes the
 * transform.
 */
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>

const UXTransform3D UXTransform3DIdentity{};

namespace {

using Matrix = GFFloat[4][4];

// Index i goes to row i / 4, column i % 4, so 6 lands in [1][2], which is m23. The fields must
// stay sixteen GFFloats declared row by row; fromArray relies on the same layout.
void toArray(const UXTransform3D& t, Matrix m) {
    const GFFloat* src = &t.m11;
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = src[i];
}

UXTransform3D fromArray(const Matrix m) {
    UXTransform3D t;
    GFFloat* dst = &t.m11;
    for (int i = 0; i < 16; ++i) dst[i] = m[i / 4][i % 4];
    return t;
}

}  // namespace

bool UXTransform3DIsIdentity(const UXTransform3D& t) { return t == UXTransform3DIdentity; }
bool UXTransform3DEqualToTransform(const UXTransform3D& a, const UXTransform3D& b) { return a == b; }

UXTransform3D UXTransform3DMakeTranslation(GFFloat tx, GFFloat ty, GFFloat tz) {
    UXTransform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

UXTransform3D UXTransform3DMakeScale(GFFloat sx, GFFloat sy, GFFloat sz) {
    UXTransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

UXTransform3D UXTransform3DMakeRotation(GFFloat angle, GFFloat x, GFFloat y, GFFloat z) {
    GFFloat length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return UXTransform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    // Counter-clockwise about the axis in a y-up space, the same sense as the affine rotation.
    GFFloat c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    UXTransform3D t;
    // A quarter turn about z has c = 0, s = 1 and k = 1, which gives m12 = 1 and m21 = −1, so (1,
    // 0, 0) goes to (0, 1, 0).
    t.m11 = c + x * x * k;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s;
    t.m22 = c + y * y * k;
    t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s;
    t.m32 = y * z * k - x * s;
    t.m33 = c + z * z * k;
    return t;
}

UXTransform3D UXTransform3DConcat(const UXTransform3D& a, const UXTransform3D& b) {
    Matrix ma, mb, out;
    toArray(a, ma);
    toArray(b, mb);
    // Row i of a meets column j of b. Doubling x and then moving by 10 takes 1 to 12; with the
    // arguments swapped it goes to 22.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            GFFloat sum = 0;
            for (int k = 0; k < 4; ++k) sum += ma[i][k] * mb[k][j];
            out[i][j] = sum;
        }
    return fromArray(out);
}

// The new step stands on the left, so t acts on the offset too: moving by 10 under a t that
// doubles x shifts the result by 20.
UXTransform3D UXTransform3DTranslate(const UXTransform3D& t, GFFloat tx, GFFloat ty, GFFloat tz) {
    return UXTransform3DConcat(UXTransform3DMakeTranslation(tx, ty, tz), t);
}

UXTransform3D UXTransform3DScale(const UXTransform3D& t, GFFloat sx, GFFloat sy, GFFloat sz) {
    return UXTransform3DConcat(UXTransform3DMakeScale(sx, sy, sz), t);
}

UXTransform3D UXTransform3DRotate(const UXTransform3D& t, GFFloat angle, GFFloat x, GFFloat y, GFFloat z) {
    return UXTransform3DConcat(UXTransform3DMakeRotation(angle, x, y, z), t);
}

UXTransform3D UXTransform3DInvert(const UXTransform3D& t) {
    // Gauss-Jordan with partial pivoting.
    Matrix a, inv;
    // Each row operation is made on both a and inv; once a has become the identity, inv holds the
    // inverse. t stays untouched for the early return.
    toArray(t, a);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inv[i][j] = i == j ? 1 : 0;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12) return t;
        std::swap(a[col], a[pivot]);
        std::swap(inv[col], inv[pivot]);
        // d is copied out because the loop turns a[col][col] into 1 at j = col; f below is copied
        // because its entry turns into 0.
        GFFloat d = a[col][col];
        for (int j = 0; j < 4; ++j) {
            a[col][j] /= d;
            inv[col][j] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            GFFloat f = a[r][col];
            for (int j = 0; j < 4; ++j) {
                a[r][j] -= f * a[col][j];
                inv[r][j] -= f * inv[col][j];
            }
        }
    }
    return fromArray(inv);
}

UXTransform3D UXTransform3DMakeAffineTransform(GFAffineTransform a) {
    UXTransform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

bool UXTransform3DIsAffine(const UXTransform3D& t) {
    return t.m13 == 0 && t.m14 == 0 && t.m23 == 0 && t.m24 == 0 && t.m31 == 0 && t.m32 == 0 && t.m33 == 1 &&
           t.m34 == 0 && t.m43 == 0 && t.m44 == 1;
}

GFAffineTransform UXTransform3DGetAffineTransform(const UXTransform3D& t) {
    return GFAffineTransformMake(t.m11, t.m12, t.m21, t.m22, t.m41, t.m42);
}

// The third row is left out because z is 0 on the way in, the third column because the resulting
// depth is flattened away. Column four becomes the weight.
UXPlaneTransform UXPlaneTransform::fromTransform3D(const UXTransform3D& t) {
    UXPlaneTransform p;
    p.m[0][0] = t.m11, p.m[0][1] = t.m12, p.m[0][2] = t.m14;
    p.m[1][0] = t.m21, p.m[1][1] = t.m22, p.m[1][2] = t.m24;
    p.m[2][0] = t.m41, p.m[2][1] = t.m42, p.m[2][2] = t.m44;
    return p;
}

UXPlaneTransform UXPlaneTransform::fromAffine(GFAffineTransform t) {
    UXPlaneTransform p;
    p.m[0][0] = t.a, p.m[0][1] = t.b;
    p.m[1][0] = t.c, p.m[1][1] = t.d;
    p.m[2][0] = t.tx, p.m[2][1] = t.ty;
    return p;
}

UXPlaneTransform UXPlaneTransform::translation(GFFloat tx, GFFloat ty) {
    UXPlaneTransform p;
    p.m[2][0] = tx;
    p.m[2][1] = ty;
    return p;
}

UXPlaneTransform UXPlaneTransform::then(const UXPlaneTransform& o) const {
    UXPlaneTransform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            GFFloat sum = 0;
            for (int k = 0; k < 3; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

namespace {
GFFloat determinant(const GFFloat m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
}  // namespace

// Shares its 1e-12 bound with inverted(), so change both together. Scaling both axes by 1e-7 gives
// a determinant of 1e-14 and counts as not invertible.
bool UXPlaneTransform::isInvertible() const { return std::fabs(determinant(m)) > 1e-12; }

UXPlaneTransform UXPlaneTransform::inverted() const {
    GFFloat det = determinant(m);
    if (std::fabs(det) <= 1e-12) return *this;
    UXPlaneTransform r;
    // The transposed cofactors over the determinant. For a scale of 2 by 4 the determinant is 8,
    // so the diagonal becomes 4/8 = 0.5, 2/8 = 0.25 and 8/8 = 1.
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

GFPoint UXPlaneTransform::apply(GFPoint p) const {
    GFFloat x = p.x * m[0][0] + p.y * m[1][0] + m[2][0];
    GFFloat y = p.x * m[0][1] + p.y * m[1][1] + m[2][1];
    GFFloat w = p.x * m[0][2] + p.y * m[1][2] + m[2][2];
    // A zero weight cannot be divided by; the tiny substitute sends the point very far off
    // instead. A negative w is divided like any other, and weight() tells such points apart.
    if (w == 0) w = 1e-12;
    return {x / w, y / w};
}

GFRect UXPlaneTransform::apply(GFRect r) const {
    if (GFRectIsNull(r)) return r;
    r = GFRectStandardize(r);
    GFPoint corners[4] = {apply(r.origin), apply(GFPoint{GFRectGetMaxX(r), r.origin.y}),
                          apply(GFPoint{r.origin.x, GFRectGetMaxY(r)}),
                          apply(GFPoint{GFRectGetMaxX(r), GFRectGetMaxY(r)})};
    // Any corner may end up outermost: a quarter turn takes a 10 × 10 rectangle at the origin to x
    // from −10 to 0.
    GFFloat minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const GFPoint& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

GFAffineTransform UXPlaneTransform::affinePart() const {
    GFFloat w = m[2][2] == 0 ? 1 : m[2][2];
    return GFAffineTransformMake(m[0][0] / w, m[0][1] / w, m[1][0] / w, m[1][1] / w, m[2][0] / w, m[2][1] / w);
}

UXAffineDecomposition UXAffineTransformDecompose(GFAffineTransform t) {
    UXAffineDecomposition d;
    d.translationX = t.tx;
    d.translationY = t.ty;
    // The x axis goes to (a, b): its length is scaleX and its direction the rotation. Turning (c,
    // d) back by that angle leaves scaleY along y and shear · scaleY along x.
    d.scaleX = std::hypot(t.a, t.b);
    d.rotation = d.scaleX == 0 ? 0 : std::atan2(t.b, t.a);
    GFFloat c = std::cos(d.rotation), s = std::sin(d.rotation);
    d.scaleY = -t.c * s + t.d * c;
    d.shear = d.scaleY == 0 ? 0 : (t.c * c + t.d * s) / d.scaleY;
    return d;
}

GFAffineTransform UXAffineTransformRecompose(const UXAffineDecomposition& d) {
    GFFloat c = std::cos(d.rotation), s = std::sin(d.rotation);
    return GFAffineTransformMake(d.scaleX * c, d.scaleX * s, d.shear * d.scaleY * c - d.scaleY * s,
                                 d.shear * d.scaleY * s + d.scaleY * c, d.translationX, d.translationY);
}

UXTransform3DDecomposition UXTransform3DDecompose(const UXTransform3D& t) {
    UXTransform3DDecomposition d;
    GFFloat rows[3][3] = {{t.m11, t.m12, t.m13}, {t.m21, t.m22, t.m23}, {t.m31, t.m32, t.m33}};
    GFFloat* scales[3] = {&d.scaleX, &d.scaleY, &d.scaleZ};
    for (int i = 0; i < 3; ++i) {
        // The scale is the first factor, so it multiplies whole rows and a row's length is its
        // scale. A zero row is not divided.
        GFFloat length = std::sqrt(rows[i][0] * rows[i][0] + rows[i][1] * rows[i][1] + rows[i][2] * rows[i][2]);
        *scales[i] = length;
        if (length > 0)
            for (GFFloat& v : rows[i]) v /= length;
    }
    // The rotation rows are Rx · Ry · Rz: r13 = −sin y, r23 = sin x cos y, r33 = cos x cos y,
    // r12 = cos y sin z, r11 = cos y cos z.
    GFFloat sinY = std::clamp(-rows[0][2], GFFloat(-1), GFFloat(1));
    d.rotationY = std::asin(sinY);
    // Each atan2 pair shares the factor cos y, which is positive here and cancels. Near ±1 it
    // vanishes and the pairs hold little but rounding noise, hence the other branch.
    if (std::fabs(sinY) < 1 - 1e-12) {
        d.rotationX = std::atan2(rows[1][2], rows[2][2]);
        d.rotationZ = std::atan2(rows[0][1], rows[0][0]);
    } else {
        // Looking straight along y: only x − z (or x + z) is known; z takes 0.
        d.rotationX = std::atan2(rows[1][0] * sinY, rows[1][1]);
    }
    d.translationX = t.m41;
    d.translationY = t.m42;
    d.translationZ = t.m43;
    // The perspective multiplies the third column into the fourth: m_i4 = a_i3 · p.
    GFFloat third[3] = {t.m13, t.m23, t.m33}, fourth[3] = {t.m14, t.m24, t.m34};
    GFFloat dot = 0, norm = 0;
    // The least-squares fit of p to the three equations: third (0, 0, 2) and fourth (0, 0, −0.02)
    // give −0.04 / 4 = −0.01.
    for (int i = 0; i < 3; ++i) dot += third[i] * fourth[i], norm += third[i] * third[i];
    d.perspective = norm > 0 ? dot / norm : 0;
    return d;
}

UXTransform3D UXTransform3DRecompose(const UXTransform3DDecomposition& d) {
    UXTransform3D t = UXTransform3DMakeScale(d.scaleX, d.scaleY, d.scaleZ);
    t = UXTransform3DConcat(t, UXTransform3DMakeRotation(d.rotationX, 1, 0, 0));
    t = UXTransform3DConcat(t, UXTransform3DMakeRotation(d.rotationY, 0, 1, 0));
    t = UXTransform3DConcat(t, UXTransform3DMakeRotation(d.rotationZ, 0, 0, 1));
    t = UXTransform3DConcat(t, UXTransform3DMakeTranslation(d.translationX, d.translationY, d.translationZ));
    // Perspective comes after the translation so that depth changes the weight: with m43 = 50 and
    // a perspective of −0.01, m44 becomes 0.5, which doubles the size.
    if (d.perspective != 0) {
        UXTransform3D p = UXTransform3DIdentity;
        p.m34 = d.perspective;
        t = UXTransform3DConcat(t, p);
    }
    return t;
}

bool UXTransform3DShowsFront(const UXTransform3D& t) {
    // cofactor / det is the z of the turned normal. A half turn about y has −1 and 1, so the back
    // shows; a mirror in x has −1 and −1, so the front does.
    GFFloat cofactor = t.m11 * t.m22 - t.m12 * t.m21;
    GFFloat det = t.m11 * (t.m22 * t.m33 - t.m23 * t.m32) - t.m12 * (t.m21 * t.m33 - t.m23 * t.m31) +
                  t.m13 * (t.m21 * t.m32 - t.m22 * t.m31);
    // Flattened depth leaves no inverse, so the cofactor's sign decides alone; 0 counts as front.
    if (det == 0) return cofactor >= 0;
    return cofactor / det >= 0;
}
