/*
 * Runs one direction of the sheet's animation, fixed when the object is made: in, for the view
 * being shown, or out, for the view being left. The view is put in its start state, a spring
 * animation takes it to its end state, and the completion tells the context that the transition is
 * over. Without that last call the transition would never finish.
 */
#include "FLBuyConfirmationTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(FLBuyConfirmationTransition);

Ref<FLBuyConfirmationTransition> FLBuyConfirmationTransition::initForPresenting(bool presenting) {
    Ref<FLBuyConfirmationTransition> transition = adopt(new FLBuyConfirmationTransition());
    transition->_presenting = presenting;
    return transition;
}

void FLBuyConfirmationTransition::animateTransition(UXViewControllerContextTransitioning* context) {
    if (!context) return;
    UXView* to = context->viewForKey(UXTransitionContextToViewKey);
    // Only the sheet goes into the transition's container: the view under it stays where it is, or it would
    // leave the window with the container once the sheet is gone.
    if (_presenting && to && context->containerView()) context->containerView()->addSubview(to);
    Ref<UXView> moving(_presenting ? to : context->viewForKey(UXTransitionContextFromViewKey));
    const bool presenting = _presenting;
    if (moving) {
        // Start values go in before the animation block. On the way in a sheet 300 points wide
        // starts clear and 360 wide.
        moving->setAlpha(presenting ? 0 : 1);
        moving->setTransform(presenting ? GFAffineTransformMakeScale(kPresentingScale, kPresentingScale) : GFAffineTransformIdentity);
    }
    UXView::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
        kDuration, 0, kDamping, 0, UXViewAnimationOptionBeginFromCurrentState,
        [moving, presenting] {
            // With no view to move there is nothing to animate, but the completion is still passed
            // on so that the transition can end.
            if (!moving) return;
            moving->setAlpha(presenting ? 1 : 0);
            // On the way out the transform is the identity already, so only the alpha changes and
            // the sheet fades without a zoom.
            moving->setTransform(GFAffineTransformIdentity);
        },
        // The context is held until the transition is told it has ended.
        [context, keep = Ref<OBObject>(dynamic_cast<OBObject*>(context))](bool) { context->completeTransition(true); });
}

void FLBuyConfirmationTransition::obRegister(OBRegistry& r) {
    r.def<FLBuyConfirmationTransition, OBObject>("FLBuyConfirmationTransition")
        .adopts("UXViewControllerAnimatedTransitioning")
        .ivar("presenting", &FLBuyConfirmationTransition::_presenting)
        .exposed("transitionDuration:", &FLBuyConfirmationTransition::transitionDuration)
        .exposed("animateTransition:", &FLBuyConfirmationTransition::animateTransition);
}
