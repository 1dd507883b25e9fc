// The kit's popover frame is modal, and an escape made on it closes every pop-up and popover shown.
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

bool performEscape(OBObject*, OBSel) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VXAXDismissPopupNotification, nullptr);
    return true;
}

bool escape(OBObject* self, OBSel) { return obSend<bool>(self, obSel("accessibilityPerformEscape")); }

bool viewIsModal(OBObject*, OBSel) { return true; }

}  // namespace

OB_REGISTERS_FN(obRegisterVXPopoverViewAccessibility);

void obRegisterVXPopoverViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXPopoverViewAccessibility", "VXPopoverView");
    d.method("accessibilityPerformEscape", &performEscape)
        .method("_accessibilityEscape", &escape)
        .method("accessibilityViewIsModal", &viewIsModal);
}
