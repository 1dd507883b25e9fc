/*
 * Gives every view two stored settings, conversions between its bounds and screen coordinates, the
 * scale of its screen, and a walk up its superviews. The settings are associated values; the rest
 * is worked out from the view's present window and superviews on each call. Registration exposes
 * nearly all of it as selectors that forward to the typed functions, with the descendant test as a
 * class method. The conversions and the scale accept a null view and have an answer for a view
 * that is in no window.
 */
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

// Keys by address: one for the ordering flag, one for the find-and-replace controller.
const char kServesAsParent = 0, kFindReplaceController = 0;

// Turns a function that takes just a view into a method function, with the return type following
// from the function. The cast is unchecked and relies on the method being added to the view class.
template <auto Fn>
auto onView(OBObject* self, OBSel) {
    return Fn(static_cast<UXView*>(self));
}

}  // namespace

bool rvaxServesAsContainingParentForOrdering(const UXView* view) {
    return __RVAccessibilityGetAssociatedBool(view, &kServesAsParent);
}
void rvaxSetServesAsContainingParentForOrdering(const UXView* view, bool serves) {
    __RVAccessibilitySetAssociatedBool(view, &kServesAsParent, serves);
}
Ref<OBObject> rvaxParentFindReplaceController(const UXView* view) {
    return __RVAccessibilityGetAssociatedObject(view, &kFindReplaceController);
}
// The controller is not retained, so this link does not keep it alive and whoever sets it has to
// see to its lifetime.
void rvaxSetParentFindReplaceController(const UXView* view, OBObject* controller) {
    __RVAccessibilitySetAssociatedNonRetainedObject(view, &kFindReplaceController, controller);
}

// Converts in two steps: a null target view means window coordinates, and a null target window
// means the screen. For an unscaled view at (10, 20) in a window at (0, 100), bounds starting at
// (0, 0) become (10, 20) and then (10, 120). Without a window the first step's result is returned;
// without a view the rectangle comes back unchanged.
GFRect rvaxViewFrameFromBounds(const UXView* view, GFRect bounds) {
    if (!view) return bounds;
    GFRect inWindow = view->convertRect_toView(bounds, nullptr);
    UXWindow* window = view->window();
    return window ? window->convertRect_toWindow(inWindow, nullptr) : inWindow;
}

// The same two steps for a single point, with the same answers when the view or its window is
// absent.
GFPoint rvaxViewFramePointFromBoundsPoint(const UXView* view, GFPoint point) {
    if (!view) return point;
    GFPoint inWindow = view->convertPoint_toView(point, nullptr);
    UXWindow* window = view->window();
    return window ? window->convertPoint_toWindow(inWindow, nullptr) : inWindow;
}

// Undoes the conversion above by taking its steps in reverse order: screen to window, then window
// to view. With the same view and window, (10, 120) becomes (10, 20) and then (0, 0). Without a
// window the point is taken to be in window coordinates already.
GFPoint rvaxViewBoundsPointFromFramePoint(const UXView* view, GFPoint point) {
    if (!view) return point;
    UXWindow* window = view->window();
    const GFPoint inWindow = window ? window->convertPoint_fromWindow(point, nullptr) : point;
    return view->convertPoint_fromView(inWindow, nullptr);
}

// A null view or one outside any window uses the main screen's scale. A window that has no screen
// does not fall back to the main one; it gives 1.0, as does a missing main screen, so callers can
// divide by the result.
double rvaxViewScreenScale(const UXView* view) {
    UXWindow* window = view ? view->window() : nullptr;
    UXScreen* screen = window ? window->screen() : UXScreen::mainScreen();
    return screen ? double(screen->scale()) : 1.0;
}

// Starts at the superview, so the view itself is not tested, and the nearest match wins. The depth
// limit ends the walk even if the chain is extremely long or loops; a match beyond it is reported
// as null.
UXView* rvaxSuperviewPassingTest(const UXView* view, const std::function<bool(const UXView*)>& test) {
    size_t depth = 0;
    for (UXView* at = view ? view->superview() : nullptr; at && depth < RVAccessibilityMaximumTreeDepth;
         at = at->superview(), ++depth)
        if (test(at)) return at;
    return nullptr;
}

// A view counts as its own descendant, which the first comparison covers because the walk starts
// one level up. A null descendant is answered before anything else, and a null ancestor gives
// false since the walk stops at null without testing it. An ancestor beyond the walk's depth limit
// is not found either.
bool rvaxViewIsDescendantOfView(const UXView* descendant, const UXView* ancestor) {
    if (!descendant) return false;
    return descendant == ancestor ||
           rvaxSuperviewPassingTest(descendant, [ancestor](const UXView* at) { return at == ancestor; }) != nullptr;
}

OB_REGISTERS_FN(obRegisterUXViewRVAccessibility);

// On every view, in place of the root object's unchanged defaults.
void obRegisterUXViewRVAccessibility(OBRegistry&) {
    OBClass* view = obClassOf<UXView>();
    // Adds each method to the base view class, so subclasses inherit it unless they have their
    // own.
    auto add = [view](const char* selector, const OBImp* imp) { view->addMethod(obSel(selector), imp); };
    add("rvaxServesAsContainingParentForOrdering", obImpFromFunction(&onView<&rvaxServesAsContainingParentForOrdering>));
    add("rvaxSetServesAsContainingParentForOrdering:", obImpFromFunction(+[](OBObject* self, OBSel, bool serves) {
            rvaxSetServesAsContainingParentForOrdering(static_cast<UXView*>(self), serves);
        }));
    add("rvaxParentFindReplaceController", obImpFromFunction(&onView<&rvaxParentFindReplaceController>));
    add("rvaxSetParentFindReplaceController:", obImpFromFunction(+[](OBObject* self, OBSel, OBObject* controller) {
            rvaxSetParentFindReplaceController(static_cast<UXView*>(self), controller);
        }));
    add("rvaxFrameFromBounds:", obImpFromFunction(+[](OBObject* self, OBSel, GFRect r) {
            return rvaxViewFrameFromBounds(static_cast<UXView*>(self), r);
        }));
    add("rvaxFramePointFromBoundsPoint:", obImpFromFunction(+[](OBObject* self, OBSel, GFPoint p) {
            return rvaxViewFramePointFromBoundsPoint(static_cast<UXView*>(self), p);
        }));
    add("rvaxBoundsPointFromFramePoint:", obImpFromFunction(+[](OBObject* self, OBSel, GFPoint p) {
            return rvaxViewBoundsPointFromFramePoint(static_cast<UXView*>(self), p);
        }));
    add("rvaxScreenScale", obImpFromFunction(&onView<&rvaxViewScreenScale>));
    // Placed on the metaclass, so it is sent to the class with both views as arguments. A null
    // descendant can then be asked about, which would not work with the descendant as the
    // receiver.
    view->metaclass()->addMethod(obSel("rvaxView:isDescendantOfView:"),
                                 obImpFromFunction(+[](OBObject*, OBSel, UXView* descendant, UXView* ancestor) {
                                     return rvaxViewIsDescendantOfView(descendant, ancestor);
                                 }));
}
