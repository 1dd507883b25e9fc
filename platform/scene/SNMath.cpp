/*
 * Does the arithmetic behind node transforms, cameras and bounding boxes. Rotations come in as
 * axis and angle, become quaternions to be composed or blended, and become matrices to be applied;
 * SNMatrix4Decompose goes the other way. Degenerate input mostly falls back to a neutral value,
 * such as the identity or an empty box, and only SNMatrix4Decompose reports failure.
 */
#include "platform/scene/SNMath.h"

#include <algorithm>
#include <cmath>

void SNBox::add(SNVector3 p) {
    // The first point sets both corners; growing from the default zeros would pull the origin into
    // every box.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void SNBox::add(const SNBox& other) {
    // An empty box still holds zero corners, which must not be added as points. For any other, its
    // two extreme corners are enough.
    if (!other.valid) return;
    add(other.min);
    add(other.max);
}

SNVector3 SNBox::centre() const { return valid ? (min + max) * 0.5f : SNVector3{}; }
// Corners (0, 0, 0) and (2, 4, 4) have a diagonal of 6, so the radius is 3 about the centre (1, 2,
// 2).
float SNBox::radius() const { return valid ? SNVector3Length(max - min) * 0.5f : 0; }

bool SNIsFinite(SNVector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool SNIsFinite(SNVector4 v) { return SNIsFinite(SNVector3{v.x, v.y, v.z}) && std::isfinite(v.w); }
bool SNIsFinite(const SNMatrix4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float f) { return std::isfinite(f); });
}

// The axis may have any length; a zero axis gives the identity. A quarter turn about y, (0, 1, 0,
// 1.5708), becomes (0, 0.7071, 0, 0.7071), as a quaternion holds the sine and cosine of half the
// angle.
SNQuaternion SNQuaternionFromAxisAngle(SNVector4 r) {
    SNVector3 axis = SNVector3Normalize({r.x, r.y, r.z});
    if (SNVector3Length(axis) == 0) return {};
    double half = double(r.w) / 2;
    float s = float(std::sin(half));
    return {axis.x * s, axis.y * s, axis.z * s, float(std::cos(half))};
}

// The angle comes back between 0 and a full turn, so extra whole turns and a negative angle's sign
// are not kept: a quarter turn of -1.5708 about y returns as +1.5708 about -y.
SNVector4 SNQuaternionToAxisAngle(SNQuaternion q) {
    q = SNQuaternionNormalize(q);
    double s = std::sqrt(std::max(0.0, 1.0 - double(q.w) * q.w));
    // s is the sine of half the angle; near zero the axis cannot be recovered by dividing by it.
    if (s < 1e-7) return {0, 1, 0, 0};
    double angle = 2 * std::acos(std::clamp(double(q.w), -1.0, 1.0));
    return {float(q.x / s), float(q.y / s), float(q.z / s), float(angle)};
}

SNQuaternion SNQuaternionMultiply(SNQuaternion a, SNQuaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

SNQuaternion SNQuaternionNormalize(SNQuaternion q) {
    float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length also ends in the identity.
    if (!(l > 0) || !std::isfinite(l)) return {};
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Expects a unit quaternion and does not normalise it. It computes v + 2w(u × v) + 2u × (u × v)
// without building a matrix: a quarter turn about y takes (1, 0, 0) to (0, 0, -1).
SNVector3 SNQuaternionRotate(SNQuaternion q, SNVector3 v) {
    SNVector3 u{q.x, q.y, q.z};
    SNVector3 t = SNVector3Cross(u, v) * 2;
    return v + t * q.w + SNVector3Cross(u, t);
}

SNQuaternion SNQuaternionSlerp(SNQuaternion a, SNQuaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // For nearly equal rotations sin(theta) is close to zero, so the plain linear weights stay and
    // the final normalise restores the length. At d = 0.7071 and t = 0.5, theta is 0.7854 and both
    // weights are 0.5412.
    if (d < 0.9995f) {
        float theta = std::acos(d), s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return SNQuaternionNormalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

SNMatrix4 SNMatrix4Multiply(const SNMatrix4& a, const SNMatrix4& b) {
    SNMatrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // Each column of the result is a applied to the same column of b, which is why b acts
            // first.
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

SNMatrix4 SNMatrix4MakeTranslation(SNVector3 t) {
    SNMatrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

SNMatrix4 SNMatrix4MakeScale(SNVector3 s) {
    SNMatrix4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

SNMatrix4 SNMatrix4FromQuaternion(SNQuaternion q) {
    // Without unit length the terms below would mix a scale into the rotation.
    q = SNQuaternionNormalize(q);
    float x = q.x, y = q.y, z = q.z, w = q.w;
    SNMatrix4 r;
    // Each column is where an axis lands. For a quarter turn about y, m[0] is 0 and m[2] is -1, so
    // x goes to -z.
    r.m[0] = 1 - 2 * (y * y + z * z);
    r.m[1] = 2 * (x * y + z * w);
    r.m[2] = 2 * (x * z - y * w);
    r.m[4] = 2 * (x * y - z * w);
    r.m[5] = 1 - 2 * (x * x + z * z);
    r.m[6] = 2 * (y * z + x * w);
    r.m[8] = 2 * (x * z + y * w);
    r.m[9] = 2 * (y * z - x * w);
    r.m[10] = 1 - 2 * (x * x + y * y);
    return r;
}

SNMatrix4 SNMatrix4MakeRotation(SNVector4 axisAngle) { return SNMatrix4FromQuaternion(SNQuaternionFromAxisAngle(axisAngle)); }

SNMatrix4 SNMatrix4MakeTRS(SNVector3 t, SNVector4 axisAngle, SNVector3 s) {
    SNMatrix4 r = SNMatrix4MakeRotation(axisAngle);
    const float sc[3] = {s.x, s.y, s.z};
    // Scaling the columns is the same as multiplying by a scale matrix on the right, so the scale
    // acts before the rotation. The translation is written afterwards and stays unscaled.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.m[c * 4 + row] *= sc[c];
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// The column lengths are the scales and the normalised columns are the rotation. The results are
// written only at the end, so a false answer leaves the caller's values untouched, and a null
// pointer skips that part.
bool SNMatrix4Decompose(const SNMatrix4& m, SNVector3* t, SNQuaternion* r, SNVector3* s) {
    if (!SNIsFinite(m)) return false;
    SNVector3 cols[3];
    float sc[3];
    for (int c = 0; c < 3; ++c) {
        cols[c] = {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
        sc[c] = SNVector3Length(cols[c]);
        if (!(sc[c] > 0)) return false;
        cols[c] = cols[c] * (1 / sc[c]);
    }
    // A mirror keeps its sign in the x scale so the rest is a proper rotation.
    if (SNVector3Dot(SNVector3Cross(cols[0], cols[1]), cols[2]) < 0) {
        // Which axis was mirrored is not recoverable: a scale of (1, -1, 1) comes back as (-1, 1,
        // 1) with a half turn about z.
        sc[0] = -sc[0];
        cols[0] = cols[0] * -1;
    }
    float m00 = cols[0].x, m11 = cols[1].y, m22 = cols[2].z;
    float trace = m00 + m11 + m22;
    SNQuaternion q;
    // Each branch solves first for a component whose size is at least one half, so the divisor k
    // is at least 2 and never near zero. The identity has trace 3, giving k = 4 and w = 1.
    if (trace > 0) {
        float k = std::sqrt(trace + 1) * 2;
        q = {(cols[1].z - cols[2].y) / k, (cols[2].x - cols[0].z) / k, (cols[0].y - cols[1].x) / k, k / 4};
    } else if (m00 > m11 && m00 > m22) {
        float k = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {k / 4, (cols[1].x + cols[0].y) / k, (cols[2].x + cols[0].z) / k, (cols[1].z - cols[2].y) / k};
    } else if (m11 > m22) {
        float k = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(cols[1].x + cols[0].y) / k, k / 4, (cols[2].y + cols[1].z) / k, (cols[2].x - cols[0].z) / k};
    } else {
        float k = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(cols[2].x + cols[0].z) / k, (cols[2].y + cols[1].z) / k, k / 4, (cols[0].y - cols[1].x) / k};
    }
    if (t) *t = {m.m[12], m.m[13], m.m[14]};
    if (r) *r = SNQuaternionNormalize(q);
    if (s) *s = {sc[0], sc[1], sc[2]};
    return true;
}

// The bottom row is ignored and nothing is divided by w, so this suits node transforms but not a
// perspective matrix.
SNVector3 SNMatrix4TransformPoint(const SNMatrix4& m, SNVector3 p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

// Leaves the translation out, and does not normalise: a scale in the matrix changes the length.
SNVector3 SNMatrix4TransformDirection(const SNMatrix4& m, SNVector3 d) {
    return {m.m[0] * d.x + m.m[4] * d.y + m.m[8] * d.z, m.m[1] * d.x + m.m[5] * d.y + m.m[9] * d.z,
            m.m[2] * d.x + m.m[6] * d.y + m.m[10] * d.z};
}

// Builds the matrix of cofactors, already transposed, and divides it by the determinant. It
// handles any invertible 4×4 matrix, perspective included.
SNMatrix4 SNMatrix4Invert(const SNMatrix4& a) {
    const float* m = a.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The default matrix is the identity, so the result alone does not tell a caller that the
    // inversion failed.
    if (det == 0 || !std::isfinite(det)) return {};
    SNMatrix4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

// The camera looks down -z, and depth lands in -1 to 1 after the divide by w. With near 1 and far
// 3, m[10] is -2 and m[14] is -3, so z = -1 maps to -1 and z = -3 to 3 / 3 = 1.
SNMatrix4 SNMatrix4MakePerspective(float yFov, float aspect, float zNear, float zFar) {
    float f = 1 / std::tan(yFov / 2);
    SNMatrix4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, which gives the foreshortening; m[15] must then lose the 1 it has from
    // the identity.
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    r.m[15] = 0;
    return r;
}

SNBox SNBoxTransform(const SNBox& b, const SNMatrix4& m) {
    SNBox out;
    if (!b.valid) return out;
    // The bits of i pick min or max for each axis: 5 takes max x, min y and max z. All eight
    // corners are needed because a rotation can make any of them an extreme.
    for (int i = 0; i < 8; ++i)
        out.add(SNMatrix4TransformPoint(
            m, {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z}));
    return out;
}
