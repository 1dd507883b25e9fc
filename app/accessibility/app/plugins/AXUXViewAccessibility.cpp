// The platform view: an escapable popover's view closes its popover on the
// escape gesture (and on activation), and the preview's content view is read
// whole when it gains the focus.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

OBClass* category = nullptr;

bool isEscapable(OBObject* self) { return vxaxIdentification(self) == FLAXEscapableWindowIdentification; }

// The popover's controller: the view's delegate by name, else the controller the view belongs to.
Ref<OBObject> viewDelegate(OBObject* self) {
    static const OBSel named = obSel("_viewDelegate");
    if (obRespondsToSelector(self, named) || self->obClass()->ivarNamed("_viewDelegate"))
        return vxaxValueForKey(self, "_viewDelegate").object();
    auto* view = dynamic_cast<UXView*>(self);
    return view ? Ref<OBObject>(static_cast<OBObject*>(view->_accessibilityViewController())) : nullptr;
}

// Closes the escapable popover; false for any other view.
bool dismissPopover(OBObject* self) {
    if (!isEscapable(self)) return false;
    Ref<OBObject> delegate = viewDelegate(self);
    static const OBSel dismiss = obSel("dismissPopoverAnimated:");
    if (!delegate || !obRespondsToSelector(delegate.get(), dismiss)) return false;
    obSend<void>(delegate.get(), dismiss, false);
    return true;
}

// The view's own older escape, never sent to the view itself (that would come back here).
bool olderEscape(OBObject* self) {
    static const OBSel older = obSel("_accessibilityEscape");
    return VXAccessibilitySuperOr<bool>(false, category, self, older);
}

bool performEscape(OBObject* self, OBSel sel) {
    if (dismissPopover(self)) return true;
    if (VXAccessibilityIsReleaseUOrLater()) return VXAccessibilitySuper<bool>(category, self, sel);
    return olderEscape(self);
}

bool escape(OBObject* self, OBSel) { return dismissPopover(self) || olderEscape(self); }

bool readAllOnFocus(OBObject* self, OBSel sel) {
    if (vxaxIdentification(self) == FLAXPreviewContentViewIdentification) return true;
    return VXAccessibilitySuperOr<bool>(false, category, self, sel);
}

bool activate(OBObject* self, OBSel sel) {
    static const OBSel escapeSel = obSel("accessibilityPerformEscape");
    if (isEscapable(self)) return obSend<bool>(self, escapeSel);
    return VXAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterAXUXViewAccessibility);

void obRegisterAXUXViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("AXUXViewAccessibility", "UXView");
    d.method("accessibilityPerformEscape", &performEscape)
        .method("_accessibilityEscape", &escape)
        .method("_accessibilityReadAllOnFocus", &readAllOnFocus)
        .method("accessibilityActivate", &activate);
    category = d.categoryClass();
}
