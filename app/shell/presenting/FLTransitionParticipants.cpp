/*
 * Holds what an animator needs from a running transition and ends that transition at most once per
 * load. Ending or releasing drops only the context; the controllers and the container stay
 * referenced until the next load or the struct's destruction.
 */
#include "app/shell/presenting/FLTransitionParticipants.h"

#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <utility>

void FLTransitionParticipants::load(UXViewControllerContextTransitioning* transition) {
    context = transition;
    contextObject = Ref<OBObject>(dynamic_cast<OBObject*>(transition));
    if (!transition) return;
    from = transition->viewControllerForKey(UXTransitionContextFromViewControllerKey);
    to = transition->viewControllerForKey(UXTransitionContextToViewControllerKey);
    containerView = transition->containerView();
    interactive = transition->isInteractive();
}

void FLTransitionParticipants::complete() {
    // Both members are emptied before the call, so a nested complete() finds null and does
    // nothing, while the local reference keeps the context alive until the call returns.
    UXViewControllerContextTransitioning* transition = std::exchange(context, nullptr);
    Ref<OBObject> keep = std::move(contextObject);
    if (transition) transition->completeTransition(!transition->transitionWasCancelled());
}

void FLTransitionParticipants::release() {
    context = nullptr;
    contextObject = nullptr;
}
