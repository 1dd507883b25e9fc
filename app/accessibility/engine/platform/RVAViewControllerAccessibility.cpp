// The engine screens' coaching-tips toolbar button gets a spoken name and hint.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> coachingTipsItem(OBObject* self, OBSel sel, OBObject* target, OBSel action) {
    // The original makes the button first; the name and hint are then set on that same object,
    // which goes back to the caller. A null item is passed on as null.
    Ref<OBObject> item = RVAccessibilitySuper<Ref<OBObject>>(category, self, sel, target, action);
    if (item) {
        obSend<void>(item.get(), obSel("setAccessibilityLabel:"), RVAccessibilityLocalizedString("coaching.tips.button.label"));
        obSend<void>(item.get(), obSel("setAccessibilityHint:"), RVAccessibilityLocalizedString("coaching.tips.button.help"));
    }
    return item;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAViewControllerAccessibility);

void obRegisterRVAViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAViewControllerAccessibility", "RVAViewController");
    d.method("toolbarButtonItemForCoachingTipsWithTarget:action:", &coachingTipsItem);
    // coachingTipsItem hands this class to its super call, so it must be set before that method
    // runs.
    category = d.categoryClass();
}
