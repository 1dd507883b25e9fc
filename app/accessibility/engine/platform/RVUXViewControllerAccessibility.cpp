// View controllers and navigation items run the engine's load-information step
// after their own, so the engine's categories over them set themselves up
// whenever the platform loads their information.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVUXLoadAccessibilityInformation.h"

namespace {

OBClass* controllerCategory = nullptr;
OBClass* itemCategory = nullptr;

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXViewControllerAccessibility);

void obRegisterRVUXViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition controller("RVUXViewControllerAccessibility", "UXViewController");
    controller.method("_accessibilityLoadAccessibilityInformation",
                      +[](OBObject* self, OBSel sel) { rvaxLoadAccessibilityInformationAfterOwn(controllerCategory, self, sel); });
    controllerCategory = controller.categoryClass();
    RVAccessibilitySafeCategoryDefinition item("RVUXNavigationItemAccessibility", "UXNavigationItem");
    item.method("_accessibilityLoadAccessibilityInformation",
                +[](OBObject* self, OBSel sel) { rvaxLoadAccessibilityInformationAfterOwn(itemCategory, self, sel); });
    itemCategory = item.categoryClass();
}
