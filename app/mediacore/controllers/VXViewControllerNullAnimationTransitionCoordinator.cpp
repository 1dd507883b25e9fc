/*
 * Collects animation and completion blocks for a transition and runs them as plain calls, with no
 * animation of its own. Blocks wait in two lists until _runAlongsideAnimations and
 * _runAlongsideCompletionsAfterCommit are called. Two flags, _inFlight and _runningPasses, decide
 * whether a late animation is still accepted.
 */
#include "app/mediacore/controllers/VXViewControllerNullAnimationTransitionCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(VXViewControllerNullAnimationTransitionCoordinator);

bool VXViewControllerNullAnimationTransitionCoordinator::animateAlongsideTransition_completion(
    UXTransitionCoordinatorBlock animation, UXTransitionCoordinatorBlock completion) {
    return animateAlongsideTransitionInView_animation_completion(nullptr, std::move(animation), std::move(completion));
}

bool VXViewControllerNullAnimationTransitionCoordinator::animateAlongsideTransitionInView_animation_completion(
    UXView*, UXTransitionCoordinatorBlock animation, UXTransitionCoordinatorBlock completion) {
    // While the passes run, an animation registered by another still gets its turn.
    bool refused = animation && _inFlight && !_runningPasses;
    if (animation && !refused) _animations.push_back(std::move(animation));
    if (completion) _completions.push_back(std::move(completion));
    return !refused;
}

// The blocks are passed by value, so `release` can empty the member list before the loop starts. A
// block that registers another then adds to the fresh list without disturbing the iteration, and
// its addition is not wiped afterwards. The extra reference keeps the coordinator alive if a block
// drops the last one.
void VXViewControllerNullAnimationTransitionCoordinator::_applyBlocks_releaseBlocks(Blocks blocks,
                                                                                  const std::function<void()>& release) {
    if (blocks.empty()) return;
    Ref<VXViewControllerNullAnimationTransitionCoordinator> keep(this);
    release();
    for (const UXTransitionCoordinatorBlock& block : blocks) block(this);
}

void VXViewControllerNullAnimationTransitionCoordinator::_runAlongsideAnimations() {
    _inFlight = true;
    _runningPasses = true;
    // The first pass runs the blocks registered beforehand, the second those they added: if A
    // registers B, B runs in pass two. The limit of two keeps blocks that register further ones
    // from looping without end.
    for (int pass = 0; pass < 2 && !_animations.empty(); ++pass)
        _applyBlocks_releaseBlocks(_animations, [this] { _animations.clear(); });
    _runningPasses = false;
    _animations.clear();
}

void VXViewControllerNullAnimationTransitionCoordinator::_runAlongsideCompletionsAfterCommit() {
    // This is a single round: a completion registered by a running completion stays in the list
    // until the next call.
    _applyBlocks_releaseBlocks(_completions, [this] { _completions.clear(); });
}

void VXViewControllerNullAnimationTransitionCoordinator::obRegister(OBRegistry& r) {
    using C = VXViewControllerNullAnimationTransitionCoordinator;
    r.def<C, OBObject>("VXViewControllerNullAnimationTransitionCoordinator")
        .adopts("UXViewControllerTransitionCoordinator")
        .exposed("isAnimated", &C::isAnimated)
        .exposed("isInterruptible", &C::isInterruptible)
        .exposed("presentationStyle", &C::presentationStyle)
        .exposed("initiallyInteractive", &C::initiallyInteractive)
        .exposed("isInteractive", &C::isInteractive)
        .exposed("isCancelled", &C::isCancelled)
        .exposed("transitionDuration", &C::transitionDuration)
        .exposed("percentComplete", &C::percentComplete)
        .exposed("completionVelocity", &C::completionVelocity)
        .exposed("completionCurve", &C::completionCurve)
        .exposed("containerView", &C::containerView)
        .exposed("setContainerView:", &C::setContainerView)
        .exposed("viewControllerForKey:", &C::viewControllerForKey)
        .exposed("viewForKey:", &C::viewForKey)
        .exposed("isRotating", &C::isRotating)
        .exposed("targetTransform", &C::targetTransform)
        .exposed("animateAlongsideTransition:completion:", &C::animateAlongsideTransition_completion)
        .exposed("animateAlongsideTransitionInView:animation:completion:",
                 &C::animateAlongsideTransitionInView_animation_completion)
        .exposed("notifyWhenInteractionChangesUsingBlock:", &C::notifyWhenInteractionChangesUsingBlock)
        .exposed("notifyWhenInteractionEndsUsingBlock:", &C::notifyWhenInteractionEndsUsingBlock)
        .exposed("_runAlongsideAnimations", &C::_runAlongsideAnimations)
        .exposed("_runAlongsideCompletionsAfterCommit", &C::_runAlongsideCompletionsAfterCommit);
}
