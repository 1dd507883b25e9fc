// The kit's view controller: a quarter second after a child transition the screen is read again.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/controllers/VXViewControllerTransition.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Lets the override reach the kit's own transition, which does the actual work.
OBClass* category = nullptr;
// The transition's views are in place by then.
constexpr double kTransitionSettleDelay = 0.25;

Ref<VXViewControllerTransition> transition(OBObject* self, OBSel sel, UXViewController* from, UXViewController* to,
                                           VXViewControllerTransition* transition, bool reverse) {
    // The kit's transition runs first with its arguments unchanged, and its result is handed back
    // untouched; the override only adds the later announcement.
    Ref<VXViewControllerTransition> result =
        VXAccessibilitySuper<Ref<VXViewControllerTransition>>(category, self, sel, from, to, transition, reverse);
    // A strong reference, captured by the block though not used in it, that keeps the controller
    // alive until the block has run.
    Ref<OBObject> held(self);
    // Every transition schedules its own announcement and none is cancelled, so two transitions
    // 0.1 seconds apart lead to two posts, also 0.1 seconds apart.
    VXAccessibilityPerformBlockOnMainThreadAfterDelay([held] { vxaxPost(UXAccessibilityScreenChangedNotification); },
                                                      kTransitionSettleDelay);
    return result;
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXViewControllerAccessibility);

void obRegisterVXViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXViewControllerAccessibility", "VXViewController");
    d.method("_transitionFromViewController:toViewController:transition:reverse:", &transition);
    category = d.categoryClass();
}
