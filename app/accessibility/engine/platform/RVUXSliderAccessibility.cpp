// A slider changed through the screen reader gives its targets the touch-down and
// touch-up-inside actions a finger would, and answers tracking in between; a
// slider in a table cell without a label speaks the cell's.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;
// The addresses of these two constants are the keys for the associated values, so they must stay
// separate objects; their contents are not read.
const char kDelegateForFrame = 0, kForceTracking = 0;

// True between a start and its matching stop, and whenever it was set through
// _rvaxSetShouldForceIsTracking:.
bool forcesTracking(const OBObject* self) { return __RVAccessibilityGetAssociatedBool(self, &kForceTracking); }

// Sends the actions directly to the targets registered for the given events. The trailing colon
// decides the form of the call: "began:" receives the slider as its argument, "ended" is called
// with none.
void performTargetActions(OBObject* self, OBSel, uint64_t events) {
    auto* slider = static_cast<UXSlider*>(self);
    for (const Ref<OBObject>& target : slider->allTargets()) {
        if (!target) continue;
        for (const std::string& action : slider->actionsForTarget_forControlEvent(target.get(), events)) {
            if (action.ends_with(':')) obPerformSelector(target.get(), obSel(action), OBValue(Ref<OBObject>(self)));
            else obPerformSelector(target.get(), obSel(action));
        }
    }
}

// A second start before a stop is reported and performs nothing, so targets do not get two
// touch-downs for one touch-up.
void interactionDidStart(OBObject* self, OBSel) {
    if (forcesTracking(self)) {
        RVAccessibilityReportAfterLaunch("Mismatched calls to rvaxM<Start|End>SliderInteraction");
        return;
    }
    // Set before the actions are sent, so a target's touch-down handler already finds the slider
    // tracking.
    __RVAccessibilitySetAssociatedBool(self, &kForceTracking, true);
    performTargetActions(self, {}, UXControlEventTouchDown);
}

void interactionDidStop(OBObject* self, OBSel) {
    if (!forcesTracking(self)) {
        RVAccessibilityReportAfterLaunch("Mismatched calls to rvaxM<Start|End>SliderInteraction");
        return;
    }
    // Cleared before the actions are sent, so a touch-up handler finds tracking over, and may
    // itself begin a new interaction without a mismatch being reported.
    __RVAccessibilitySetAssociatedBool(self, &kForceTracking, false);
    performTargetActions(self, {}, UXControlEventTouchUpInside);
}

// Looks up through the superviews for a table cell and answers null when the slider is not inside
// one.
Ref<OBObject> parentTableViewCell(OBObject* self, OBSel) {
    OBClass* cell = obClassOf<UXTableViewCell>();
    return Ref<OBObject>(rvaxSuperviewPassingTest(static_cast<UXView*>(self), [cell](const UXView* at) {
        return __RVAccessibilityCastAsClass(cell, const_cast<UXView*>(at), false) != nullptr;
    }));
}

// With sendActions true the order is touch-down, the value change, touch-up inside, and tracking
// is forced during the first two. With false the value is set without the start and the stop, and
// the private setter is told to send no action.
void setValueAndSendActions(OBObject* self, OBSel, float value, bool sendActions) {
    if (sendActions) interactionDidStart(self, {});
    static const OBSel privateSet = obSel("_setValue:andSendAction:");
    // The private setter is called by name inside the safe block; a true result from the block
    // means failure and ends in an abort, before the stop is sent.
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, privateSet, value, sendActions); })) RVAccessibilityAbort();
    if (sendActions) interactionDidStop(self, {});
}

std::string accessibilityLabel(OBObject* self, OBSel sel) {
    std::string own = RVAccessibilitySuper<std::string>(category, self, sel);
    // The slider's own label always wins; the cell is looked up when that label is empty, and
    // without a cell the answer stays empty.
    if (!own.empty()) return own;
    Ref<OBObject> cell = parentTableViewCell(self, {});
    return cell ? UXAccessibility::label(cell.get()) : own;
}

// Serves both increment and decrement, with sel choosing the platform method to call. The value
// change happens inside that call, so it has to stand between the start and the stop.
void stepped(OBObject* self, OBSel sel) {
    interactionDidStart(self, {});
    RVAccessibilitySuper(category, self, sel);
    interactionDidStop(self, {});
}

GFRect accessibilityFrame(OBObject* self, OBSel sel) {
    // A delegate that is set but does not implement the selector is passed over, and the
    // platform's frame is used.
    Ref<OBObject> delegate = __RVAccessibilityGetAssociatedObject(self, &kDelegateForFrame);
    static const OBSel frameFor = obSel("rvaxAccessibilityFrameForSlider:");
    if (delegate && obRespondsToSelector(delegate.get(), frameFor)) return obSend<GFRect>(delegate.get(), frameFor, self);
    return RVAccessibilitySuper<GFRect>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXSliderAccessibility);

void obRegisterRVUXSliderAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXSliderAccessibility", "UXSlider");
    d.method("rvaxDelegateForFrame",
             +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kDelegateForFrame); })
        .method("rvaxSetDelegateForFrame:",
                +[](OBObject* self, OBSel, OBObject* delegate) {
                    // The slider does not retain this delegate, so whoever sets it must keep it
                    // alive for as long as its frame is wanted.
                    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kDelegateForFrame, delegate);
                })
        .method("_rvaxShouldForceIsTracking", +[](OBObject* self, OBSel) { return forcesTracking(self); })
        .method("_rvaxSetShouldForceIsTracking:",
                +[](OBObject* self, OBSel, bool force) { __RVAccessibilitySetAssociatedBool(self, &kForceTracking, force); })
        .method("rvaxParentTableViewCell", &parentTableViewCell)
        .method("rvaxSetValue:andSendActions:", &setValueAndSendActions)
        .method("accessibilityLabel", &accessibilityLabel)
        .method("accessibilityIncrement", &stepped)
        .method("accessibilityDecrement", &stepped)
        .method("accessibilityFrame", &accessibilityFrame)
        .method("_rvaxPerformTargetActionsForControlEvents:", &performTargetActions)
        .method("_rvaxInteractionDidStart", &interactionDidStart)
        .method("_rvaxInteractionDidStop", &interactionDidStop);
    category = d.categoryClass();
}
