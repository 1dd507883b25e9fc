/*
 * Backs the effect view with a UXBackdropLayer by answering layerClass, which is registered as a
 * class method; backdropLayer() depends on that answer and gives null for a layer of another
 * class.
 */
#include "platform/ui/UXBackdropEffectView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBackdropLayer.h"

OB_REGISTERS(UXBackdropEffectView);

UXBackdropLayer* UXBackdropEffectView::backdropLayer() const { return dynamic_cast<UXBackdropLayer*>(layer()); }

OBClass* UXBackdropEffectView::layerClass() { return obClassOf<UXBackdropLayer>(); }

void UXBackdropEffectView::obRegister(OBRegistry& r) {
    r.def<UXBackdropEffectView, UXView>("UXBackdropEffectView").classMethod("layerClass", &UXBackdropEffectView::layerClass);
}
