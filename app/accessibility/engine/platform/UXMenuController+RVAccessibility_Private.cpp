/*
 * Keeps three pieces of state on an edit menu without adding fields to it: two flags and the items
 * last set while changes were held back. The typed functions read and write associated values
 * under fixed keys, and registration adds underscore-prefixed selectors that forward to the same
 * functions. C++ callers and message senders therefore see the same state.
 */
#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility_Private.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/ui/UXMenuController.h"

namespace {

// The address of each is the key, so the equal values do not matter; they must stay separate
// objects or the states would run together.
const char kPreventMakingVisible = 0, kPreventMutatingItems = 0, kLastItems = 0;

// An unchecked cast, which relies on the methods below being added to the menu's class, so that
// the receiver is a menu.
const UXMenuController* menuOf(OBObject* self) { return static_cast<UXMenuController*>(self); }

}  // namespace

bool rvaxMenuShouldPreventMakingVisible(const UXMenuController* menu) {
    return __RVAccessibilityGetAssociatedBool(menu, &kPreventMakingVisible);
}
// Takes a const menu because the flag is stored beside the object and not in it; the same holds
// for the other setters.
void rvaxMenuSetShouldPreventMakingVisible(const UXMenuController* menu, bool prevent) {
    __RVAccessibilitySetAssociatedBool(menu, &kPreventMakingVisible, prevent);
}
bool rvaxMenuShouldPreventMutatingItems(const UXMenuController* menu) {
    return __RVAccessibilityGetAssociatedBool(menu, &kPreventMutatingItems);
}
void rvaxMenuSetShouldPreventMutatingItems(const UXMenuController* menu, bool prevent) {
    __RVAccessibilitySetAssociatedBool(menu, &kPreventMutatingItems, prevent);
}
// The mutating run reads this after its block ends and then resets it, so a value found here
// belongs to a run still under way or was set directly.
OBValue rvaxMenuLastUpdatedItemsWhilePreventingMutation(const UXMenuController* menu) {
    return __RVAccessibilityGetAssociatedValue(menu, &kLastItems);
}
// An empty OBValue stands for "none" and is what the mutating run passes to forget the items.
void rvaxMenuSetLastUpdatedItemsWhilePreventingMutation(const UXMenuController* menu, const OBValue& items) {
    __RVAccessibilitySetAssociatedCopiedObject(menu, &kLastItems, items);
}

OB_REGISTERS_FN(obRegisterUXMenuControllerRVAccessibility_Private);

void obRegisterUXMenuControllerRVAccessibility_Private(OBRegistry&) {
    OBClass* menu = obClassOf<UXMenuController>();
    // Adds to the class itself, which is why these selectors answer with no category installed.
    auto add = [menu](const char* selector, const OBImp* imp) { menu->addMethod(obSel(selector), imp); };
    add("_rvaxShouldPreventMakingVisible",
        obImpFromFunction(+[](OBObject* self, OBSel) { return rvaxMenuShouldPreventMakingVisible(menuOf(self)); }));
    add("_rvaxSetShouldPreventMakingVisible:", obImpFromFunction(+[](OBObject* self, OBSel, bool prevent) {
            rvaxMenuSetShouldPreventMakingVisible(menuOf(self), prevent);
        }));
    add("_rvaxShouldPreventMutatingItems",
        obImpFromFunction(+[](OBObject* self, OBSel) { return rvaxMenuShouldPreventMutatingItems(menuOf(self)); }));
    add("_rvaxSetShouldPreventMutatingItems:", obImpFromFunction(+[](OBObject* self, OBSel, bool prevent) {
            rvaxMenuSetShouldPreventMutatingItems(menuOf(self), prevent);
        }));
    add("_rvaxLastUpdatedMenuItemsWhilePreventingActualItemsMutation", obImpFromFunction(+[](OBObject* self, OBSel) {
            return rvaxMenuLastUpdatedItemsWhilePreventingMutation(menuOf(self));
        }));
    // The message carries the items by value, and the function it forwards to takes them by
    // reference and stores them.
    add("_rvaxSetLastUpdatedMenuItemsWhilePreventingActualItemsMutation:", obImpFromFunction(+[](OBObject* self, OBSel, OBValue items) {
            rvaxMenuSetLastUpdatedItemsWhilePreventingMutation(menuOf(self), items);
        }));
}
