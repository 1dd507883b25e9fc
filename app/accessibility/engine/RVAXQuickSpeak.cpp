// Quick speak's category: "speaking" while the controller fakes it, so asking
// whether the pause bubble shows tells only whether speak selection is on.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {

OBClass* category = nullptr;

bool isSpeaking(OBObject* self, OBSel sel) {
    return RVAccessibilityShouldFakeQuickSpeakAlwaysSpeaking() || RVAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAXQuickSpeak);

void obRegisterRVAXQuickSpeak(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAXQuickSpeak", "AXQuickSpeak");
    d.method("isSpeaking", &isSpeaking);
    category = d.categoryClass();
}
