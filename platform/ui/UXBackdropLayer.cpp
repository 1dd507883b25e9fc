/*
 * Keeps the blur radius and saturation in the layer's property record, where the getters read them
 * back, and marks that record's kind as backdrop on construction.
 */
#include "platform/ui/UXBackdropLayer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXBackdropLayer);

UXBackdropLayer::UXBackdropLayer() { mutableProperties().kind = UXLayerKind::Backdrop; }

Ref<UXBackdropLayer> UXBackdropLayer::make() { return adopt(new UXBackdropLayer()); }

// The key given to changeProperty is the record field's name, not blurRadius, the name the
// property is registered under.
void UXBackdropLayer::setBlurRadius(GFFloat r) { changeProperty("backdropRadius", [&] { mutableProperties().backdropRadius = r; }); }
void UXBackdropLayer::setSaturation(GFFloat s) {
    changeProperty("backdropSaturation", [&] { mutableProperties().backdropSaturation = s; });
}

void UXBackdropLayer::obRegister(OBRegistry& r) {
    r.def<UXBackdropLayer, UXLayer>("UXBackdropLayer")
        .classMethod("layer", &UXBackdropLayer::make)
        .property("blurRadius", &UXBackdropLayer::blurRadius, &UXBackdropLayer::setBlurRadius)
        .property("saturation", &UXBackdropLayer::saturation, &UXBackdropLayer::setSaturation);
}
