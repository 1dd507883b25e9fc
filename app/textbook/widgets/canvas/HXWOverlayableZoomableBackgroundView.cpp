/*
 * Registers the background view with the runtime as a subclass of HXLayerContainingView, exposing
 * no methods of its own.
 */
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableBackgroundView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWOverlayableZoomableBackgroundView);

void HXWOverlayableZoomableBackgroundView::obRegister(OBRegistry& r) {
    r.def<HXWOverlayableZoomableBackgroundView, HXLayerContainingView>("HXWOverlayableZoomableBackgroundView");
}
