#include "app/accessibility/app/mediacore/VXPopupDismissal.h"

#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

void VXAccessibilityObserveDismissPopup(OBObject* controller) {
    if (!controller) return;
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        controller, obSel("_axHandleDismissPopupNotification:"), VXAXDismissPopupNotification, nullptr);
}

void VXAccessibilityStopObservingDismissPopup(OBObject* controller) {
    if (!controller) return;
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(controller, VXAXDismissPopupNotification, nullptr);
}

bool VXAccessibilityIsLaterRelease() { return VXAccessibilityIsReleaseQOrLater(); }
