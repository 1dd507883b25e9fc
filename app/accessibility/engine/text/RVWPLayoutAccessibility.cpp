// A text layout answers the storage it lays out, so the layout category can link
// that storage's fields and attachments when the layout is invalidated.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

namespace {

// The engine's text layout names its storage "storage" (its "info" is the drawable that holds the text).
Ref<OBObject> storageOf(OBObject* self, OBSel) {
    OBValue storage = rvaxTextSendEither(self, "storage", "");
    if (!storage.object()) storage = rvaxValueForKey(self, "info");
    return Ref<OBObject>(rvaxTextCast("RVWPStorageAccessibility", storage.object().get()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPLayoutAccessibility);

void obRegisterRVWPLayoutAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPLayoutAccessibility", "RVWPLayout", rvaxTextBaseCategoryName("RVDLayoutAccessibility"));
    d.method("rvaxStorage", &storageOf);
}
