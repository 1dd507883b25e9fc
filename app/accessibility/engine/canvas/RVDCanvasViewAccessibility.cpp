// The canvas view: a touch container named as the document canvas whose children
// are its accessible subviews and one container element per top-level rep,
// reloaded (coalesced) when reps or subviews come and go (the toolkit reorders
// subviews without a send by name), and its hit test that
// prefers what lies over the canvas.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at the end of registration and passed to the super calls, which use it to find the
// implementation beneath this category.
OBClass* category = nullptr;
// Only the address matters, as the key of an associated flag; the value is not read.
const char kBeingDeallocated = 0;

Ref<OBObject> controllerOf(OBObject* self) { return rvaxReadAs(self, "controller", "RVDInteractiveCanvasControllerAccessibility"); }
// The canvas is reached through the controller, so a view without one has no canvas, and callers
// must expect none.
Ref<OBObject> canvasOf(OBObject* self) {
    Ref<OBObject> icc = controllerOf(self);
    return icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxCanvas")) : nullptr;
}

// Whether a hit is worth answering: a hidden view is not, an accessibility element is, and a touch
// container is only when touchContainers is set. Objects that are not views skip the hidden test.
bool counts(OBObject* o, bool touchContainers) {
    if (!o) return false;
    if (auto* v = dynamic_cast<UXView*>(o); v && v->isHidden()) return false;
    return UXAccessibility::isElement(o) || (touchContainers && (UXAccessibility::traits(o) & RVAccessibilityTraitTouchContainer));
}

Ref<OBObject> subviewHit(UXView* view, UXView* subview, GFPoint point) {
    // The subview expects the point in its own coordinates.
    const GFPoint inside = view->convertPoint_toView(point, subview);
    static const OBSel hit = obSel("_accessibilityHitTest:withEvent:");
    return obSend<Ref<OBObject>>(subview, hit, inside, static_cast<OBObject*>(nullptr));
}

// Tries the subviews first, then the controller, then the hit test beneath this category, and at
// last the view itself. A point inside the view therefore gets an answer, unless a replacement is
// made at the end; a point outside gets none, which lets the caller look elsewhere.
Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
    auto* view = static_cast<UXView*>(self);
    if (!view->pointInside_withEvent(point, nullptr)) return nullptr;
    Ref<OBObject> touchContainer;
    for (const Ref<UXView>& subview : view->subviews()) {
        Ref<OBObject> hit = subviewHit(view, subview.get(), point);
        if (!counts(hit.get(), true)) continue;
        if (UXAccessibility::isElement(hit.get())) return hit;
        // A touch container is only remembered, and the first one ends this pass. If subview A
        // answers a container and subview B an element, the pass stops at A, and the next one,
        // which takes elements alone, returns B's hit.
        touchContainer = hit;
        break;
    }
    for (const Ref<UXView>& subview : view->subviews())
        if (Ref<OBObject> hit = subviewHit(view, subview.get(), point); counts(hit.get(), false)) return hit;
    Ref<OBObject> icc = controllerOf(self);
    Ref<OBObject> result = icc ? obSend<Ref<OBObject>>(icc.get(), sel, point, event) : nullptr;
    // The controller's hit is dropped when it is hidden or is neither an element nor a touch
    // container.
    if (!result || !counts(result.get(), true)) {
        result = RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel, point, event);
        if (!result) result = Ref<OBObject>(self);
    }
    static const OBSel replace = obSel("rvaxHitTestingShouldReplaceElement:withTouchContainerView:");
    // The remembered container wins only if the view says so by name. This category's own answer
    // is false, so the result found above stands unless that method is overridden.
    if (touchContainer && obSend<bool>(self, replace, result.get(), touchContainer.get())) return touchContainer;
    return result;
}

// Collects subviews first and rep containers second; the final reading order is left to the
// standard sort, which this category asks for below.
OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    // A view whose elements are hidden adds nothing and hands the collection back as it came.
    if (UXAccessibility::elementsHidden(self)) return collection;
    std::vector<Ref<OBObject>> children;
    for (const Ref<OBObject>& o : rvaxObjectsOf(rvaxValueForKey(self, "subviews"))) {
        auto* subview = dynamic_cast<UXView*>(o.get());
        // A subview must be visible in each sense to be listed: one with alpha 0 is left out even
        // though it is not marked hidden.
        if (subview && !UXAccessibility::elementsHidden(subview) && !subview->isHidden() && subview->alpha() > 0 &&
            UXAccessibility::isElement(subview))
            children.push_back(o);
    }
    Ref<OBObject> canvas = canvasOf(self);
    if (canvas)
        for (const Ref<OBObject>& rep : obSend<std::vector<Ref<OBObject>>>(canvas.get(), obSel("rvaxTopLevelReps"))) {
            Ref<OBObject> element = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxAccessibilityElement"));
            // A rep that gives no element is reported and passed over, so the other reps still get
            // their places.
            if (!element) {
                rvaxCanvasReport("rvaxAccessibilityElement must return an element!");
                continue;
            }
            children.push_back(element);
        }
    // The children are told to load their own children too, so the tree below the canvas is filled
    // in the same pass.
    return rvaxAdoptChildren(self, children, std::move(collection), true);
}

void didInvalidate(OBObject* self, OBSel) {
    // A view on its way out must not build new children that would name it as their container. The
    // notification below does not depend on this flag.
    if (!__RVAccessibilityGetAssociatedBool(self, &kBeingDeallocated)) rvaxEnsureChildrenAreLoaded(self);
    RVAccessibilityPostLayoutChangedNotification();
}

// Serves both didAddSubview: and willRemoveSubview:, with sel telling super which one came. The
// reload is deferred because willRemoveSubview: arrives while the subview is still in the list, so
// reading it at once would find the leaving view again.
void subviewsChanged(OBObject* self, OBSel sel, UXView* subview) {
    RVAccessibilitySuper(category, self, sel, subview);
    rvaxInvalidateChildrenEventually(self);
}

Ref<OBObject> enclosingScrollView(OBObject* self, OBSel) {
    // The view's own answer comes first; the walk up the ancestors is only for a view that has
    // none.
    if (Ref<OBObject> scroll = rvaxValueForKey(self, "enclosingScrollView").object()) return scroll;
    static const OBSel search = obSel("rvaxSearchForAncestorViewOfType:");
    OBClass* scrollClass = OBRegistry::shared().classNamed("RVKScrollView");
    // The search method is an optional one of the extras protocol, so it is checked before it is
    // sent. If the scroll view class is not registered, the answer is none.
    if (scrollClass && rvaxRespondsToSelectorFromExtrasProtocol(self, search, OBRegistry::shared().protocolNamed("RVDCanvasViewAccessibilityExtras")))
        return obSend<Ref<OBObject>>(self, search, static_cast<OBObject*>(scrollClass));
    return nullptr;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDCanvasViewAccessibility);

void obRegisterRVDCanvasViewAccessibility(OBRegistry& r) {
    // The protocol is declared before the definition below adopts it by name.
    r.protocol("RVDCanvasViewAccessibilityExtras").optional<Ref<OBObject>(OBObject*)>("rvaxSearchForAncestorViewOfType:");
    RVAccessibilitySafeCategoryDefinition d("RVDCanvasViewAccessibility", "RVDCanvasView");
    d.adopts("RVAccessibilityContainer").adopts("RVDCanvasViewAccessibilityExtras");
    d.method("_rvaxIsBeingDeallocated", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kBeingDeallocated); })
        .method("_rvaxSetBeingDeallocated:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kBeingDeallocated, v); })
        .method("rvaxInteractiveCanvasController", +[](OBObject* self, OBSel) { return controllerOf(self); })
        .method("rvaxCanvas", +[](OBObject* self, OBSel) { return canvasOf(self); })
        .method("rvaxCanvasLayer", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "layer").object(); })
        .method("rvaxEnclosingScrollView", &enclosingScrollView)
        .method("rvaxSearchForAncestorViewOfType:",
                +[](OBObject* self, OBSel, OBObject* cls) { return rvaxViewAncestorOfType(self, dynamic_cast<OBClass*>(cls)); })
        .method("rvaxLoadAccessibilityInformation",
                +[](OBObject* self, OBSel sel) {
                    // The target class may not have this method, so super is called only when
                    // something beneath answers it. The same selector then goes to all reps of the
                    // canvas, not just the top-level ones.
                    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
                    if (Ref<OBObject> canvas = canvasOf(self))
                        for (const Ref<OBObject>& rep : obSend<std::vector<Ref<OBObject>>>(canvas.get(), obSel("rvaxAllReps")))
                            if (obRespondsToSelector(rep.get(), sel)) obSend<void>(rep.get(), sel);
                })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("canvas.general.description"); })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return RVAccessibilityTraitTouchContainer; })
        .method("accessibilityElements", +[](OBObject* self, OBSel) { return rvaxChildren(self); })
        .method("accessibilityElementCount", &rvaxElementCountOfElements)
        .method("accessibilityElementAtIndex:", &rvaxElementOfElementsAtIndex)
        .method("indexOfAccessibilityElement:", &rvaxIndexInElementsOfElement)
        .method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("rvaxHitTestingShouldReplaceElement:withTouchContainerView:", +[](OBObject*, OBSel, OBObject*, OBObject*) { return false; })
        .method("rvaxViewCanBeAddedToContainerElements:", +[](OBObject*, OBSel, OBObject*) { return false; })
        .method("rvaxIsReadyToLoadChildren",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> icc = controllerOf(self);
                    // Loading waits while the controller is busy with threaded layout and
                    // rendering. With no controller there is nothing to wait for, and the answer
                    // is true.
                    return !(icc && obSend<bool>(icc.get(), obSel("rvaxCurrentlyWaitingOnThreadedLayoutAndRender")));
                })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("rvaxChildWillBeRemoved:", &rvaxChildWillBeRemoved)
        .method("rvaxDidInvalidateChildren", &didInvalidate)
        .method("rvaxShouldSortChildrenUsingStandardAlgorithm", +[](OBObject*, OBSel) { return true; })
        .method("didAddSubview:", &subviewsChanged)
        .method("willRemoveSubview:", &subviewsChanged);
    category = d.categoryClass();
}
