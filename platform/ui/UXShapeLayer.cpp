/*
 * Stores a shape layer's path and its fill and stroke values in the property record it shares with
 * the base layer. Each setter passes its change to changeProperty together with the property's
 * name, and that name is the key under which a resulting animation can be found. Writing to
 * mutableProperties directly would go around this step. The getters read the same record, so the
 * layer keeps no second copy.
 */
#include "platform/ui/UXShapeLayer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXShapeLayer);

// Marks the record as a shape's from construction on, before any property is set.
UXShapeLayer::UXShapeLayer() { mutableProperties().kind = UXLayerKind::Shape; }

Ref<UXShapeLayer> UXShapeLayer::make() { return adopt(new UXShapeLayer()); }

void UXShapeLayer::setPath(Ref<GFPath> path) {
    // The layer keeps a copy, so points the caller adds to its path afterwards don't show up here.
    // Null is kept as null and removes the path.
    Ref<GFPath> kept = path ? path->copy() : nullptr;
    // The closure captures by reference and moves from a local, so it is good for one run during
    // this call.
    changeProperty("path", [&] { mutableProperties().path = std::move(kept); });
}
void UXShapeLayer::setFillColor(Ref<GFColor> c) { changeProperty("fillColor", [&] { mutableProperties().fillColor = std::move(c); }); }
void UXShapeLayer::setFillRule(std::string r) { changeProperty("fillRule", [&] { mutableProperties().fillRule = std::move(r); }); }
void UXShapeLayer::setStrokeColor(Ref<GFColor> c) { changeProperty("strokeColor", [&] { mutableProperties().strokeColor = std::move(c); }); }
void UXShapeLayer::setLineWidth(GFFloat w) { changeProperty("lineWidth", [&] { mutableProperties().lineWidth = w; }); }
void UXShapeLayer::setLineCap(std::string c) { changeProperty("lineCap", [&] { mutableProperties().lineCap = std::move(c); }); }
void UXShapeLayer::setLineJoin(std::string j) { changeProperty("lineJoin", [&] { mutableProperties().lineJoin = std::move(j); }); }
void UXShapeLayer::setMiterLimit(GFFloat l) { changeProperty("miterLimit", [&] { mutableProperties().miterLimit = l; }); }
void UXShapeLayer::setLineDashPattern(OBValue p) {
    changeProperty("lineDashPattern", [&] { mutableProperties().lineDashPattern = std::move(p); });
}
void UXShapeLayer::setLineDashPhase(GFFloat p) { changeProperty("lineDashPhase", [&] { mutableProperties().lineDashPhase = p; }); }
void UXShapeLayer::setStrokeStart(GFFloat s) { changeProperty("strokeStart", [&] { mutableProperties().strokeStart = s; }); }
void UXShapeLayer::setStrokeEnd(GFFloat e) { changeProperty("strokeEnd", [&] { mutableProperties().strokeEnd = e; }); }

void UXShapeLayer::obRegister(OBRegistry& r) {
    // The names match the keys used in the setters; keep the two in step when adding a property.
    r.def<UXShapeLayer, UXLayer>("UXShapeLayer")
        .classMethod("layer", &UXShapeLayer::make)
        .property("path", &UXShapeLayer::path, &UXShapeLayer::setPath)
        .property("fillColor", &UXShapeLayer::fillColor, &UXShapeLayer::setFillColor)
        .property("fillRule", &UXShapeLayer::fillRule, &UXShapeLayer::setFillRule)
        .property("strokeColor", &UXShapeLayer::strokeColor, &UXShapeLayer::setStrokeColor)
        .property("lineWidth", &UXShapeLayer::lineWidth, &UXShapeLayer::setLineWidth)
        .property("lineCap", &UXShapeLayer::lineCap, &UXShapeLayer::setLineCap)
        .property("lineJoin", &UXShapeLayer::lineJoin, &UXShapeLayer::setLineJoin)
        .property("miterLimit", &UXShapeLayer::miterLimit, &UXShapeLayer::setMiterLimit)
        .property("lineDashPattern", &UXShapeLayer::lineDashPattern, &UXShapeLayer::setLineDashPattern)
        .property("lineDashPhase", &UXShapeLayer::lineDashPhase, &UXShapeLayer::setLineDashPhase)
        .property("strokeStart", &UXShapeLayer::strokeStart, &UXShapeLayer::setStrokeStart)
        .property("strokeEnd", &UXShapeLayer::strokeEnd, &UXShapeLayer::setStrokeEnd);
}
