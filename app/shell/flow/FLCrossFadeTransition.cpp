/*
 * Swaps two views without moving them and covers the change with one fade on the container's
 * layer. animateTransition opens an outer transaction for the fade, makes the swap in an inner one
 * with actions off, and leaves the cleanup to the outer one's completion block. The context hears
 * completion either at once, when there is nothing to fade, or from that block.
 */
#include "app/shell/flow/FLCrossFadeTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(FLCrossFadeTransition);

Ref<FLCrossFadeTransition> FLCrossFadeTransition::transitionWithDuration(double duration) {
    Ref<FLCrossFadeTransition> t = make<FLCrossFadeTransition>();
    t->_duration = duration;
    return t;
}

void FLCrossFadeTransition::animateTransition(UXViewControllerContextTransitioning* context) {
    Ref<UXView> container(context->containerView());
    Ref<UXView> from(context->viewForKey(UXTransitionContextFromViewKey));
    Ref<UXView> to(context->viewForKey(UXTransitionContextToViewKey));
    // A missing old view is fine, but without a container or a new view the context is told at
    // once. This return comes before touches are turned off, so begin and end stay paired.
    if (!container || !to) {
        context->completeTransition(true);
        return;
    }
    beginIgnoringInteractionEvents();
    container->addSubview(to.get());
    if (from) to->setFrame(from->frame());

    UXTransaction::begin();
    Ref<UXLayerTransition> fade = UXLayerTransition::animation();
    fade->setType(std::string(UXTransitionFade));
    // The same stored duration is reported to the context and given to the fade, so the two agree.
    fade->setDuration(transitionDuration(context));
    container->layer()->addAnimation_forKey(fade.get(), "fade");
    // Turning actions off inside a nested transaction limits it to the swap; the outer transaction
    // with the fade keeps its own setting.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    if (from) from->setHidden(true);
    to->setHidden(false);
    to->setAlpha(1);
    UXTransaction::commit();
    // The context lives until it completes: the block holds the object behind it.
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));
    UXTransaction::setCompletionBlock([from, context, keep] {
        endIgnoringInteractionEvents();
        if (from) {
            // Removal comes first, so unhiding cannot flash the old view; it is unhidden because
            // its controller may show it again later.
            from->removeFromSuperview();
            from->setHidden(false);
        }
        context->completeTransition(true);
    });
    UXTransaction::commit();
}

void FLCrossFadeTransition::obRegister(OBRegistry& r) {
    r.def<FLCrossFadeTransition, OBObject>("FLCrossFadeTransition")
        .adopts("UXViewControllerAnimatedTransitioning")
        .ivar("duration", &FLCrossFadeTransition::_duration)
        .exposed("transitionDuration:", &FLCrossFadeTransition::transitionDuration)
        .exposed("animateTransition:", &FLCrossFadeTransition::animateTransition);
}
