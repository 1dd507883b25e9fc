// A callout's buttons speak their images' names, not their titles, from the
// start; the callout's own switch is ignored while the screen reader runs. The
// root object answers the switch with nothing, so any object takes it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> init(OBObject* self, OBSel sel) {
    Ref<OBObject> made = RVAccessibilitySuperOr<Ref<OBObject>>(Ref<OBObject>(self), category, self, sel);
    // The callout's own switch: the category's ignores the call while the screen reader runs.
    static const OBSel exclude = obSel("setExcludeTitlesFromButtons:");
    if (made && RVAccessibilitySuperResponds(category, exclude)) RVAccessibilitySuper<void>(category, made.get(), exclude, true);
    return made;
}

void setExcludeTitles(OBObject* self, OBSel sel, bool exclude) {
    if (UXAccessibilityStatus::isScreenReaderRunning()) return;
    RVAccessibilitySuper<void>(category, self, sel, exclude);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVACalloutViewAccessibility);

void obRegisterRVACalloutViewAccessibility(OBRegistry&) {
    obClassOf<OBObject>()->addMethod(obSel("setExcludeTitlesFromButtons:"), obImpFromFunction(+[](OBObject*, OBSel, bool) {}));
    RVAccessibilitySafeCategoryDefinition d("RVACalloutViewAccessibility", "RVACalloutView");
    d.method("init", &init).method("setExcludeTitlesFromButtons:", &setExcludeTitles);
    category = d.categoryClass();
}
