// The paginated presentation type of a context, asked of the target class.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

// Registration hook for the one class method below, which asks the target class by name and casts
// what it gets back.
OB_REGISTERS_FN(obRegisterHXPresentationTypeAccessibility);

void obRegisterHXPresentationTypeAccessibility(OBRegistry&) {
    // The method is added to the class, so its first argument is the class that was asked, and the
    // inner send goes to that same class.
    RVAccessibilitySafeCategoryDefinition("HXPresentationTypeAccessibility", "HXPresentationType")
        .classMethod("hxaxPaginatedPresentationTypeInContext:", +[](OBObject* cls, OBSel, OBObject* context) {
            // The two names given to the cast repeat those of the definition above, so a rename
            // there has to be made here as well.
            return hxaxCastAsCategory("HXPresentationTypeAccessibility", "HXPresentationType",
                                      hxaxSafeSend(cls, "paginatedPresentationTypeInContext:", {OBValue(Ref<OBObject>(context))}));
        });
}
