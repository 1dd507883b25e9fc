/*
 * Sends one view controller's view off downwards while the other's is uncovered beneath it, and
 * registers the class with the object runtime under its string names. Views, container and final
 * frame are read from the context up front, and the animation block works on captured copies. The
 * context is told of completion with true whatever the animation's own flag says.
 */
#include "HXSplitViewTransitionAnimator.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

OB_REGISTERS(HXSplitViewTransitionAnimator);

void HXSplitViewTransitionAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    if (!context) return;
    const double duration = transitionDuration(context);
    Ref<UXViewController> from(context->viewControllerForKey(UXTransitionContextFromViewControllerKey));
    Ref<UXViewController> to(context->viewControllerForKey(UXTransitionContextToViewControllerKey));
    Ref<UXView> fromView(from ? from->view() : nullptr), toView(to ? to->view() : nullptr);
    UXView* container = context->containerView();
    if (fromView) {
        // The frame is read before the transform is cleared, since it depends on the transform.
        // Setting it back keeps the view where it was seen, now by its bounds alone.
        const GFRect had = fromView->frame();
        fromView->setTransform(GFAffineTransformIdentity);
        fromView->setFrame(had);
    }
    if (container) {
        if (toView) container->addSubview(toView.get());
        // Added last, so it lies above the view being uncovered.
        if (fromView) container->addSubview(fromView.get());
    }
    const GFRect finalFrame = to ? context->finalFrameForViewController(to.get()) : GFRectZero;
    // The context lives until it completes: the block holds the object behind it.
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));
    UXView::animateWithDuration_delay_options_animations_completion(
        duration, 0, 0,
        [fromView, toView, finalFrame] {
            if (fromView) fromView->setFrame(GFRectOffset(fromView->frame(), 0, fromView->frame().size.height));
            // An empty final frame leaves the incoming view where it is.
            if (toView && !GFRectIsEmpty(finalFrame)) toView->setFrame(finalFrame);
        },
        [context, keep](bool) { context->completeTransition(true); });
}

void HXSplitViewTransitionAnimator::obRegister(OBRegistry& r) {
    using C = HXSplitViewTransitionAnimator;
    // The constructor is private, so both the factory and the class method go through animator().
    r.def<C, OBObject>("HXSplitViewTransitionAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .factory([] { return Ref<OBObject>(C::animator()); })
        .classMethod("animator", +[]() { return Ref<OBObject>(C::animator()); })
        .exposed("transitionDuration:", &C::transitionDuration)
        .exposed("animateTransition:", &C::animateTransition)
        .exposed("animationEnded:", &C::animationEnded);
}
