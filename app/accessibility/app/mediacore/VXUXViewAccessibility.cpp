// Escape on any view: an annotation popover's own view asks the shown popover to hide; otherwise the
// view's own escape, and failing that the annotation popover it belongs to is hidden.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityCategories.h"
#include "app/accessibility/app/mediacore/VXPopupDismissal.h"
#include "app/reader/annotations/views/DXAnnotationPopoverViewController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

namespace {

OBClass* category = nullptr;

bool performEscape(OBObject* self, OBSel) {
    if (vxaxIdentification(self) == VXAccessibilityNoteWindowIdentification) {
        // Sent without an object, so the view needs no link to its popover. The escape counts as
        // handled whether or not anything was listening.
        OBNotificationCenter::defaultCenter()->postNotificationName_object(DXAnnotationPopoverShouldHideNotification,
                                                                           nullptr);
        return true;
    }
    // The platform's own escape goes by a different name on earlier releases, so the super call
    // uses this selector and not the one that was received.
    const OBSel own = obSel(VXAccessibilityIsLaterRelease() ? "accessibilityPerformEscape" : "_accessibilityEscape");
    // Asked through the category's super: sending either selector to the view itself would come
    // back into performEscape without end.
    if (VXAccessibilitySuperOr<bool>(false, category, self, own)) return true;
    Ref<OBObject> popover = vxaxObjectForKey(self, "vxaxParentAnnotationPopoverViewController");
    static const OBSel hide = obSel("hide");
    // False tells the caller that this view did not handle the escape.
    if (!popover || !obRespondsToSelector(popover.get(), hide)) return false;
    obSend<void>(popover.get(), hide);
    // Posted after the hide, so the screen reader looks at the layout without the popover.
    vxaxPost(UXAccessibilityLayoutChangedNotification);
    return true;
}

// The older name takes the same path, sent by selector so that a subclass's override of the newer
// one is honoured.
bool escape(OBObject* self, OBSel) { return obSend<bool>(self, obSel("accessibilityPerformEscape")); }

}  // namespace

OB_REGISTERS_FN(obRegisterVXUXViewAccessibility);

void obRegisterVXUXViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXUXViewAccessibility", "UXView");
    d.method("accessibilityPerformEscape", &performEscape).method("_accessibilityEscape", &escape);
    category = d.categoryClass();
}
