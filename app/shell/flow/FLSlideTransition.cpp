/*
 * Places the new view in the container, works out where each view starts and ends from the
 * direction, and animates both frames together. The old view's frame, or the container's bounds
 * when there is none, is the resting place for the new content. Touches go off just before the
 * animation and come back in its completion, which also removes the old view and tells the
 * context.
 */
#include "app/shell/flow/FLSlideTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(FLSlideTransition);

Ref<FLSlideTransition> FLSlideTransition::transitionWithDirection(uint64_t direction) {
    Ref<FLSlideTransition> t = make<FLSlideTransition>();
    t->initWithDirection(direction);
    return t;
}

void FLSlideTransition::animateTransition(UXViewControllerContextTransitioning* context) {
    Ref<UXView> from(context->viewForKey(UXTransitionContextFromViewKey));
    Ref<UXView> to(context->viewForKey(UXTransitionContextToViewKey));
    Ref<UXView> container(context->containerView());
    const double duration = transitionDuration(context);
    if (!container || !to) {
        context->completeTransition(true);
        return;
    }
    // Only direction 2 puts the new view beneath, since there the old one moves away and uncovers
    // it.
    if (from && _direction == 2) container->insertSubview_belowSubview(to.get(), from.get());
    else if (from) container->insertSubview_aboveSubview(to.get(), from.get());
    else container->addSubview(to.get());

    const GFRect f = from ? from->frame() : container->bounds();
    const GFFloat w = f.size.width, h = f.size.height;
    GFRect toStart = f, fromEnd = f;
    // With an old frame at 0, 20 sized 320 by 460, direction 0 starts the new view at x -320 and
    // ends the old one at x 320; direction 1 swaps the signs. Direction 2 leaves the new view in
    // place and ends the old one at y 480. Any other value keeps both at the old frame.
    switch (_direction) {
    case 0: toStart.origin.x = -w, fromEnd.origin.x = w; break;
    case 1: toStart.origin.x = w, fromEnd.origin.x = -w; break;
    case 2: fromEnd.origin.y = f.origin.y + h; break;
    default: break;
    }
    if (from) from->setFrame(f);
    to->setFrame(toStart);
    // It comes after the early return above, so each begin has its end in the completion.
    beginIgnoringInteractionEvents();
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));  // until it completes
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, 0, 0,
        [from, to, f, fromEnd] {
            if (from) from->setFrame(fromEnd);
            to->setFrame(f);
        },
        [from, context, keep](bool) {
            if (from) from->removeFromSuperview();
            // The old view is gone and touches work again before the context is told, so code that
            // runs on completion finds the swap finished.
            endIgnoringInteractionEvents();
            context->completeTransition(true);
        });
}

// Raises instead of returning, naming initWithDirection: as the initializer to use.
void FLSlideTransition::impl_plainInit(OBObject* self) { obRaiseUseDesignatedInitializer(self, "initWithDirection:"); }

void FLSlideTransition::obRegister(OBRegistry& r) {
    r.def<FLSlideTransition, OBObject>("FLSlideTransition")
        .adopts("UXViewControllerAnimatedTransitioning")
        .ivar("direction", &FLSlideTransition::_direction)
        .method<void(OBObject*)>("init", &FLSlideTransition::impl_plainInit)
        .exposed("initWithDirection:", &FLSlideTransition::initWithDirection)
        .exposed("transitionDuration:", &FLSlideTransition::transitionDuration)
        .exposed("animateTransition:", &FLSlideTransition::animateTransition);
}
