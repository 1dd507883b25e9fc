#pragma once
// An animator: it moves the views of a transition inside the context's container
// and calls completeTransition: when done. "animationEnded:" is optional.

class UXViewControllerContextTransitioning;

class UXViewControllerAnimatedTransitioning {
public:
    virtual ~UXViewControllerAnimatedTransitioning() = default;
    // "transitionDuration:"
    virtual double transitionDuration(UXViewControllerContextTransitioning* context) = 0;
    // "animateTransition:"
    virtual void animateTransition(UXViewControllerContextTransitioning* context) = 0;
    // "animationEnded:"
    virtual void animationEnded(bool) {}
};
