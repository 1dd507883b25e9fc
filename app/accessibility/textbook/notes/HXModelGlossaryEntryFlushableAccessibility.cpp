// A read entry's heading is a heading for the screen reader: its rep takes the trait from the info.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {
OBClass* category = nullptr;
}  // namespace

OB_REGISTERS_FN(obRegisterHXModelGlossaryEntryFlushableAccessibility);

void obRegisterHXModelGlossaryEntryFlushableAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXModelGlossaryEntryFlushableAccessibility", "HXModelGlossaryEntryFlushable");
    d.method("p_populate", +[](OBObject* self, OBSel sel) {
        // The package reader adds the population; a program without it has no body to mark.
        if (!RVAccessibilitySuperResponds(category, sel)) return;
        RVAccessibilitySuper(category, self, sel);
        __RVAccessibilityPerformSafeBlock([&] {
            Ref<OBObject> body = rvaxValueForKey(self, "body").object();
            Ref<OBObject> header = body ? rvaxValueForKey(body.get(), "headerInfo").object() : nullptr;
            if (header)
                obSend<void>(header.get(), obSel("setAccessibilityTraits:"), UXAccessibility::traits(header.get()) | RVAccessibilityTraitHeader);
        });
    });
    category = d.categoryClass();
}
