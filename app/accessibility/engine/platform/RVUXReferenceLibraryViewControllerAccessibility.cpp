// While the screen reader runs, the dictionary's define item shows for any
// selected term: the check answers yes without the dictionary while the text
// categories fill the edit menu (the process-wide flag, on the main thread only).
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/dispatch/OBThread.h"

#include <string>

namespace {

OBClass* category = nullptr;

bool hasDefinition(OBObject* self, OBSel sel, std::string term) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (controller && controller->needsAccessibilityElements() && OBThread::isMainThread() &&
        RVAccessibilityDictionaryDefinitionFlag())
        return true;
    return RVAccessibilityClassSuper<bool>(category, self, sel, std::move(term));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXReferenceLibraryViewControllerAccessibility);

void obRegisterRVUXReferenceLibraryViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXReferenceLibraryViewControllerAccessibility", "UXReferenceLibraryViewController");
    d.classMethod("dictionaryHasDefinitionForTerm:", &hasDefinition);
    category = d.categoryClass();
}
