// The media core's popover: a custom one (drawn by the kit, not the toolkit) keeps its own visible flag
// for the screen reader, remembers and gives back focus itself and announces the screen change; its
// background button dismisses it and its panel is a touch container.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;
// The address is the key for the visible flag that setVisible writes and isPopoverVisible reads.
const char kVisible = 0;

// Custom means the property exists as a number and is false. A popover without the property counts
// as the toolkit's, so it gets no focus calls, no announcement and no flag-based answer. The
// selector parameter is there because the function is also installed as a method.
bool isCustom(OBObject* self, OBSel) {
    const OBValue legal = rvaxValueForKey(self, "isLegalPanekitPopover");
    return legal.isNumber() && !legal.boolValue();
}

void setVisible(OBObject* self, bool visible) { __RVAccessibilitySetAssociatedBool(self, &kVisible, visible); }

// The selector is sent inside a safe block, and a true result from that block leads to the abort
// call.
void safely(OBObject* self, const char* selector) {
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, obSel(selector)); })) RVAccessibilityAbort();
}

// The order matters: the will-present call comes before the original method changes the screen,
// and the flag is set before the announcement, so a listener that then asks isPopoverVisible hears
// true. Whether the popover is custom is read once, so both halves agree.
void present(OBObject* self, OBSel sel, GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    const bool custom = isCustom(self, {});
    if (custom) safely(self, "_axWillPresentPopover");
    RVAccessibilitySuper(category, self, sel, rect, view, arrows, animated);
    setVisible(self, true);
    if (custom)
        UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification,
                                          OBValue(std::string(RVAccessibilityScreenChangedNotificationTypePopup)));
}

void dismiss(OBObject* self, OBSel sel, bool animated) {
    const bool custom = isCustom(self, {});
    if (custom) safely(self, "_axWillDismissPopover");
    RVAccessibilitySuper(category, self, sel, animated);
    // Cleared only after the original method returns, so a custom popover still answers visible to
    // the screen reader while it is being dismissed, and hidden by the time the change is
    // announced.
    setVisible(self, false);
    if (custom) UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void loadView(OBObject* self, OBSel sel) {
    // The original method must run first, since the button and panel read below belong to the view
    // it loads. Either one may be absent and is then skipped.
    RVAccessibilitySuper(category, self, sel);
    if (Ref<OBObject> button = rvaxValueForKey(self, "_vxBackgroundButton").object())
        obSendBoxed(button.get(), obSel("hxaxSetParentBooksPopoverController:"), {OBValue(Ref<OBObject>(self))});
    // The new trait is joined to those the panel already has, so none of them is lost.
    if (Ref<OBObject> panel = rvaxValueForKey(self, "_vxPopoverView").object())
        obSend<void>(panel.get(), obSel("setAccessibilityTraits:"), UXAccessibility::traits(panel.get()) | RVAccessibilityTraitTouchContainer);
}

bool isPopoverVisible(OBObject* self, OBSel sel) {
    // The flag is kept up to date whether or not a screen reader is running, so one started while
    // a popover is open still gets the right answer. With none running, even a custom popover
    // gives the original answer.
    if (UXAccessibilityStatus::isScreenReaderRunning() && isCustom(self, {})) return __RVAccessibilityGetAssociatedBool(self, &kVisible);
    return RVAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXVXPopoverControllerAccessibility);

void obRegisterHXVXPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXVXPopoverControllerAccessibility", "VXPopoverController");
    d.method("_axIsCustomPopoverController", &isCustom)
        .method("isPopoverVisible", &isPopoverVisible)
        .method("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &present)
        .method("dismissPopoverAnimated:", &dismiss)
        .method("loadView", &loadView);
    category = d.categoryClass();
}
