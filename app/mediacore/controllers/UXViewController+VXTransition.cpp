/*
 * Spreads the two transition messages down a controller tree. The registered default calls the
 * free function, which messages each child, whose own default does the same one level further
 * down. A screen whose override leaves out this default ends the spread at itself.
 */
#include "app/mediacore/controllers/UXViewController+VXTransition.h"

#include "app/mediacore/controllers/VXTransition.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

#include <vector>

OB_REGISTERS_FN(vxRegisterViewControllerTransition);

namespace {
// The same message to each child, through the runtime so a screen's own version runs.
void passToChildren(UXViewController* controller, OBSel selector, VXTransition* transition) {
    if (!controller) return;
    // The loop walks a copy of the child list, so a child may add or remove controllers while it
    // handles the message. The copied references also keep each child alive until its turn is
    // over.
    for (const Ref<UXViewController>& child : std::vector<Ref<UXViewController>>(controller->childViewControllers()))
        obSend<void>(child.get(), selector, transition);
}
}  // namespace

void prepareForTransition(UXViewController* controller, VXTransition* transition) {
    passToChildren(controller, OB_SEL("prepareForTransition:"), transition);
}

void cleanupAfterTransition(UXViewController* controller, VXTransition* transition) {
    passToChildren(controller, OB_SEL("cleanupAfterTransition:"), transition);
}

void vxRegisterViewControllerTransition(OBRegistry& r) {
    r.extend<UXViewController>()
        .method<void(OBObject*, VXTransition*)>("prepareForTransition:",
                                               [](OBObject* self, VXTransition* transition) {
                                                   prepareForTransition(static_cast<UXViewController*>(self), transition);
                                               })
        .method<void(OBObject*, VXTransition*)>("cleanupAfterTransition:", [](OBObject* self, VXTransition* transition) {
            cleanupAfterTransition(static_cast<UXViewController*>(self), transition);
        });
}
