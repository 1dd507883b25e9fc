/*
 * Gives a view a gradient layer by naming that class as its layer class.
 */
#include "app/mediacore/tables/VXGradientView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGradientLayer.h"

OB_REGISTERS(VXGradientView);

// The unchecked cast holds because layerClass names UXGradientLayer; a subclass that overrides it
// must keep to a kind of gradient layer.
UXGradientLayer* VXGradientView::gradientLayer() const { return static_cast<UXGradientLayer*>(layer()); }

OBClass* VXGradientView::layerClass() { return obClassOf<UXGradientLayer>(); }

void VXGradientView::obRegister(OBRegistry& r) {
    r.def<VXGradientView, UXView>("VXGradientView")
        .classMethod("layerClass", &VXGradientView::layerClass)
        .exposed("gradientLayer", &VXGradientView::gradientLayer);
}
