#pragma once
// The scene kit's small values: vectors, the axis-angle rotation nodes keep,
// quaternions for composing turns, 4×4 matrices (column-major, acting on
// column vectors, as GL takes them) and axis-aligned boxes. Single precision,
// as scene files store them.

#include "platform/core/OBTypeEncoding.h"

#include <cmath>

struct SNVector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const SNVector3&) const = default;
};
OB_STRUCT_ENCODING(SNVector3, "{SNVector3=fff}");

// A rotation as axis (x, y, z) and angle w in radians, or any four values.
struct SNVector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const SNVector4&) const = default;
};
OB_STRUCT_ENCODING(SNVector4, "{SNVector4=ffff}");

struct SNQuaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// m[column * 4 + row]; the translation is m[12], m[13], m[14].
struct SNMatrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool operator==(const SNMatrix4&) const = default;
};
OB_STRUCT_ENCODING(SNMatrix4, "{SNMatrix4=[16f]}");

// An axis-aligned box; empty until a point is added.
struct SNBox {
    SNVector3 min{}, max{};
    bool valid = false;
    void add(SNVector3 p);
    void add(const SNBox& other);
    SNVector3 centre() const;  // the origin for an empty box
    float radius() const;      // half the diagonal; 0 for an empty box
};

// Inline: the loader and the renderer run these once a triangle.
inline SNVector3 operator+(SNVector3 a, SNVector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline SNVector3 operator-(SNVector3 a, SNVector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline SNVector3 operator*(SNVector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float SNVector3Dot(SNVector3 a, SNVector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline SNVector3 SNVector3Cross(SNVector3 a, SNVector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float SNVector3Length(SNVector3 a) { return std::sqrt(SNVector3Dot(a, a)); }
// The zero vector stays zero.
inline SNVector3 SNVector3Normalize(SNVector3 a) {
    float l = SNVector3Length(a);
    return l > 0 ? a * (1 / l) : a;
}
bool SNIsFinite(SNVector3 v);
bool SNIsFinite(SNVector4 v);
bool SNIsFinite(const SNMatrix4& m);

SNQuaternion SNQuaternionFromAxisAngle(SNVector4 r);
// A zero turn answers the y axis with angle 0.
SNVector4 SNQuaternionToAxisAngle(SNQuaternion q);
SNQuaternion SNQuaternionMultiply(SNQuaternion a, SNQuaternion b);  // b first, then a
SNQuaternion SNQuaternionNormalize(SNQuaternion q);
SNVector3 SNQuaternionRotate(SNQuaternion q, SNVector3 v);
SNQuaternion SNQuaternionSlerp(SNQuaternion a, SNQuaternion b, float t);

SNMatrix4 SNMatrix4Multiply(const SNMatrix4& a, const SNMatrix4& b);  // b first, then a
SNMatrix4 SNMatrix4MakeTranslation(SNVector3 t);
SNMatrix4 SNMatrix4MakeScale(SNVector3 s);
SNMatrix4 SNMatrix4MakeRotation(SNVector4 axisAngle);
SNMatrix4 SNMatrix4FromQuaternion(SNQuaternion q);
// Translation · rotation · scale, the order nodes compose their own transform in.
SNMatrix4 SNMatrix4MakeTRS(SNVector3 t, SNVector4 axisAngle, SNVector3 s);
// Takes a transform without shear apart; false when a scale is 0 or a value not finite.
bool SNMatrix4Decompose(const SNMatrix4& m, SNVector3* t, SNQuaternion* r, SNVector3* s);
SNVector3 SNMatrix4TransformPoint(const SNMatrix4& m, SNVector3 p);
SNVector3 SNMatrix4TransformDirection(const SNMatrix4& m, SNVector3 d);
// A matrix that cannot be inverted comes back as the identity.
SNMatrix4 SNMatrix4Invert(const SNMatrix4& m);
SNMatrix4 SNMatrix4MakePerspective(float yFovRadians, float aspect, float zNear, float zFar);
// The box through the matrix: the bounding box of its mapped corners.
SNBox SNBoxTransform(const SNBox& b, const SNMatrix4& m);
