/*
 * Replaces the old view with the new one in a single pass, with no animation, and reports
 * completion later from the main queue. When the frames differ, the new controller first goes
 * through a size change driven by a coordinator whose alongside blocks are run by hand, so its
 * layout code runs as it would in an animated change.
 */
#include "app/shell/flow/FLHardCutTransition.h"

#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(FLHardCutTransition);

void FLHardCutTransition::animateTransition(UXViewControllerContextTransitioning* context) {
    Ref<UXView> from(context->viewForKey(UXTransitionContextFromViewKey));
    Ref<UXView> to(context->viewForKey(UXTransitionContextToViewKey));
    Ref<UXView> container(context->containerView());
    if (container && to) {
        // The whole rectangle is compared, so a different origin alone also takes this path. With
        // an old frame of 320 by 480 and a new one of 320 by 568, the controller hears 320 by 480
        // before its view is resized.
        if (from && !GFRectEqualToRect(to->frame(), from->frame())) {
            Ref<VXViewControllerNullAnimationTransitionCoordinator> coordinator =
                VXViewControllerNullAnimationTransitionCoordinator::make();
            coordinator->setContainerView(container.get());
            if (UXViewController* controller = context->viewControllerForKey(UXTransitionContextToViewControllerKey))
                controller->viewWillTransitionToSize_withTransitionCoordinator(from->frame().size, coordinator.get());
            to->setFrame(from->frame());
            // Alongside blocks run after the frame is set, so they see the final size; their
            // completions follow.
            coordinator->_runAlongsideAnimations();
            coordinator->_runAlongsideCompletionsAfterCommit();
        }
        // Going in directly beneath the old view, which is then removed, gives the new one the
        // same place among its siblings.
        if (from && from->superview() == container.get()) container->insertSubview_belowSubview(to.get(), from.get());
        else container->addSubview(to.get());
        if (from) from->removeFromSuperview();
    }
    // The context lives until it completes: the block holds the object behind it.
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));
    // This also runs when nothing could be swapped. Queuing it means animateTransition has
    // returned before the context hears of completion.
    obDispatchAsync(obDispatchGetMainQueue(), [keep, context] { context->completeTransition(true); });
}

void FLHardCutTransition::obRegister(OBRegistry& r) {
    r.def<FLHardCutTransition, OBObject>("FLHardCutTransition")
        .adopts("UXViewControllerAnimatedTransitioning")
        .exposed("transitionDuration:", &FLHardCutTransition::transitionDuration)
        .exposed("animateTransition:", &FLHardCutTransition::animateTransition);
}
