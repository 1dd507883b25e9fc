/*
 * Keeps one loupe following a point in a target rep's canvas view. Beginning finds the view
 * through the rep, its canvas and the canvas controller, then puts a new loupe into the view's
 * window; later moves clamp the point, place the loupe and redraw it. The target is held weakly,
 * so it can vanish between calls, and moves then do nothing. Stopping clears the state at once,
 * even when the loupe still has to fade out.
 */
#include "RVWPTextMagnifierHorizontalRanged.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierRenderer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPTextMagnifierHorizontalRanged);

namespace {

// std::clamp is undefined when high is below low, so an inverted range answers its lower end.
GFFloat clampTo(GFFloat v, GFFloat low, GFFloat high) { return high < low ? low : std::clamp(v, low, high); }

GFPoint clampedInto(GFPoint p, GFRect r) {
    // A NaN would pass through the clamp, since its comparisons are all false; a point that isn't
    // finite goes to the middle instead.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {GFRectGetMidX(r), GFRectGetMidY(r)};
    return {clampTo(p.x, GFRectGetMinX(r), GFRectGetMaxX(r)), clampTo(p.y, GFRectGetMinY(r), GFRectGetMaxY(r))};
}

}  // namespace

RVWPTextMagnifierHorizontalRanged* RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier() {
    static RVWPTextMagnifierHorizontalRanged* shared = new RVWPTextMagnifierHorizontalRanged();  // lives for the process
    return shared;
}

RVDRep* RVWPTextMagnifierHorizontalRanged::target() const { return _target.lock().get(); }

// Looked up afresh on every call, so the result follows the rep's present canvas and is null once
// the rep is gone.
UXView* RVWPTextMagnifierHorizontalRanged::canvasView() const {
    RVDRep* rep = target();
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    auto* icc = canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
    return icc ? icc->canvasView() : nullptr;
}

void RVWPTextMagnifierHorizontalRanged::beginMagnifyingTarget_magnificationPoint_offset_animated(RVDRep* target, GFPoint point,
                                                                                             GFPoint offset, bool animated) {
    stopMagnifying(false);
    // This must come before canvasView(), which starts from the target.
    _target = Weak<RVDRep>(target);
    UXView* view = canvasView();
    if (!view || !view->window()) {
        // Clearing the target again makes isMagnifying answer false after a begin that couldn't
        // show anything.
        _target = Weak<RVDRep>();
        return;
    }
    _offset = offset;
    _loupe = RVWPTextMagnifierRenderer::makeWithDiameter(kDiameter);
    view->window()->addSubview(_loupe.get());
    // The offset and the loupe must be set by now, because this call places the loupe and draws
    // its first picture.
    setMagnificationPoint(point);
    if (animated) {
        _loupe->setAlpha(0);
        UXView::animateWithDuration_animations(kAnimationDuration, [loupe = _loupe] { loupe->setAlpha(1); });
    }
}

void RVWPTextMagnifierHorizontalRanged::setMagnificationPoint(GFPoint point) {
    UXView* view = canvasView();
    if (!view || !_loupe) return;
    _point = clampedInto(point, view->bounds());
    update();
}

// The loupe stands above the point, inside the window, and shows the canvas around the point.
void RVWPTextMagnifierHorizontalRanged::update() {
    UXView* view = canvasView();
    UXWindow* window = view->window();
    if (!window) return;
    GFPoint at = view->convertPoint_toView(_point, nullptr);
    const GFRect w = window->bounds();
    // The area the loupe's centre may occupy, one radius in from each edge: a 320 by 480 window
    // allows x from 60 to 260 and y from 60 to 420.
    const GFRect room{{w.origin.x + kDiameter / 2, w.origin.y + kDiameter / 2},
                      {std::max<GFFloat>(0, w.size.width - kDiameter), std::max<GFFloat>(0, w.size.height - kDiameter)}};
    // With no offset the centre is 90 above the point, so the loupe's lower edge clears it by 30.
    // For a point at y = 100 the centre would be at 10 and is held at 60.
    GFPoint centre = clampedInto({at.x + _offset.x, at.y + _offset.y - kDiameter * 0.75}, room);
    _loupe->setFrame({{centre.x - kDiameter / 2, centre.y - kDiameter / 2}, {kDiameter, kDiameter}});
    // The picture is taken around the point, not the loupe's centre, so holding the loupe inside
    // the window doesn't shift what it shows.
    _loupe->renderView_aroundPoint_magnification(view, _point, kMagnification);
}

void RVWPTextMagnifierHorizontalRanged::stopMagnifying(bool animated) {
    // Moving the loupe out empties the member at once; a begin during the fade gets a new loupe,
    // while the closures below keep the old one alive until it is removed.
    Ref<RVWPTextMagnifierRenderer> loupe = std::move(_loupe);
    _target = Weak<RVDRep>();
    if (!loupe) return;
    if (!animated) return loupe->removeFromSuperview();
    UXView::animateWithDuration_animations_completion(
        kAnimationDuration, [loupe] { loupe->setAlpha(0); }, [loupe](bool) { loupe->removeFromSuperview(); });
}

void RVWPTextMagnifierHorizontalRanged::obRegister(OBRegistry& r) {
    r.def<RVWPTextMagnifierHorizontalRanged, OBObject>("RVWPTextMagnifierHorizontalRanged")
        .factory({})
        .classMethod("sharedRangedMagnifier", &RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier)
        .exposed("beginMagnifyingTarget:magnificationPoint:offset:animated:",
                 &RVWPTextMagnifierHorizontalRanged::beginMagnifyingTarget_magnificationPoint_offset_animated)
        .exposed("setMagnificationPoint:", &RVWPTextMagnifierHorizontalRanged::setMagnificationPoint)
        .exposed("magnificationPoint", &RVWPTextMagnifierHorizontalRanged::magnificationPoint)
        .exposed("stopMagnifying:", &RVWPTextMagnifierHorizontalRanged::stopMagnifying)
        .exposed("target", &RVWPTextMagnifierHorizontalRanged::target)
        .exposed("isMagnifying", &RVWPTextMagnifierHorizontalRanged::isMagnifying);
}
