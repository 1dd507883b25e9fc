#pragma once
// What a controller hears about a transition in flight: the context its blocks
// are given, and the coordinator it registers alongside animations and
// completions with. Adopted by the toolkit's UXTransitionCoordinator and by
// callers' own coordinators.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFAffineTransform.h"

#include <functional>
#include <string>

class UXView;
class UXViewController;

// The presentation style "none", which a transition outside any presentation reports.
inline constexpr int64_t UXModalPresentationNone = -1;

class UXViewControllerTransitionCoordinatorContext {
public:
    virtual ~UXViewControllerTransitionCoordinatorContext() = default;
    virtual bool isAnimated() = 0;
    virtual bool isInterruptible() = 0;
    virtual int64_t presentationStyle() = 0;
    virtual bool initiallyInteractive() = 0;
    virtual bool isInteractive() = 0;
    virtual bool isCancelled() = 0;
    virtual double transitionDuration() = 0;
    virtual double percentComplete() = 0;
    virtual double completionVelocity() = 0;
    virtual int64_t completionCurve() = 0;
    // Keys: UXTransitionContextFromViewControllerKey and its kin.
    virtual UXViewController* viewControllerForKey(const std::string& key) = 0;
    virtual UXView* viewForKey(const std::string& key) = 0;
    virtual UXView* containerView() = 0;
    virtual bool isRotating() = 0;
    virtual GFAffineTransform targetTransform() = 0;
};

using UXTransitionCoordinatorBlock = std::function<void(UXViewControllerTransitionCoordinatorContext*)>;

class UXViewControllerTransitionCoordinator : public UXViewControllerTransitionCoordinatorContext {
public:
    // Null blocks are allowed. NO when an animation comes once the animations have run.
    virtual bool animateAlongsideTransition_completion(UXTransitionCoordinatorBlock animation,
                                                       UXTransitionCoordinatorBlock completion) = 0;
    virtual bool animateAlongsideTransitionInView_animation_completion(UXView* view, UXTransitionCoordinatorBlock animation,
                                                                       UXTransitionCoordinatorBlock completion) = 0;
    // Told when an interactive transition stops being driven by the finger.
    virtual void notifyWhenInteractionChangesUsingBlock(UXTransitionCoordinatorBlock block) = 0;
    virtual void notifyWhenInteractionEndsUsingBlock(UXTransitionCoordinatorBlock block) = 0;
};

inline const std::string UXTransitionContextFromViewControllerKey = "UXTransitionContextFromViewControllerKey";
inline const std::string UXTransitionContextToViewControllerKey = "UXTransitionContextToViewControllerKey";
inline const std::string UXTransitionContextFromViewKey = "UXTransitionContextFromViewKey";
inline const std::string UXTransitionContextToViewKey = "UXTransitionContextToViewKey";
