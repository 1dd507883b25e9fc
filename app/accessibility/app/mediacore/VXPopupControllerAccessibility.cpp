// The kit's pop-up: closed by an escape made on any popover view, and the screen read again when it
// comes and goes; its dimming mask is no element.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXPopupDismissal.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

// Set once by the registration at the end; init, dismiss and present hand it to
// VXAccessibilitySuper to reach the kit's own methods, so it has to be filled in before they run.
OBClass* category = nullptr;

void handleDismiss(OBObject* self, OBSel, OBNotification*) {
    // Sent by selector, so the dismissal passes through dismiss() below and from there to the kit.
    VXAccessibilityDismissForEscape(self, "dismissPopupViewControllerAnimated:");
}

void init(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // Observing starts only after the kit's own init has run. The handler the notification calls
    // is the one registered below under _axHandleDismissPopupNotification:.
    VXAccessibilityObserveDismissPopup(self);
}

void dismiss(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    vxaxPost(UXAccessibilityScreenChangedNotification);
}

void present(OBObject* self, OBSel sel, UXViewController* popup, UXViewController* parent, UXView* dimmedView, bool animated) {
    VXAccessibilitySuper(category, self, sel, popup, parent, dimmedView, animated);
    // The mask is looked up after the kit has presented, so one made during the presentation is
    // found, and before the notification, so the screen reader does not land on it.
    vxaxSetIsElement(vxaxObjectForKey(self, "_mask").get(), false);
    vxaxPost(UXAccessibilityScreenChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXPopupControllerAccessibility);

void obRegisterVXPopupControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXPopupControllerAccessibility", "VXPopupController");
    d.method("_axHandleDismissPopupNotification:", &handleDismiss)
        .method("init", &init)
        .method("dismissPopupViewControllerAnimated:", &dismiss)
        .method("presentPopupViewController:parent:dimmedView:animated:", &present);
    category = d.categoryClass();
}
