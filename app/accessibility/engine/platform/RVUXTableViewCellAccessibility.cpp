// A table cell stays alive through its own edit-control handling, which may
// remove it from its table.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {

OBClass* category = nullptr;

void editControlWasClicked(OBObject* self, OBSel sel, Ref<OBObject> control) {
    Ref<OBObject> keep(self);
    RVAccessibilitySuper(category, self, sel, std::move(control));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXTableViewCellAccessibility);

void obRegisterRVUXTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXTableViewCellAccessibility", "UXTableViewCell");
    d.method("editControlWasClicked:", &editControlWasClicked);
    category = d.categoryClass();
}
