#pragma once
// A radial gradient laid in a natural size: it runs out from its start point to
// the circle through its end point, both in points of that size, and scales with
// the box it fills. Without a natural size it has the plain radial geometry.

#include "platform/frameworks/rvreading/values/RVDGradient.h"

class RVDMutableTransformGradient : public RVDGradient {
public:
    static constexpr double kMaxSide = 100'000;

    // "radialGradientWithGradientStops:"; null where the stops make no gradient.
    static Ref<RVDMutableTransformGradient> radialGradientWithGradientStops(std::vector<Ref<RVDGradientStop>> stops);

    // "setBaseNaturalSize:", "setStartPoint:", "setEndPoint:": figures not finite are 0, sides not below 0
    // and held to kMaxSide.
    void setBaseNaturalSize(GFSize size);
    void setStartPoint(GFPoint point);
    void setEndPoint(GFPoint point);
    GFSize baseNaturalSize() const noexcept { return _size; }  // "baseNaturalSize"
    GFPoint startPoint() const noexcept { return _start; }     // "startPoint"
    GFPoint endPoint() const noexcept { return _end; }         // "endPoint"
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    using RVDGradient::RVDGradient;
    // The geometry in fractions of the box: the start is the centre and focus, the radius its distance
    // to the end over the size's longer side.
    void updateGeometry();
    GFSize _size{0, 0};
    GFPoint _start{0, 0}, _end{0, 0};
};
