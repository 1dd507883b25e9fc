#pragma once
// A transition coordinator for a size change made without a toolkit
// transition: the caller hands it to the child's size-change call, applies the
// new frame, then runs what the child registered, at once and unanimated.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <vector>

class VXViewControllerNullAnimationTransitionCoordinator : public OBObject,
                                                           public UXViewControllerTransitionCoordinator {
public:
    static Ref<VXViewControllerNullAnimationTransitionCoordinator> make() {
        return adopt(new VXViewControllerNullAnimationTransitionCoordinator());
    }

    // Not retained: the caller keeps the view while the change runs.
    UXView* containerView() override { return _containerView; }
    void setContainerView(UXView* view) { _containerView = view; }

    bool isAnimated() override { return false; }
    bool isInterruptible() override { return false; }
    int64_t presentationStyle() override { return UXModalPresentationNone; }
    bool initiallyInteractive() override { return true; }
    bool isInteractive() override { return false; }
    bool isCancelled() override { return false; }
    double transitionDuration() override { return 0; }
    double percentComplete() override { return 0; }
    double completionVelocity() override { return 1; }
    int64_t completionCurve() override { return 0; }
    UXViewController* viewControllerForKey(const std::string&) override { return nullptr; }
    UXView* viewForKey(const std::string&) override { return nullptr; }
    bool isRotating() override { return false; }
    GFAffineTransform targetTransform() override { return GFAffineTransformIdentity; }

    // NO for an animation registered once the animations have run; its completion is kept all the same.
    bool animateAlongsideTransition_completion(UXTransitionCoordinatorBlock animation,
                                               UXTransitionCoordinatorBlock completion) override;
    bool animateAlongsideTransitionInView_animation_completion(UXView* view, UXTransitionCoordinatorBlock animation,
                                                               UXTransitionCoordinatorBlock completion) override;
    void notifyWhenInteractionChangesUsingBlock(UXTransitionCoordinatorBlock) override {}
    void notifyWhenInteractionEndsUsingBlock(UXTransitionCoordinatorBlock) override {}

    // Runs the animations registered so far, then those they registered; a third generation is dropped.
    void _runAlongsideAnimations();
    void _runAlongsideCompletionsAfterCommit();
    bool isTransitionInFlight() const noexcept { return _inFlight; }

    static void obRegister(OBRegistry&);

private:
    using Blocks = std::vector<UXTransitionCoordinatorBlock>;
    // Runs each block with this coordinator once `release` has taken the list away.
    void _applyBlocks_releaseBlocks(Blocks blocks, const std::function<void()>& release);

    UXView* _containerView = nullptr;
    Blocks _animations;
    Blocks _completions;
    bool _inFlight = false;
    bool _runningPasses = false;
};
