#pragma once
// What shows a canvas: the canvas view controller when the canvas has a view,
// or a layer host of its own for a canvas that draws into a plain layer tree
// (a widget's sub-canvas before it gets a view). The canvas controller asks
// its layer host for the view, the layer its reps show in, the clip around it,
// and to present errors, long operations and movie alerts; a host without a
// view refuses those (it reports them).

#include "platform/frameworks/rvreading/canvas/RVDErrorPresenter.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDModalOperationPresenter.h"
#include "platform/frameworks/rvreading/canvas/RVDMovieCompatibilityAlertPresenter.h"

#include <vector>

class OBRegistry;
class RVDCanvasLayer;
class RVDCanvasSubviewsController;
class RVDCanvasView;
class RVDInteractiveCanvasController;
class UXLayer;

inline constexpr const char* RVDCanvasLayerHostingProtocol = "RVDCanvasLayerHosting";

class RVDCanvasLayerHosting : public RVDErrorPresenter,
                              public RVDModalOperationPresenter,
                              public RVDMovieCompatibilityAlertPresenter,
                              public RVDLayerAndSubviewHosting {
public:
    virtual RVDCanvasView* canvasView() = 0;              // "canvasView": none without a view
    virtual UXLayer* canvasLayer() = 0;                   // "canvasLayer": where the canvas's layers show
    virtual UXLayer* clippingLayer() = 0;                 // "clippingLayer": the clip around it, or none
    virtual OBObject* asVynCVC() = 0;                     // "asVynCVC": the canvas view controller, or none
    virtual RVDCanvasSubviewsController* subviewsController() = 0;  // "subviewsController"
    virtual bool isViewLoaded() = 0;                      // "isViewLoaded"
    virtual void teardown() = 0;                          // "teardown"
};

// The canvas controller's layer host when it is one (none when it has none, or one of another kind).
RVDCanvasLayerHosting* RVDCanvasLayerHostOfController(const RVDInteractiveCanvasController* icc);

void obRegisterCanvasLayerHostingProtocol(OBRegistry& r);
