// Knob trackers: made for a knob's value and step, their bounds, and the flag
// that keeps the current-value display away while a block runs. The resize and
// shape-control trackers' categories are here for completeness; no list
// installs them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <functional>

namespace {

// The address of this constant is the key of the associated flag; its value is never read.
const char kPreventingHUD = 0;

// Called on the category's class, which names the tracker class it stands for; that class is
// looked up by name at run time. The result is null when the class is not registered or when the
// rep or knob is null, so callers have to check it.
Ref<OBObject> trackerWithRepAndKnob(OBObject* cls, OBSel, OBObject* rep, OBObject* knob) {
    const std::string target = obSend<std::string>(cls, obSel("rvaxTargetClassName"));
    OBClass* trackerClass = OBRegistry::shared().classNamed(target);
    if (!trackerClass || !rep || !knob) return nullptr;
    return rvaxSafeSend(trackerClass, "initWithRep:knob:", {OBValue(Ref<OBObject>(rep)), OBValue(Ref<OBObject>(knob))}).object();
}

bool preventing(const OBObject* self) { return __RVAccessibilityGetAssociatedBool(self, &kPreventingHUD); }

// Raises the flag for the length of the block. A nested call finds the flag already up and just
// runs its block, leaving the flag to the outermost call; if the inner call lowered it, the
// display could return while the outer block was still running.
void performPreventingHUD(OBObject* self, OBSel, std::function<void()> block) {
    // Calling an empty std::function throws, so a missing block ends here, before the flag is
    // touched.
    if (!block) return;
    if (preventing(self)) return block();
    // The block may release the last outside reference to the tracker; this one keeps it alive
    // until the flag has been lowered.
    Ref<OBObject> kept(self);
    __RVAccessibilitySetAssociatedBool(self, &kPreventingHUD, true);
    block();
    __RVAccessibilitySetAssociatedBool(self, &kPreventingHUD, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDKnobTrackerAccessibility);

// The first definition supplies the shared answers, with an empty display string. The resize
// tracker replaces that string with its own label text, and the shape-control tracker announces
// its text instead.
void obRegisterRVDKnobTrackerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDKnobTrackerAccessibility", "RVDKnobTracker")
        .classMethod("rvaxKnobTrackerWithRep:knob:", &trackerWithRepAndKnob)
        .method("rvaxKnob", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "knob", "RVDKnobAccessibility"); })
        .method("rvaxCurrentBoundsForStandardKnobs", +[](OBObject* self, OBSel) { return rvaxGFRectValueForKey(self, "currentBoundsForStandardKnobs"); })
        .method("rvaxHUDDisplayString", +[](OBObject*, OBSel) { return std::string(); })
        .method("rvaxIsPerformingBlockWhilePreventingDisplayOfCurrentValueHUD", +[](OBObject* self, OBSel) { return preventing(self); })
        .method("_rvaxIsPerformingBlockWhilePreventingDisplayOfCurrentValueHUD", +[](OBObject* self, OBSel) { return preventing(self); })
        .method("_rvaxSetIsPerformingBlockWhilePreventingDisplayOfCurrentValueHUD:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kPreventingHUD, v); })
        .method("rvaxPerformBlockWhilePreventingDisplayOfCurrentValueHUD:", &performPreventingHUD);

    // Static because the methods below are plain function pointers and cannot capture a local. It
    // is filled in once the definition is complete, and p_updateHUD needs it to reach the
    // implementation it wraps.
    static OBClass* resize = nullptr;
    RVAccessibilitySafeCategoryDefinition r("RVDResizeKnobTrackerAccessibility", "RVDResizeKnobTracker", "RVDKnobTrackerAccessibility");
    r.method("rvaxHUDDisplayString", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "hudLabelText").stringValue(); })
        .method("p_updateHUD", +[](OBObject* self, OBSel sel) {
            // While the flag is up the call ends here and the display is not refreshed. Otherwise
            // it goes on to the wrapped implementation, provided there is one.
            if (!preventing(self) && RVAccessibilitySuperResponds(resize, sel)) RVAccessibilitySuper(resize, self, sel);
        });
    resize = r.categoryClass();

    static OBClass* shapeControl = nullptr;
    RVAccessibilitySafeCategoryDefinition s("RVDShapeControlKnobTrackerAccessibility", "RVDShapeControlKnobTracker");
    s.method("p_updateHUDAtPoint:", +[](OBObject* self, OBSel sel, GFPoint point) {
        // The wrapped update runs first, so that the string read from the shared display below is
        // the one for this point and not the previous one.
        if (RVAccessibilitySuperResponds(shapeControl, sel)) RVAccessibilitySuper(shapeControl, self, sel, point);
        OBClass* hud = OBRegistry::shared().classNamed("RVDHUDViewController");
        Ref<OBObject> shared = hud ? rvaxValueForKey(hud, "sharedHUDViewController").object() : nullptr;
        const std::string text = shared ? rvaxValueForKey(shared.get(), "mLastStringSet").stringValue() : std::string();
        // A missing display class, a missing shared controller and a blank string all end up as
        // empty text, which is not announced.
        if (!text.empty()) UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(text));
    });
    shapeControl = s.categoryClass();
}
