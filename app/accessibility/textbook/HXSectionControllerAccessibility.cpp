// The section controller's presentation type.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

// Registration hook for one method that reads the controller's presentation type by key.
OB_REGISTERS_FN(obRegisterHXSectionControllerAccessibility);

void obRegisterHXSectionControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXSectionControllerAccessibility", "HXSectionController")
        .method("hxaxPresentationType", +[](OBObject* self, OBSel) {
            // The last two names are those under which HXPresentationTypeAccessibility is defined,
            // together with its target. They must stay equal to that definition, because they are
            // plain strings and no compiler check ties them together.
            return hxaxCategoryForKey(self, "presentationType", "HXPresentationTypeAccessibility", "HXPresentationType");
        });
}
