// A popover-based screen hands out its popover controller as the popover
// category and names its close button; the multi-pane inspector is one of them.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> closeButton(OBObject* self, OBSel sel, OBObject* target, OBSel action) {
    Ref<OBObject> item = RVAccessibilitySuper<Ref<OBObject>>(category, self, sel, target, action);
    rvaxKitSetLocalizedLabel(item.get(), "done.button");
    return item;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKPopoverBasedViewControllerAccessibility);

void obRegisterRVKPopoverBasedViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVKPopoverBasedViewControllerAccessibility", "RVKPopoverBasedViewController");
    d.method("rvaxPopoverController",
             +[](OBObject* self, OBSel) { return rvaxKitValueAsCategory(self, "mPopoverController", "RVKPopoverControllerAccessibility"); })
        .method("p_newCloseImageBarButtonWithTarget:action:", &closeButton);
    category = d.categoryClass();
    RVAccessibilitySafeCategoryDefinition("RVDMultiPaneControllerAccessibility", "RVDMultiPaneController", "RVKPopoverBasedViewControllerAccessibility");
}
