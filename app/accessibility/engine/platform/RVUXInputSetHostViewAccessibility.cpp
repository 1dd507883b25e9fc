// The keyboard is hidden from the screen reader while an engine popover is up
// that does not hold the keyboard focus: its host view hides its elements and
// hit-tests to nothing, and its keys are no elements.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVAccessibilityVisiblePopovers.h"
#include "platform/draw/geometry/GFGeometry.h"

namespace {

OBClass* hostCategory = nullptr;
OBClass* keyCategory = nullptr;

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXInputSetHostViewAccessibility);

void obRegisterRVUXInputSetHostViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition host("RVUXInputSetHostViewAccessibility", "UXInputSetHostView");
    host.method("accessibilityElementsHidden", +[](OBObject* self, OBSel sel) {
            return RVAccessibilityShouldHideKeyboard() || RVAccessibilitySuper<bool>(hostCategory, self, sel);
        })
        .method("_accessibilityHitTest:withEvent:", +[](OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
            if (RVAccessibilityShouldHideKeyboard()) return Ref<OBObject>();
            return RVAccessibilitySuper<Ref<OBObject>>(hostCategory, self, sel, point, event);
        });
    hostCategory = host.categoryClass();
    RVAccessibilitySafeCategoryDefinition key("RVUXAccessibilityElementKBKey", "UXAccessibilityElementKBKey");
    key.method("isAccessibilityElement", +[](OBObject* self, OBSel sel) {
        return !RVAccessibilityShouldHideKeyboard() && RVAccessibilitySuper<bool>(keyCategory, self, sel);
    });
    keyCategory = key.categoryClass();
}
