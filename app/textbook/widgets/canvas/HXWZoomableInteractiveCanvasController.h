#pragma once
// The canvas controller of a zoomable sub-canvas in view mode: the scroll view
// zooms its canvas view, and the end of a zoom is left to the zoomable canvas
// (the engine's own handling would reset the scale it settled on).

#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"

class OBRegistry;

class HXWZoomableInteractiveCanvasController : public RVWPInteractiveCanvasController {
public:
    static Ref<HXWZoomableInteractiveCanvasController> make();

    UXView* viewForZoomingInScrollView(UXScrollView* scrollView) override;                   // "viewForZoomingInScrollView:"
    void scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) override {}  // "scrollViewDidEndZooming:withView:atScale:"

    static void obRegister(OBRegistry&);

protected:
    HXWZoomableInteractiveCanvasController() = default;
};
