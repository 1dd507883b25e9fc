#pragma once
// The content canvas's controller of an overlayable zoomable stage in view
// mode: as the zoomable sub-canvas's, its scroll view zooms its own canvas view
// and the stage settles a zoom's end itself.

#include "app/textbook/widgets/canvas/HXWZoomableInteractiveCanvasController.h"

class HXWOverlayableZoomableInteractiveCanvasController : public HXWZoomableInteractiveCanvasController {
public:
    static Ref<HXWOverlayableZoomableInteractiveCanvasController> make();
    static void obRegister(OBRegistry&);

private:
    HXWOverlayableZoomableInteractiveCanvasController() = default;
};
