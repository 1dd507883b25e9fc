/*
 * Connects a controller to the dismiss notification and carries out the dismissal once it arrives.
 * The controller is itself the observer, so its category must supply
 * _axHandleDismissPopupNotification: before observing starts.
 */
#include "app/accessibility/app/mediacore/VXPopupDismissal.h"

#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

void VXAccessibilityObserveDismissPopup(OBObject* controller) {
    if (!controller) return;
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        controller, obSel("_axHandleDismissPopupNotification:"), VXAXDismissPopupNotification, nullptr);
}

void VXAccessibilityStopObservingDismissPopup(OBObject* controller) {
    if (!controller) return;
    // Names the one notification, so whatever else the controller observes stays in place.
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(controller, VXAXDismissPopupNotification, nullptr);
}

void VXAccessibilityDismissForEscape(OBObject* controller, std::string_view dismissSelector) {
    const OBSel dismiss = obSel(dismissSelector);
    // A controller without the selector is left alone, and no screen change is announced for it.
    if (!obRespondsToSelector(controller, dismiss)) return;
    obSend<void>(controller, dismiss, true);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

bool VXAccessibilityIsLaterRelease() { return VXAccessibilityIsReleaseQOrLater(); }
