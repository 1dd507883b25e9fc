// Every view keeps the canvas's element tree fresh: a view inside the engine's
// canvas view invalidates the canvas's children when it appears, disappears or
// changes its element state. Views also load their controller's information,
// share a navigation bar's height when sorted, and find their ordering parent.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Null until registration stores the category's class here; the hooks pass it on to reach the
// implementation they wrap.
OBClass* category = nullptr;

UXView* view(OBObject* self) { return static_cast<UXView*>(self); }

// Looked up by name on every call, so this file needs no link to the canvas class; the answer is
// null while no such class is registered.
const OBClass* canvasViewClass() { return OBRegistry::shared().classNamed("RVDCanvasView"); }

Ref<OBObject> parentCanvasView(OBObject* self, OBSel) {
    const OBClass* canvas = canvasViewClass();
    return canvas ? rvaxViewAncestorOfType(self, canvas) : nullptr;
}

// Does nothing for a view outside a canvas, so the hooks below can call it for any view. Immediate
// invalidation is for a view about to lose its way to the canvas; the other changes can wait for
// the eventual one.
void invalidateParentCanvas(OBObject* self, bool immediately) {
    Ref<OBObject> canvas = parentCanvasView(self, {});
    if (!canvas) return;
    // A true result means the block failed, and that ends in an abort.
    if (__RVAccessibilityPerformSafeBlock([&] {
            if (immediately) rvaxInvalidateChildrenImmediately(canvas.get());
            else rvaxInvalidateChildrenEventually(canvas.get());
        }))
        RVAccessibilityAbort();
}

// The platform's _accessibilityLoadAccessibilityInformation leads to this method through
// loadAccessibilityInformation below, and from here the same selector goes on to the view's
// controller. The view loads first, then the controller; with no controller nothing more is sent.
void loadAccessibilityInformationHook(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    Ref<OBObject> controller = rvaxValueForKey(self, "_accessibilityViewController").object();
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsClass(obClassOf<UXViewController>(), controller.get(), true, &shouldAbort);
    if (shouldAbort) RVAccessibilityAbort();
    if (cast) obSend<void>(cast, sel);
}

// Gives the direct subviews of a navigation bar the same vertical extent, so that small
// differences in height do not affect their order. In a bar at y 20 with height 44, a button at y
// 27 with height 30 sorts as y 20, height 44; its x and width stay its own.
GFRect frameForSorting(OBObject* self, OBSel sel) {
    GFRect frame = RVAccessibilitySuper<GFRect>(category, self, sel);
    Ref<OBObject> superview = rvaxValueForKey(self, "superview").object();
    OBObject* bar = __RVAccessibilityCastAsClass(obClassOf<UXNavigationBar>(), superview.get(), false);
    if (!bar) return frame;
    GFRect barFrame = UXAccessibility::frame(bar);
    frame.origin.y = barFrame.origin.y;
    frame.size.height = barFrame.size.height;
    return frame;
}

Ref<OBObject> containingParentForOrdering(OBObject* self, OBSel sel) {
    // The platform's answer comes first; the superviews are searched for a view marked as an
    // ordering parent when there is none.
    if (Ref<OBObject> own = RVAccessibilitySuperOr(Ref<OBObject>(), category, self, sel)) return own;
    return Ref<OBObject>(rvaxSuperviewPassingTest(view(self), [](const UXView* at) {
        return rvaxServesAsContainingParentForOrdering(at);
    }));
}

// Runs the platform's loading first, then sends the engine's own selector, so an override of that
// selector works on top of what the platform has set.
void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("rvaxLoadAccessibilityInformation"));
}

bool usesViewHierarchyForScrollParent(OBObject* self, OBSel sel) {
    const OBClass* canvas = canvasViewClass();
    // The canvas itself is ruled out before its ancestors are searched, so it keeps the platform's
    // answer; views inside it always use the view hierarchy.
    if (!(canvas && obIsKindOfClass(self, canvas)) && parentCanvasView(self, {})) return true;
    return RVAccessibilitySuper<bool>(category, self, sel);
}

void setIsAccessibilityElement(OBObject* self, OBSel sel, bool isElement) {
    // Read before the platform's setter runs, since afterwards the old state is gone. Setting the
    // same state again then leaves the canvas's children as they are.
    const bool before = UXAccessibility::isElement(self);
    RVAccessibilitySuper(category, self, sel, isElement);
    if (before != isElement) invalidateParentCanvas(self, false);
}

void setHidden(OBObject* self, OBSel sel, bool hidden) {
    // The old state is read first for the same reason: hiding a hidden view causes no
    // invalidation.
    const bool before = view(self)->isHidden();
    RVAccessibilitySuper(category, self, sel, hidden);
    if (before != hidden) invalidateParentCanvas(self, false);
}

// The toolkit adds and removes subviews without a send by name: the categories
// hear it through the moves it announces.
void didAddSubview(OBObject* self, OBSel sel, UXView* subview) {
    // Here self is the view that gained the subview, so the search for the canvas starts from the
    // new parent.
    RVAccessibilitySuper(category, self, sel, subview);
    if (subview) invalidateParentCanvas(self, false);
}

void willMoveToSuperview(OBObject* self, OBSel sel, UXView* superview) {
    // Leaving: at once, while the view can still find its canvas view.
    if (view(self)->superview() && view(self)->superview() != superview) invalidateParentCanvas(self, true);
    RVAccessibilitySuper(category, self, sel, superview);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXViewAccessibility);

// Besides the platform methods it wraps, the category offers the canvas lookup and both kinds of
// invalidation by selector, so other code can use them without this file's functions.
void obRegisterRVUXViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXViewAccessibility", "UXView");
    d.method("rvaxLoadAccessibilityInformation", &loadAccessibilityInformationHook)
        .method("_accessibilityFrameForSorting", &frameForSorting)
        .method("_accessibilityContainingParentForOrdering", &containingParentForOrdering)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("_rvaxParentCanvasView", &parentCanvasView)
        .method("_rvaxInvalidateChildrenOnParentCanvasViewImmediately",
                +[](OBObject* self, OBSel) { invalidateParentCanvas(self, true); })
        .method("_rvaxInvalidateChildrenOnParentCanvasViewEventually",
                +[](OBObject* self, OBSel) { invalidateParentCanvas(self, false); })
        .method("_accessibilityShouldUseViewHierarchyForFindingScrollParent", &usesViewHierarchyForScrollParent)
        .method("setIsAccessibilityElement:", &setIsAccessibilityElement)
        .method("setHidden:", &setHidden)
        .method("didAddSubview:", &didAddSubview)
        .method("willMoveToSuperview:", &willMoveToSuperview);
    category = d.categoryClass();
}
