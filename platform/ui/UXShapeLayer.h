#pragma once
// A layer that draws a path: filled by the fill rule, then stroked (width, caps,
// joins, miter limit, dashes) between the start and end fractions of its
// length. Every value animates; paths move point by point.

#include "platform/ui/UXLayer.h"

class UXShapeLayer : public UXLayer {
public:
    static Ref<UXShapeLayer> make();

    const Ref<GFPath>& path() const noexcept { return properties().path; }
    void setPath(Ref<GFPath> path);
    const Ref<GFColor>& fillColor() const noexcept { return properties().fillColor; }
    void setFillColor(Ref<GFColor> color);
    const std::string& fillRule() const noexcept { return properties().fillRule; }
    void setFillRule(std::string rule);
    const Ref<GFColor>& strokeColor() const noexcept { return properties().strokeColor; }
    void setStrokeColor(Ref<GFColor> color);
    GFFloat lineWidth() const noexcept { return properties().lineWidth; }
    void setLineWidth(GFFloat width);
    const std::string& lineCap() const noexcept { return properties().lineCap; }
    void setLineCap(std::string cap);
    const std::string& lineJoin() const noexcept { return properties().lineJoin; }
    void setLineJoin(std::string join);
    GFFloat miterLimit() const noexcept { return properties().miterLimit; }
    void setMiterLimit(GFFloat limit);
    const OBValue& lineDashPattern() const noexcept { return properties().lineDashPattern; }
    void setLineDashPattern(OBValue pattern);
    GFFloat lineDashPhase() const noexcept { return properties().lineDashPhase; }
    void setLineDashPhase(GFFloat phase);
    GFFloat strokeStart() const noexcept { return properties().strokeStart; }
    void setStrokeStart(GFFloat start);
    GFFloat strokeEnd() const noexcept { return properties().strokeEnd; }
    void setStrokeEnd(GFFloat end);

    static void obRegister(OBRegistry&);

protected:
    UXShapeLayer();
};
