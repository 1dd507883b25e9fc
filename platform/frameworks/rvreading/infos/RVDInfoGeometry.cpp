/*
 * Builds immutable placements and works out from them the unrotated bounds, the transform to the
 * parent and the box around the rotated frame. frame depends on transform, and the geometryWith
 * methods answer a changed copy and leave the receiver alone. Free functions compare sizes within
 * a tolerance and snap rectangles outwards to pixels.
 */
#include "RVDInfoGeometry.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScreen.h"

#include <cmath>
#include <functional>
#include <numbers>

OB_REGISTERS(RVDInfoGeometry);

namespace {
constexpr GFFloat kSizeTolerance = 0.01;

size_t mix(size_t seed, double value) { return seed * 31 + std::hash<double>{}(value); }
}  // namespace

Ref<RVDInfoGeometry> RVDInfoGeometry::makeWithPosition_size_angle(GFPoint position, GFSize size, GFFloat angle) {
    return adopt(new RVDInfoGeometry(position, size, angle, true));
}

Ref<RVDInfoGeometry> RVDInfoGeometry::makeWithWidth(GFFloat width) {
    // The height of 0 is a placeholder, flagged as not valid until geometryWithSize gives a real
    // one.
    return adopt(new RVDInfoGeometry({}, {width, 0}, 0, false));
}

GFRect RVDInfoGeometry::boundsBeforeRotation() const noexcept { return {_position, _size}; }

GFAffineTransform RVDInfoGeometry::transform() const noexcept {
    const GFFloat cx = _size.width / 2, cy = _size.height / 2;
    // A point meets these steps last to first: it is moved so that the box's centre is at the
    // origin, turned, then moved to the centre's place in the parent.
    GFAffineTransform t = GFAffineTransformMakeTranslation(_position.x + cx, _position.y + cy);
    if (_angle != 0) t = GFAffineTransformRotate(t, _angle * std::numbers::pi / 180);
    return GFAffineTransformTranslate(t, -cx, -cy);
}

GFRect RVDInfoGeometry::frame() const noexcept {
    // A 100 by 50 box at {0, 0} turned by 90 degrees keeps its centre at {50, 25}, so the answer
    // spans x 25 to 75 and y -25 to 75.
    return GFRectApplyAffineTransform({{0, 0}, _size}, transform());
}

Ref<RVDInfoGeometry> RVDInfoGeometry::geometryWithPosition(GFPoint position) const {
    return adopt(new RVDInfoGeometry(position, _size, _angle, _heightValid));
}

Ref<RVDInfoGeometry> RVDInfoGeometry::geometryWithSize(GFSize size) const {
    return adopt(new RVDInfoGeometry(_position, size, _angle, true));
}

bool RVDInfoGeometry::isEqual(const OBObject* other) const {
    auto* g = dynamic_cast<const RVDInfoGeometry*>(other);
    return g && g->_position == _position && g->_size == _size && g->_angle == _angle &&
           g->_heightValid == _heightValid;
}

// Angle and height validity are left out, which the contract with isEqual allows: equal geometries
// still hash alike, and those differing only there merely collide.
size_t RVDInfoGeometry::hash() const {
    return mix(mix(mix(mix(0, _position.x), _position.y), _size.width), _size.height);
}

std::string RVDInfoGeometry::description() const {
    return obStringWithFormat("<RVDInfoGeometry %p pos={%f,%f} size={%f,%f} angle=%f>", this, _position.x,
                              _position.y, _size.width, _size.height, _angle);
}

bool RVDNearlyEqualSizes(GFSize a, GFSize b) {
    return std::fabs(a.width - b.width) < kSizeTolerance && std::fabs(a.height - b.height) < kSizeTolerance;
}

GFRect RVDRoundedRectForScale(GFRect rect, GFFloat scale) {
    // Written as a negation so that a NaN scale also becomes 1.
    if (!(scale > 0)) scale = 1;
    rect = GFRectStandardize(rect);
    // The edges are snapped, not the size, so the result covers the whole rect. This needs the
    // standardized rect: with a negative width, floor and ceil would pull the edges inwards.
    const GFFloat minX = std::floor(rect.origin.x * scale) / scale, minY = std::floor(rect.origin.y * scale) / scale;
    const GFFloat maxX = std::ceil(GFRectGetMaxX(rect) * scale) / scale;
    const GFFloat maxY = std::ceil(GFRectGetMaxY(rect) * scale) / scale;
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

GFRect RVDRoundedRectForMainScreen(GFRect rect) {
    UXScreen* screen = UXScreen::mainScreen();
    return RVDRoundedRectForScale(rect, screen ? screen->scale() : 1);
}

void RVDInfoGeometry::obRegister(OBRegistry& r) {
    r.def<RVDInfoGeometry, OBObject>("RVDInfoGeometry")
        .exposed("position", &RVDInfoGeometry::position)
        .exposed("size", &RVDInfoGeometry::size)
        .exposed("angle", &RVDInfoGeometry::angle)
        .exposed("boundsBeforeRotation", &RVDInfoGeometry::boundsBeforeRotation)
        .exposed("transform", &RVDInfoGeometry::transform);
}
