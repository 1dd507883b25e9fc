#pragma once
// What an animator and an interaction controller are handed for one transition:
// the container view, the controllers and views by key, their frames, and the
// calls that report progress and the end.

#include "platform/draw/GFGeometry.h"

#include <string>

class UXView;
class UXViewController;

class UXViewControllerContextTransitioning {
public:
    virtual ~UXViewControllerContextTransitioning() = default;
    virtual UXView* containerView() = 0;
    virtual bool isAnimated() = 0;
    virtual bool isInteractive() = 0;
    virtual bool transitionWasCancelled() = 0;
    virtual int64_t presentationStyle() = 0;
    // Progress from 0 to 1; outside it is clamped, a NaN is ignored.
    virtual void updateInteractiveTransition(double percentComplete) = 0;
    virtual void finishInteractiveTransition() = 0;
    virtual void cancelInteractiveTransition() = 0;
    // The animator's last call: YES when the change took place.
    virtual void completeTransition(bool didComplete) = 0;
    virtual UXViewController* viewControllerForKey(const std::string& key) = 0;
    virtual UXView* viewForKey(const std::string& key) = 0;
    // The zero rect when the frame is not known.
    virtual GFRect initialFrameForViewController(UXViewController* controller) = 0;
    virtual GFRect finalFrameForViewController(UXViewController* controller) = 0;
};
