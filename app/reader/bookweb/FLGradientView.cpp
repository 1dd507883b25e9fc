/*
 * Passes its colours, locations and end points straight to the layer that draws it and stores none
 * of them itself, so a value read back is whatever the layer holds.
 */
#include "FLGradientView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGradientLayer.h"

OB_REGISTERS(FLGradientView);

// Names the class of the layer behind the view; the cast in gradient() depends on this answer.
OBClass* FLGradientView::layerClass() { return obClassOf<UXGradientLayer>(); }

// The cast is unchecked. It holds as long as layerClass names UXGradientLayer or a subclass of it,
// so change the two together.
UXGradientLayer* FLGradientView::gradient() const { return static_cast<UXGradientLayer*>(layer()); }

OBValue FLGradientView::colors() const { return gradient()->colors(); }
void FLGradientView::setColors(OBValue colors) { gradient()->setColors(std::move(colors)); }
OBValue FLGradientView::locations() const { return gradient()->locations(); }
void FLGradientView::setLocations(OBValue locations) { gradient()->setLocations(std::move(locations)); }
GFPoint FLGradientView::startPoint() const { return gradient()->startPoint(); }
void FLGradientView::setStartPoint(GFPoint point) { gradient()->setStartPoint(point); }
GFPoint FLGradientView::endPoint() const { return gradient()->endPoint(); }
void FLGradientView::setEndPoint(GFPoint point) { gradient()->setEndPoint(point); }

void FLGradientView::obRegister(OBRegistry& r) {
    using C = FLGradientView;
    r.def<C, UXView>("FLGradientView")
        .classMethod("layerClass", &C::layerClass)
        .exposed("color", &C::color)
        .property("colors", &C::colors, &C::setColors)
        .property("locations", &C::locations, &C::setLocations)
        .property("startPoint", &C::startPoint, &C::setStartPoint)
        .property("endPoint", &C::endPoint, &C::setEndPoint);
}
