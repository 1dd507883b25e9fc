// Every engine canvas controller asks its owner three questions for the screen
// reader: clip rep frames to the screen, leave out reps not on the page, ignore
// the whole canvas. An owner that does not adopt the protocol answers NO to all.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Only the address is used, as the key of the flag stored on each controller; the value is
// irrelevant.
const char kSwapHitReps = 0;

// Puts one of the protocol's questions to the owner, with this controller as the argument. No
// owner, an owner outside the protocol, or one lacking the method all give false. The last check
// is needed because the methods are optional: adopting the protocol does not prove that a given
// one exists.
bool askOwner(OBObject* self, const char* selector) {
    Ref<OBObject> owner = obSend<Ref<OBObject>>(self, obSel("rvaxDelegate"));
    const OBSel sel = obSel(selector);
    if (!owner || !obConformsToProtocol(owner.get(), "HXRVDInteractiveCanvasControllerAccessibilityDelegate") ||
        !obRespondsToSelector(owner.get(), sel))
        return false;
    return obSend<bool>(owner.get(), sel, self);
}

// The owner as a document view controller, or null when it is something else. The test for the
// outermost controller rests on this: a canvas whose delegate is of another kind is not the
// outermost.
Ref<OBObject> documentViewController(OBObject* self, OBSel) {
    Ref<OBObject> owner = rvaxValueForKey(self, "delegate").object();
    return Ref<OBObject>(hxaxCastToCategoryOrTarget("HXDocumentViewControllerAccessibility", "HXDocumentViewController", owner.get()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXRVDInteractiveCanvasControllerAccessibility);

// Runs once, whoever calls it first: the textbook controller's category derives from this one.
void obRegisterHXRVDInteractiveCanvasControllerAccessibility(OBRegistry& r) {
    // The flag is raised before anything is declared, so neither the protocol nor the category is
    // defined twice when both the registry and a derived category call in.
    static bool done = false;
    if (done) return;
    done = true;
    // The selectors here must match the strings given to askOwner letter for letter; a mismatch
    // would not fail to build, it would just make the answer false.
    r.protocol("HXRVDInteractiveCanvasControllerAccessibilityDelegate")
        .optional<bool(OBObject*)>("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:")
        .optional<bool(OBObject*)>("hxaxShouldFilterOutNonVisibleRepsForICC:")
        .optional<bool(OBObject*)>("hxaxShouldIgnoreCanvasForICC:");
    RVAccessibilitySafeCategoryDefinition d("HXRVDInteractiveCanvasControllerAccessibility", "RVDInteractiveCanvasController",
                                            hxaxEngineBase("RVDInteractiveCanvasControllerAccessibility"));
    // Cast to the textbook's canvas view category, so callers can send its messages; a controller
    // without a view gives null.
    d.method("hxaxCanvasView", +[](OBObject* self, OBSel) {
         Ref<OBObject> view = rvaxValueForKey(self, "canvasView").object();
         return Ref<OBObject>(view ? rvaxTextCast("HXRVDCanvasViewAccessibility", view.get()) : nullptr);
     })
        .method("hxaxDocumentViewController", &documentViewController)
        .method("hxaxIsMostOuterICC", +[](OBObject* self, OBSel) { return bool(obSend<Ref<OBObject>>(self, obSel("hxaxDocumentViewController"))); })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBounds:",
                +[](OBObject* self, OBSel, OBObject*) { return askOwner(self, "hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:"); })
        .method("hxaxShouldFilterOutNonVisibleReps", +[](OBObject* self, OBSel) { return askOwner(self, "hxaxShouldFilterOutNonVisibleRepsForICC:"); })
        .method("hxaxShouldIgnoreCanvas", +[](OBObject* self, OBSel) { return askOwner(self, "hxaxShouldIgnoreCanvasForICC:"); })
        .method("rvaxActionMenuItemsForRep:", +[](OBObject*, OBSel, OBObject*) { return std::vector<Ref<OBObject>>(); })
        .method("_hxaxShouldSwapHitRepsForDuplicatesInGroupWidgets",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kSwapHitReps); })
        .method("_hxaxSetShouldSwapHitRepsForDuplicatesInGroupWidgets:",
                +[](OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, &kSwapHitReps, on); });
}
