/*
 * Stores a gradient's colours, locations, end points and type in the layer's properties, where the
 * setters write through changeProperty and the getters read back.
 */
#include "platform/ui/UXGradientLayer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXGradientLayer);

UXGradientLayer::UXGradientLayer() { mutableProperties().kind = UXLayerKind::Gradient; }

Ref<UXGradientLayer> UXGradientLayer::make() { return adopt(new UXGradientLayer()); }

// The lambda captures c by reference, so changeProperty has to run it before the setter returns;
// kept for later, it would refer to a dead parameter.
void UXGradientLayer::setColors(OBValue c) { changeProperty("colors", [&] { mutableProperties().colors = std::move(c); }); }
void UXGradientLayer::setLocations(OBValue l) {
    changeProperty("locations", [&] { mutableProperties().locations = std::move(l); });
}
void UXGradientLayer::setStartPoint(GFPoint p) { changeProperty("startPoint", [&] { mutableProperties().startPoint = p; }); }
void UXGradientLayer::setEndPoint(GFPoint p) { changeProperty("endPoint", [&] { mutableProperties().endPoint = p; }); }
void UXGradientLayer::setType(std::string t) { changeProperty("type", [&] { mutableProperties().gradientType = std::move(t); }); }

void UXGradientLayer::obRegister(OBRegistry& r) {
    // Each property name here is also the string its setter passes to changeProperty, so the two
    // have to be renamed together.
    r.def<UXGradientLayer, UXLayer>("UXGradientLayer")
        .classMethod("layer", &UXGradientLayer::make)
        .property("colors", &UXGradientLayer::colors, &UXGradientLayer::setColors)
        .property("locations", &UXGradientLayer::locations, &UXGradientLayer::setLocations)
        .property("startPoint", &UXGradientLayer::startPoint, &UXGradientLayer::setStartPoint)
        .property("endPoint", &UXGradientLayer::endPoint, &UXGradientLayer::setEndPoint)
        .property("type", &UXGradientLayer::type, &UXGradientLayer::setType);
}
