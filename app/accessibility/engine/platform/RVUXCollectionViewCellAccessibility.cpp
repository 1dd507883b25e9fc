// A collection cell partly outside its collection reports only its visible part.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

GFRect accessibilityFrame(OBObject* self, OBSel sel) {
    GFRect own = RVAccessibilitySuper<GFRect>(category, self, sel);
    Ref<OBObject> container = UXAccessibility::container(self);
    // The platform wraps a cell in an element of its own: its container is the collection.
    if (const OBClass* wrapper = OBRegistry::shared().classNamed("UXCollectionViewCellAccessibilityElement");
        container && wrapper && obIsKindOfClass(container.get(), wrapper))
        container = UXAccessibility::container(container.get());
    if (!container) return own;
    return GFRectIntersection(own, UXAccessibility::frame(container.get()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXCollectionViewCellAccessibility);

void obRegisterRVUXCollectionViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXCollectionViewCellAccessibility", "UXCollectionViewCell");
    d.method("accessibilityFrame", &accessibilityFrame);
    category = d.categoryClass();
}
