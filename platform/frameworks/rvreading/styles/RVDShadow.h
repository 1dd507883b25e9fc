#pragma once
// A shadow (properties 40 and 520): the direction it falls in (degrees), its
// distance and blur radius in points, its opacity (0 to 1), its colour and
// whether it is drawn. Immutable; equal by value. Lengths and the angle that are
// not finite are taken as 0, a negative radius as 0, and the opacity is held in
// 0 to 1, so no caller can hand the drawing a NaN.

#include "platform/core/OBObject.h"

class OBRegistry;
class RVUColor;

class RVDShadow : public OBObject {
public:
    // "shadowWithAngle:offset:radius:opacity:color:enabled:"; a null colour is black.
    static Ref<RVDShadow> shadowWithAngle_offset_radius_opacity_color_enabled(double angle, double offset, double radius,
                                                                              double opacity, Ref<RVUColor> color,
                                                                              bool enabled);
    double angle() const noexcept { return _angle; }
    double offset() const noexcept { return _offset; }
    double radius() const noexcept { return _radius; }
    double opacity() const noexcept { return _opacity; }
    const Ref<RVUColor>& color() const noexcept { return _color; }
    bool isEnabled() const noexcept { return _enabled; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVDShadow() = default;
    double _angle = 0, _offset = 0, _radius = 0, _opacity = 1;
    Ref<RVUColor> _color;
    bool _enabled = true;
};
