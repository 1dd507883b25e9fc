/*
 * Makes a layer whose kind is Transform and registers it with the runtime as a UXLayer subclass
 * with a "layer" class method.
 */
#include "platform/ui/UXTransformLayer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXTransformLayer);

UXTransformLayer::UXTransformLayer() { mutableProperties().kind = UXLayerKind::Transform; }

Ref<UXTransformLayer> UXTransformLayer::make() { return adopt(new UXTransformLayer()); }

void UXTransformLayer::obRegister(OBRegistry& r) {
    r.def<UXTransformLayer, UXLayer>("UXTransformLayer")
        .classMethod("layer", &UXTransformLayer::make);
}
