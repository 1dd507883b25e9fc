/*
 * Holds the settings of a perspective camera and works out the vertical angle a view should use.
 * The setters drop unusable values silently, so the angle calculation can rely on fields of view
 * from 0 up to but not including 180 degrees.
 */
#include "platform/scene/SNCamera.h"

#include "platform/core/OBRuntime.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(SNCamera);

namespace {
bool usable(double v) { return std::isfinite(v) && v >= 0; }
constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180; }
}  // namespace

Ref<SNCamera> SNCamera::camera() { return adopt(new SNCamera()); }

void SNCamera::setYFov(double d) {
    if (usable(d) && d < 180) _yFov = d;
}
void SNCamera::setXFov(double d) {
    if (usable(d) && d < 180) _xFov = d;
}
void SNCamera::setZNear(double z) {
    if (usable(z)) _zNear = z;
}
void SNCamera::setZFar(double z) {
    if (usable(z)) _zFar = z;
}

double SNCamera::verticalFieldOfViewForAspect(double aspect) const {
    // The vertical angle wins and starts at 60, so the horizontal one counts only once yFov has
    // been set to 0.
    if (_yFov > 0) return radians(_yFov);
    // Half-angle tangents scale with the sides of the view: 90 degrees across at an aspect of 2
    // gives 2 * atan(1 / 2), about 53 degrees.
    if (_xFov > 0 && aspect > 0) return 2 * std::atan(std::tan(radians(_xFov) / 2) / aspect);
    return radians(defaultFieldOfView);
}

Ref<SNCamera> SNCamera::copy() const {
    Ref<SNCamera> c = camera();
    c->_name = _name;
    c->_yFov = _yFov;
    c->_xFov = _xFov;
    c->_zNear = _zNear;
    c->_zFar = _zFar;
    return c;
}

void SNCamera::obRegister(OBRegistry& r) {
    r.def<SNCamera, OBObject>("SNCamera")
        .property("name", &SNCamera::name, &SNCamera::setName)
        .property("yFov", &SNCamera::yFov, &SNCamera::setYFov)
        .property("xFov", &SNCamera::xFov, &SNCamera::setXFov)
        .property("zNear", &SNCamera::zNear, &SNCamera::setZNear)
        .property("zFar", &SNCamera::zFar, &SNCamera::setZFar);
}
