// The contents' tiles, one per chapter.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

// Registration hook for one method on the contents model.
OB_REGISTERS_FN(obRegisterHXTOCModelAccessibility);

void obRegisterHXTOCModelAccessibility(OBRegistry&) {
    // The tiles are read by key and not through a typed call, so the key string must match the
    // model's own name for them. The array cast then decides what callers get.
    RVAccessibilitySafeCategoryDefinition("HXTOCModelAccessibility", "HXTOCModel")
        .method("hxaxTiles", +[](OBObject* self, OBSel) { return hxaxCastAsArray(rvaxValueForKey(self, "tiles")); });
}
