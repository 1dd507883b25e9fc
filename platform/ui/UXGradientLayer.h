#pragma once
// A layer that fills its bounds with a gradient: colours at locations (spread
// evenly when there are none, or when their count differs) from the start
// point to the end point, both in the unit square of the bounds. Axial runs
// along the line; radial is a circle centred on the start point reaching the
// end point. Conic draws as axial here.

#include "platform/ui/UXLayer.h"

class UXGradientLayer : public UXLayer {
public:
    static Ref<UXGradientLayer> make();

    // UXColor or GFColor objects.
    const OBValue& colors() const noexcept { return properties().colors; }
    void setColors(OBValue colors);
    const OBValue& locations() const noexcept { return properties().locations; }
    void setLocations(OBValue locations);
    GFPoint startPoint() const noexcept { return properties().startPoint; }
    void setStartPoint(GFPoint p);
    GFPoint endPoint() const noexcept { return properties().endPoint; }
    void setEndPoint(GFPoint p);
    const std::string& type() const noexcept { return properties().gradientType; }
    void setType(std::string type);

    static void obRegister(OBRegistry&);

protected:
    UXGradientLayer();
};
