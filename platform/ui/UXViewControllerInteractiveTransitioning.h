#pragma once
// An interaction controller drives a transition's progress itself (a finger's
// pan) and finishes or cancels it.

class UXViewControllerContextTransitioning;

class UXViewControllerInteractiveTransitioning {
public:
    virtual ~UXViewControllerInteractiveTransitioning() = default;
    // "startInteractiveTransition:"
    virtual void startInteractiveTransition(UXViewControllerContextTransitioning* context) = 0;
};
