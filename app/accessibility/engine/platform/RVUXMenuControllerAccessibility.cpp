// While the screen reader runs, the edit menu does not appear while the engine
// prepares its own, and items set while mutation is prevented are kept aside
// for the caller instead of reaching the menu.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility_Private.h"
#include "platform/ui/UXMenuController.h"

namespace {

OBClass* category = nullptr;

const UXMenuController* menuOf(OBObject* self) { return static_cast<UXMenuController*>(self); }

// Needs both a running need for accessibility elements and the menu's prevention flag; without the
// first, the flag is not even read.
bool shouldActuallyPreventMakingVisible(OBObject* self, OBSel) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (!controller || !controller->needsAccessibilityElements()) return false;
    bool prevent = false;
    // A true result from the safe block means the read did not complete normally, so the abort
    // comes before prevent is used.
    if (__RVAccessibilityPerformSafeBlock([&] { prevent = rvaxMenuShouldPreventMakingVisible(menuOf(self)); }))
        RVAccessibilityAbort();
    return prevent;
}

// The mutation flag alone decides the path. When it is set, the platform's setter is not called
// and the menu keeps the items it had.
void setMenuItems(OBObject* self, OBSel sel, std::vector<Ref<UXMenuItem>> items) {
    if (rvaxMenuShouldPreventMutatingItems(menuOf(self))) {
        OBArray kept;
        kept.reserve(items.size());
        // Moves the items across in their order, boxed as values, so the caller can get the same
        // objects back.
        for (Ref<UXMenuItem>& item : items) kept.emplace_back(std::move(item));
        rvaxMenuSetLastUpdatedItemsWhilePreventingMutation(menuOf(self), OBValue(std::move(kept)));
        return;
    }
    RVAccessibilitySuper(category, self, sel, std::move(items));
}

// A request to hide is never held back: visible is tested first, so an open menu can still be
// closed while showing is prevented.
bool keptHidden(OBObject* self, bool visible) { return visible && shouldActuallyPreventMakingVisible(self, {}); }

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXMenuControllerAccessibility);

void obRegisterRVUXMenuControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXMenuControllerAccessibility", "UXMenuController");
    d.method("_rvaxShouldActuallyPreventMakingVisible", &shouldActuallyPreventMakingVisible)
        .method("setMenuItems:", &setMenuItems)
        .method("setMenuVisible:", +[](OBObject* self, OBSel sel, bool visible) {
            if (!keptHidden(self, visible)) RVAccessibilitySuper(category, self, sel, visible);
        })
        .method("setMenuVisible:animated:", +[](OBObject* self, OBSel sel, bool visible, bool animated) {
            if (!keptHidden(self, visible)) RVAccessibilitySuper(category, self, sel, visible, animated);
        });
    // Filled in before any setter runs through the category; the lambdas above read it at call
    // time.
    category = d.categoryClass();
}
