// The book's toolbar: a touch container named "toolbar", always read first.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set by the registration below and read by the traits method when it calls the implementation
// beneath it; a captureless lambda cannot carry it along.
OBClass* category = nullptr;

}  // namespace

OB_REGISTERS_FN(obRegisterHXToolbarAccessibility);

void obRegisterHXToolbarAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXToolbarAccessibility", "HXToolbar");
    d.method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
         // The trait is OR-ed into whatever the toolbar already reports, starting from 0 when
         // there is nothing beneath, so existing traits survive.
         return RVAccessibilitySuperOr<uint64_t>(0, category, self, sel) | RVAccessibilityTraitTouchContainer;
     })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("toolbar"); })
        .method("_accessibilityAlwaysOrderedFirst", +[](OBObject*, OBSel) { return true; });
    category = d.categoryClass();
}
