/*
 * Ties a canvas to a view by making the canvas's layer a sublayer of the view's own. The canvas is
 * created when first asked for, or set from outside, and both ways go through the same setter.
 */
#include "RVDCanvasView.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(RVDCanvasView);

RVDCanvas* RVDCanvasView::canvas() {
    if (!_canvas) {
        Ref<RVDCanvas> canvas = RVDCanvas::make();
        // A canvas made here takes the main screen's scale; one set from outside keeps its own.
        if (UXScreen* screen = UXScreen::mainScreen()) canvas->setContentsScale(screen->scale());
        setCanvas(canvas);
    }
    return _canvas.get();
}

void RVDCanvasView::setCanvas(Ref<RVDCanvas> canvas) {
    // The old canvas's layer must go before the reference is replaced, or it would stay in the
    // view's layer tree beside the new one.
    if (_canvas) _canvas->canvasLayer()->removeFromSuperlayer();
    _canvas = std::move(canvas);
    if (_canvas) layer()->addSublayer(_canvas->canvasLayer());
    setNeedsLayout();
}

UXLayer* RVDCanvasView::canvasLayer() { return canvas()->canvasLayer(); }

void RVDCanvasView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    // Tests the field and not the accessor, so a layout does not create a canvas.
    if (_canvas) _canvas->layoutIfNeeded();
}

void RVDCanvasView::obRegister(OBRegistry& r) {
    r.def<RVDCanvasView, UXView>("RVDCanvasView")
        .factory([] { return Ref<OBObject>(UXView::makeWithFrame<RVDCanvasView>(GFRectZero)); })
        .exposed("canvasLayer", &RVDCanvasView::canvasLayer)
        .exposed("controller", &RVDCanvasView::controller)
        .dispatched("layoutSubviews", &RVDCanvasView::impl_layoutSubviews);
}
