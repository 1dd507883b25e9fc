#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"

Ref<OBObject> rvaxKitValueAsCategory(const OBObject* object, std::string_view key, std::string_view categoryName) {
    Ref<OBObject> value = rvaxValueForKey(object, key).object();
    if (!value) return nullptr;
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed(categoryName), value.get(), true, &shouldAbort);
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

void rvaxKitSetLocalizedLabel(OBObject* object, const std::string& key) {
    static const OBSel setLabel = obSel("setAccessibilityLabel:");
    if (object) obSend<void>(object, setLabel, RVAccessibilityLocalizedString(key));
}

UXView* rvaxKitViewOf(OBObject* controller) {
    return controller ? dynamic_cast<UXView*>(rvaxValueForKey(controller, "view").object().get()) : nullptr;
}
