// HXInteractiveCanvasController: zoom to the text column under a point (the
// whole column's width filling the view, padded by the delegate's margin), and
// back out to the smallest pinch scale when the canvas is zoomed to it already.

#include "HXInteractiveCanvasController.h"

#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/RVDLayout+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <cmath>
#include <limits>

namespace {

// Scales this close count as the same zoom.
constexpr double kSameScale = 0.01;

// The width must be above 0 because scales divide by it. A height of 0 passes, since fitting by
// width does not need it.
bool isUsableRect(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height >= 0;
}

// Zero inside the rect or on its edge. For x from 0 to 100 and y from 0 to 50, the point (103, 54)
// gives dx 3 and dy 4, so 5.
double distanceToRect(GFRect r, GFPoint p) {
    const double dx = std::max({GFRectGetMinX(r) - p.x, 0.0, p.x - GFRectGetMaxX(r)});
    const double dy = std::max({GFRectGetMinY(r) - p.y, 0.0, p.y - GFRectGetMaxY(r)});
    return std::hypot(dx, dy);
}

// The column holding the natural point, else the nearest one; none without columns.
RVWPColumn* closestColumnForPoint(RVWPRep* rep, GFPoint natural) {
    RVWPColumn* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Ref<RVWPColumn>& column : rep->columns()) {
        const double d = distanceToRect(column->frameBounds(), natural);
        // The strict comparison keeps the earlier column on a tie, and a distance that is not a
        // number never wins.
        if (d < bestDistance) best = column.get(), bestDistance = d;
    }
    return best;
}

}  // namespace

// The outset flag has no effect on the result. With a view of 800 by 600 and a rect of 400 by 600,
// the scales are 2 across and 1 down: the result is 1, or 2 when only the width counts.
GFFloat HXInteractiveCanvasController::viewScaleForZoomToFitRect_outset_fitWidthOnly(GFRect rect, bool, bool fitWidthOnly) const {
    const GFSize view = scrollView() ? scrollView()->bounds().size : GFSize{};
    // A rect or a view of no size (or not a number) has no scale to fit it: 0.
    if (!isUsableRect(rect) || !(view.width > 0) || !std::isfinite(view.width)) return 0;
    const double across = view.width / rect.size.width;
    // A rect or view without height falls back to the width's scale, which also avoids dividing by
    // zero.
    if (fitWidthOnly || !(rect.size.height > 0) || !(view.height > 0)) return GFFloat(across);
    return GFFloat(std::min(across, view.height / rect.size.height));
}

bool HXInteractiveCanvasController::zoomToFitRect_outset_fitWidthOnly_centerHorizontally_centerVertically_animated(
    GFRect rect, bool outset, bool fitWidthOnly, bool centerH, bool centerV, bool animated) {
    const GFFloat scale = viewScaleForZoomToFitRect_outset_fitWidthOnly(rect, outset, fitWidthOnly);
    UXScrollView* scroll = scrollView();
    // A scale of 0 means nothing could be fitted, so the canvas stays as it is.
    if (!scroll || !(scale > 0) || !std::isfinite(scale)) return false;
    const GFSize view = scroll->bounds().size;
    // Across: the rect's left edge, or its centre in the middle; down: its centre, or where the view's centre is now.
    const GFRect visible = visibleUnscaledRect();
    // Offsets are in scaled units. A rect at x 100, 400 wide, at scale 2 in a view 800 wide has
    // its centre at 600, so the offset is 200.
    const double x = centerH ? GFRectGetMidX(rect) * scale - view.width / 2 : GFRectGetMinX(rect) * scale;
    // Without vertical centring the middle of the view stays put: a visible centre at 500, scale 2
    // and a view 600 high give 1000 - 300 = 700.
    const double y = centerV ? GFRectGetMidY(rect) * scale - view.height / 2 : GFRectGetMidY(visible) * scale - view.height / 2;
    setViewScale_contentOffset_clampOffset_animated(scale, {x, y}, true, animated);
    return true;
}

// The delegate is asked before the hit test, so a refusal here also rules out zooming back out.
bool HXInteractiveCanvasController::zoomColumnAtPoint(GFPoint point) {
    if (!askDelegate("interactiveCanvasControllerShouldAllowZoomToColumn:", false)) return false;
    return zoomColumnAtPoint_forceWpRep(point, false);
}

// Only the frame's centre is used, to find the column; the zoom then follows that column's own
// bounds.
bool HXInteractiveCanvasController::zoomToColumnWithFrame(GFRect frame) {
    if (!isUsableRect(frame)) return false;
    return zoomColumnAtPoint_forceWpRep({GFRectGetMidX(frame), GFRectGetMidY(frame)}, true);
}

bool HXInteractiveCanvasController::zoomColumnAtPoint_forceWpRep(GFPoint point, bool forceWpRep) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    RVWPRep* rep = nullptr;
    // The forced path waits for threaded layout so that the hit test sees its results, and it
    // accepts only text reps. The other path takes the ordinary hit and gives up if that is not a
    // text rep.
    if (forceWpRep) {
        waitForThreadedLayoutAndRender();
        rep = dynamic_cast<RVWPRep*>(canvas()->hitRep_withGesture_passingTest(
            point, nullptr, [](RVDRep* r) { return dynamic_cast<RVWPRep*>(r) != nullptr; }));
    } else {
        rep = dynamic_cast<RVWPRep*>(hitRep_allowsAllReps(point, true));
    }
    // The point goes into the rep's natural space because the columns' frames are compared there.
    RVWPColumn* column = rep ? closestColumnForPoint(rep, rep->convertNaturalPointFromUnscaledCanvas(point)) : nullptr;
    if (!column) return false;
    const GFRect frame = rep->convertNaturalRectToUnscaledCanvas(column->typographicBounds());
    if (!isUsableRect(frame)) return false;
    static const OBSel paddingSel = obSel("interactiveCanvasControllerPaddingForZoomToColumn:");
    OBObject* d = delegate();
    // A delegate that does not answer, or answers with something not finite, means no padding.
    double padding = d && obRespondsToSelector(d, paddingSel) ? obSend<double>(d, paddingSel, static_cast<OBObject*>(this)) : 0;
    if (!std::isfinite(padding)) padding = 0;
    // A negative inset grows the rect: x 100 and width 300 with padding 10 become x 90 and width
    // 320.
    const GFRect zoomRect = GFRectInset(frame, -padding, -padding);

    // Uses the same padded rect and width-only fit as the zoom below, so a canvas left at that
    // zoom is recognised. A view 800 wide and a rect 320 wide give 2.5; a view scale of 2.505 then
    // counts as the same, 2.52 does not.
    const GFFloat fit = viewScaleForZoomToFitRect_outset_fitWidthOnly(zoomRect, false, true);
    if (fit > 0 && std::fabs(viewScale() - fit) < kSameScale) {
        // Zoomed to this column already: back out to the page's left edge.
        HXPageLayout* page = rep->layout() ? hxPageLayoutOfLayout(rep->layout()) : nullptr;
        const GFFloat scale = minimumPinchViewScale();
        // The page's left edge is scaled to match the new scale; without a page layout the current
        // horizontal offset is kept.
        const double x = page ? page->frameInRoot().origin.x * scale : contentOffset().x;
        setViewScale_contentOffset_clampOffset_animated(scale, {x, contentOffset().y}, true, true);
        // False although the canvas moves: the result tells whether it zoomed to a column.
        return false;
    }
    // zoomToColumnWithFrame gets here without having asked. Since the check follows the step back
    // out, a refusal does not stop that step on the forced path.
    if (!askDelegate("interactiveCanvasControllerShouldAllowZoomToColumn:", false)) return false;
    static const OBSel shouldSel = obSel("interactiveCanvasController:shouldZoomToColumn:withFrame:tapPoint:");
    // A delegate without this method counts as agreeing. It is given the column's frame without
    // padding.
    if (d && obRespondsToSelector(d, shouldSel) &&
        !obSend<bool>(d, shouldSel, static_cast<OBObject*>(this), static_cast<OBObject*>(column), frame, point))
        return false;
    // Column and rep are held across the zoom because both are still passed to the delegate
    // afterwards.
    Ref<RVWPColumn> keepColumn(column);
    Ref<RVWPRep> keepRep(rep);
    // Centred across only, so the reader keeps the current vertical place in the column.
    const bool zoomed = zoomToFitRect_outset_fitWidthOnly_centerHorizontally_centerVertically_animated(zoomRect, false, true,
                                                                                                      true, false, true);
    static const OBSel didSel = obSel("interactiveCanvasController:didZoomToColumn:ofRep:");
    if (d && obRespondsToSelector(d, didSel))
        obSend<void>(d, didSel, static_cast<OBObject*>(this), static_cast<OBObject*>(column), static_cast<OBObject*>(rep));
    return zoomed;
}

void HXInteractiveCanvasController::obRegisterColumnZoom(OBRegistry& r) {
    using C = HXInteractiveCanvasController;
    // Adds to the class's registration. The forceWpRep variant is left out, so it can be reached
    // from C++ only.
    r.extend<C>()
        .exposed("zoomColumnAtPoint:", &C::zoomColumnAtPoint)
        .exposed("zoomToColumnWithFrame:", &C::zoomToColumnWithFrame)
        .exposed("viewScaleForZoomToFitRect:outset:fitWidthOnly:", &C::viewScaleForZoomToFitRect_outset_fitWidthOnly)
        .exposed("zoomToFitRect:outset:fitWidthOnly:centerHorizontally:centerVertically:animated:",
                 &C::zoomToFitRect_outset_fitWidthOnly_centerHorizontally_centerVertically_animated);
}
