#pragma once
// Every view's accessibility settings and geometry: whether it orders its
// descendants as one parent, the find panel's controller it belongs to (not
// retained), and bounds converted to the screen through its window.
#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <functional>

class UXView;

bool rvaxServesAsContainingParentForOrdering(const UXView* view);
void rvaxSetServesAsContainingParentForOrdering(const UXView* view, bool serves);
Ref<OBObject> rvaxParentFindReplaceController(const UXView* view);
void rvaxSetParentFindReplaceController(const UXView* view, OBObject* controller);

GFRect rvaxViewFrameFromBounds(const UXView* view, GFRect bounds);
GFPoint rvaxViewFramePointFromBoundsPoint(const UXView* view, GFPoint point);
// The inverse: a screen point in the view's bounds.
GFPoint rvaxViewBoundsPointFromFramePoint(const UXView* view, GFPoint point);
// The scale of the screen of the view's window (the main screen's without one).
double rvaxViewScreenScale(const UXView* view);
// The nearest superview of the view (not the view itself) that passes the test, at most 256 levels up.
UXView* rvaxSuperviewPassingTest(const UXView* view, const std::function<bool(const UXView*)>& test);
// Whether descendant is ancestor or lies below it; no for no descendant.
bool rvaxViewIsDescendantOfView(const UXView* descendant, const UXView* ancestor);
