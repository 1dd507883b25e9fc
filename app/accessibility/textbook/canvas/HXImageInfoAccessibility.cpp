// The textbook's image model names the pop-up it opens.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXImageInfoAccessibility);

void obRegisterHXImageInfoAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXImageInfoAccessibility", "HXImageInfo", "RVAccessibilitySafeCategory");
    // The value is read through the key "popUpInfo" at each call and nothing is kept here, so the
    // answer follows the model's current state.
    d.method("hxaxPopUpInfo", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "popUpInfo").object(); });
}
