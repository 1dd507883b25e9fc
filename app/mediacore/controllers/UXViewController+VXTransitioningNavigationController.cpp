/*
 * Finds the closest transitioning navigation controller among a controller's ancestors, for C++
 * callers and by runtime message.
 */
#include "app/mediacore/controllers/UXViewController+VXTransitioningNavigationController.h"

#include "app/mediacore/controllers/VXTransitioningNavigationController.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(vxRegisterTransitioningNavigationLookup);

VXTransitioningNavigationController* transitioningNavigationController(const UXViewController* controller) {
    // The search starts at the parent, so a navigation controller asked about itself gets the next
    // one further up. A null controller gives null.
    for (UXViewController* parent = controller ? controller->parentViewController() : nullptr; parent;
         parent = parent->parentViewController())
        if (auto* navigation = dynamic_cast<VXTransitioningNavigationController*>(parent)) return navigation;
    return nullptr;
}

void vxRegisterTransitioningNavigationLookup(OBRegistry& r) {
    r.extend<UXViewController>().method<VXTransitioningNavigationController*(OBObject*)>(
        "transitioningNavigationController",
        [](OBObject* self) { return transitioningNavigationController(static_cast<UXViewController*>(self)); });
}
