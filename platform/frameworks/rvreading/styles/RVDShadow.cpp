/*
 * Builds shadow values, compares them and registers their getters with the runtime. The factory is
 * the one place here that writes the fields, and isEqual leans on what it ensures: finite numbers
 * and a colour that is not null.
 */
#include "platform/frameworks/rvreading/styles/RVDShadow.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDShadow);

namespace {
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

Ref<RVDShadow> RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(double angle, double offset,
                                                                             double radius, double opacity,
                                                                             Ref<RVUColor> color, bool enabled) {
    Ref<RVDShadow> s = adopt(new RVDShadow());
    s->_angle = finiteOrZero(angle);
    s->_offset = finiteOrZero(offset);
    s->_radius = std::max(0.0, finiteOrZero(radius));
    // A non-finite opacity becomes 1, not 0 as the lengths do. It is tested first because clamp
    // would let a NaN through; 7 gives 1 and -0.5 gives 0.
    s->_opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1;
    s->_color = color ? std::move(color) : RVUColor::blackColor();
    s->_enabled = enabled;
    return s;
}

bool RVDShadow::isEqual(const OBObject* other) const {
    auto* s = dynamic_cast<const RVDShadow*>(other);
    // The cast yields null for a null or unrelated object, which ends the test before a field is
    // read.
    return s && s->_angle == _angle && s->_offset == _offset && s->_radius == _radius && s->_opacity == _opacity &&
           s->_enabled == _enabled && s->_color->isEqual(_color.get());
}

void RVDShadow::obRegister(OBRegistry& r) {
    r.def<RVDShadow, OBObject>("RVDShadow")
        .exposed("angle", &RVDShadow::angle)
        .exposed("offset", &RVDShadow::offset)
        .exposed("radius", &RVDShadow::radius)
        .exposed("opacity", &RVDShadow::opacity)
        .exposed("isEnabled", &RVDShadow::isEnabled);
}
