/*
 * Turns a gesture's place in the view's bounds into canvas and rep coordinates, each step building
 * on the one before. The controller and recognizer are held weakly, so a gesture may outlive both,
 * and the conversions then fall back to less converted points instead of failing.
 */
#include "RVDGesture.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(RVDGesture);
OB_REGISTERS_FN(obRegisterGestureTargetProtocol);

void obRegisterGestureTargetProtocol(OBRegistry& r) {
    r.protocol("RVDGestureTarget")
        .required<bool(RVDGesture*)>("canHandleGesture:")
        .required<bool(RVDGesture*)>("handleGesture:")
        .optional<void(RVDGesture*)>("willBeginHandlingGesture:");
}

Ref<RVDGesture> RVDGesture::makeWithKind(std::string kind) { return adopt(new RVDGesture(std::move(kind))); }

// The canvas layer may stand moved within its view (a scrolling flow book's): the content, and so the point under
// the finger, moves with it.
GFPoint RVDGesture::unscaledLocationForICC(RVDInteractiveCanvasController* icc) const {
    // Without a controller there is nothing to convert with, so the bounds point is returned
    // unchanged.
    if (!icc) return _location;
    GFPoint at = _location;
    UXLayer* layer = icc->canvasView() ? icc->canvasView()->canvasLayer() : nullptr;
    if (layer) {
        const GFAffineTransform t = layer->affineTransform();
        // Only the translation is undone: with ty = -50, a touch at y = 300 becomes 350 before
        // conversion. A translation that is not finite is left out, so it cannot spoil the point.
        if (std::isfinite(t.tx) && std::isfinite(t.ty)) at = {at.x - t.tx, at.y - t.ty};
    }
    return icc->convertBoundsToUnscaledPoint(at);
}

UXGestureRecognizer* RVDGesture::gestureRecognizer() const {
    // Null once the recognizer is gone or if the object is of another class; the caller gets no
    // ownership.
    return dynamic_cast<UXGestureRecognizer*>(_recognizer.lock().get());
}

GFPoint RVDGesture::naturalLocationForRep(RVDRep* rep) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(_icc.lock().get());
    const GFPoint unscaled = unscaledLocationForICC(icc);
    // With no rep the answer stays in unscaled canvas coordinates.
    return rep ? rep->convertNaturalPointFromUnscaledCanvas(unscaled) : unscaled;
}

void RVDGesture::obRegister(OBRegistry& r) {
    r.def<RVDGesture, OBObject>("RVDGesture")
        .exposed("gestureKind", &RVDGesture::gestureKind)
        .exposed("gestureState", &RVDGesture::gestureState)
        .exposed("gestureRecognizer", &RVDGesture::gestureRecognizer)
        .exposed("unscaledLocationForICC:", &RVDGesture::unscaledLocationForICC)
        .exposed("naturalLocationForRep:", &RVDGesture::naturalLocationForRep);
}
