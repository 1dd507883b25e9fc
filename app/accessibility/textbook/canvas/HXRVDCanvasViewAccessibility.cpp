// A textbook canvas view: its owner may hide the whole canvas from the reader or leave out reps not on
// the page; the canvas is never spoken, and only the document's own canvas is a touch container.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Filled in at the end of registration and read by the overrides at each call to reach the
// engine's own answers.
OBClass* category = nullptr;

// Sent as a message so that it passes through the override registered below, which gives the
// controller cast to its textbook category.
Ref<OBObject> canvasControllerOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController")); }

// Shared by loadChildren and hitTest, so a hidden canvas is missing both when the reader moves
// through elements and when the screen is touched. Either the view's own hidden flag or the
// controller's word is enough.
bool hidesAll(OBObject* self) {
    return UXAccessibility::elementsHidden(self) || hxaxCanvasControllerSays(canvasControllerOf(self).get(), "hxaxShouldIgnoreCanvas");
}

OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    // What collection already holds is handed back as it came; a hidden canvas adds nothing and
    // removes nothing.
    if (hidesAll(self)) return collection;
    // Loading into an empty array keeps the page filter to this canvas's children, away from
    // entries that others put in collection.
    OBArray loaded = RVAccessibilitySuperOr<OBArray>({}, category, self, sel, OBArray{});
    for (OBValue& child : hxaxChildrenFilteredForPage(canvasControllerOf(self).get(), std::move(loaded))) collection.push_back(std::move(child));
    return collection;
}

uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    uint64_t t = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    // Only the touch container bit is cleared; the other traits from the base pass through.
    if (!hxaxCanvasControllerSays(canvasControllerOf(self).get(), "hxaxIsMostOuterICC")) t &= ~RVAccessibilityTraitTouchContainer;
    return t;
}

// Takes the base's hit, then, if that is a rep that allows it, looks for a smaller element inside
// the rep. Each check that fails returns the base's hit, so the inner search can refine the result
// but never lose it.
Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
    if (hidesAll(self)) return nullptr;
    Ref<OBObject> hit = RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel, point, event);
    // A miss, or a hit that is no element, goes back as it is.
    if (!hit || !UXAccessibility::isElement(hit.get())) return hit;
    OBClass* repClass = obClassNamed("RVDRep");
    if (!repClass || !obIsKindOfClass(hit.get(), repClass) || !rvaxBoolValueForKey(hit.get(), "_axAllowsSubElementHitTesting")) return hit;
    Ref<OBObject> controller = rvaxValueForKey(self, "controller").object();
    static const OBSel convert = obSel("convertBoundsToUnscaledPoint:");
    // The rep is asked in unscaled canvas coordinates, while point is in the view's own, so it is
    // converted by the controller before the inner test. The base call above takes the point
    // unconverted.
    const GFPoint unscaled = controller && obRespondsToSelector(controller.get(), convert) ? obSend<GFPoint>(controller.get(), convert, point) : GFPoint{};
    static const OBSel inner = obSel("_accessibilityHitTest:withEvent:");
    Ref<OBObject> within = obRespondsToSelector(hit.get(), inner) ? obSend<Ref<OBObject>>(hit.get(), inner, unscaled, event) : nullptr;
    // The inner result replaces the rep only if it is itself an element; otherwise the reader
    // lands on the rep.
    return within && UXAccessibility::isElement(within.get()) ? within : hit;
}

// Reads the plain controller and its delegate by key. A delegate of another class gives null, so a
// canvas owned by something other than the document view controller has none here.
Ref<OBObject> documentViewController(OBObject* self, OBSel) {
    Ref<OBObject> controller = rvaxValueForKey(self, "controller").object();
    Ref<OBObject> owner = controller ? rvaxValueForKey(controller.get(), "delegate").object() : nullptr;
    OBClass* documents = obClassNamed("HXDocumentViewController");
    return owner && documents && obIsKindOfClass(owner.get(), documents) ? owner : nullptr;
}

// The element comes back unchanged; the work is in the side effect. A rep gets this view as its
// accessibility container, while null and objects of other classes are left alone.
Ref<OBObject> directChild(OBObject* self, OBSel, OBObject* element) {
    OBClass* repClass = obClassNamed("RVDRep");
    if (element && repClass && obIsKindOfClass(element, repClass)) obSend<void>(element, obSel("setAccessibilityContainer:"), Ref<OBObject>(self));
    return Ref<OBObject>(element);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXRVDCanvasViewAccessibility);

void obRegisterHXRVDCanvasViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVDCanvasViewAccessibility", "RVDCanvasView", hxaxEngineBase("RVDCanvasViewAccessibility"));
    d.method("rvaxInteractiveCanvasController", +[](OBObject* self, OBSel sel) {
         // The base finds the controller and the cast puts the textbook category on it. A null
         // from the base stays null and is not cast.
         Ref<OBObject> icc = RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel);
         return Ref<OBObject>(icc ? rvaxTextCast("HXRVDInteractiveCanvasControllerAccessibility", icc.get()) : nullptr);
     })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("hxaxDocumentViewController", &documentViewController)
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return std::string(); })
        .method("accessibilityTraits", &accessibilityTraits)
        .method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("_rvaxDirectChildForElement:", &directChild);
    category = d.categoryClass();
}
