/*
 * Runs a caller's block while one of two flags on the edit menu is set, and clears the flag when
 * the block ends. Both public functions share one helper that handles nesting and exceptions; the
 * flags and the recorded items live in the private companion as associated values. The same two
 * operations are added to the menu class as selectors that forward to the functions.
 */
#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility.h"

#include "app/accessibility/engine/platform/UXMenuController+RVAccessibility_Private.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMenuController.h"

namespace {

// Sets the flag for the block's run unless an outer run holds it already.
void runFlagged(UXMenuController* menu, const std::function<void()>& block, bool (*isSet)(const UXMenuController*),
                void (*set)(const UXMenuController*, bool)) {
    // An outer run owns the flag, so the inner one leaves it alone: clearing it here would lift
    // the protection while the outer block is still running.
    if (isSet(menu)) {
        if (block) block();
        return;
    }
    // Keeps the menu alive if the block drops the last other reference. It is declared before the
    // guard and so destroyed after it, which leaves the guard a valid menu to clear.
    Ref<UXMenuController> keep(menu);
    set(menu, true);
    struct Clear {
        UXMenuController* menu;
        void (*set)(const UXMenuController*, bool);
        ~Clear() { set(menu, false); }
    } clear{menu, set};  // also when the block throws
    // Calling an empty std::function throws, so an empty block is skipped and the flag simply goes
    // on and off.
    if (block) block();
}

}  // namespace

void rvaxMenuPerformBlockPreventingMakingVisible(UXMenuController* menu, const std::function<void()>& block) {
    if (!menu) return;
    runFlagged(menu, block, &rvaxMenuShouldPreventMakingVisible, &rvaxMenuSetShouldPreventMakingVisible);
}

OBValue rvaxMenuPerformBlockPreventingMutatingMenuItems(UXMenuController* menu, const std::function<void()>& block) {
    // With no menu the block is not run at all, and the answer is nil.
    if (!menu) return {};
    runFlagged(menu, block, &rvaxMenuShouldPreventMutatingItems, &rvaxMenuSetShouldPreventMutatingItems);
    // Fetched after the block has ended, then emptied, so that a later run in which nothing is set
    // answers nil and not these items again.
    OBValue items = rvaxMenuLastUpdatedItemsWhilePreventingMutation(menu);
    rvaxMenuSetLastUpdatedItemsWhilePreventingMutation(menu, OBValue());
    return items;
}

OB_REGISTERS_FN(obRegisterUXMenuControllerRVAccessibility);

void obRegisterUXMenuControllerRVAccessibility(OBRegistry&) {
    OBClass* menu = obClassOf<UXMenuController>();
    menu->addMethod(obSel("rvaxPerformBlockPreventingMakingVisible:"),
                    obImpFromFunction(+[](OBObject* self, OBSel, std::function<void()> block) {
                        rvaxMenuPerformBlockPreventingMakingVisible(static_cast<UXMenuController*>(self), block);
                    }));
    menu->addMethod(obSel("rvaxPerformBlockPreventingMutatingMenuItems:"),
                    obImpFromFunction(+[](OBObject* self, OBSel, std::function<void()> block) {
                        return rvaxMenuPerformBlockPreventingMutatingMenuItems(static_cast<UXMenuController*>(self), block);
                    }));
}
