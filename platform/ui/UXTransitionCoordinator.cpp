/*
 * Queues a transition's blocks and runs them when its driver says so. Registration fills three
 * lists, and the driver calls runAlongsideAnimations, then runCompletions; after either call,
 * further animation blocks are refused through _animationsRan. Questions about progress go to the
 * weakly held context, and each has a fallback for a coordinator that has none. A coordinator
 * without a context is driven by runAnimationsAndCompleteAfterDuration, which makes both calls
 * itself.
 */
#include "platform/ui/UXTransitionCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXTransitionContext.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <numbers>

OB_REGISTERS(UXTransitionCoordinator);

Ref<UXTransitionCoordinator> UXTransitionCoordinator::makeForSizeChange(UXView* container, double duration,
                                                                        GFAffineTransform targetTransform) {
    Ref<UXTransitionCoordinator> c = adopt(new UXTransitionCoordinator());
    c->_container = Weak<UXView>(container);
    // A negative or NaN duration fails the comparison and becomes 0, which makes isAnimated false
    // and runs the alongside blocks without an animation.
    c->_duration = duration > 0 ? duration : 0;
    c->_targetTransform = targetTransform;
    // Without orientations to compare, only the transform tells a rotation from a plain resize.
    // makeForRotation overrides this guess.
    c->_rotating = !GFAffineTransformIsIdentity(targetTransform);
    return c;
}

namespace {

// Counts signed quarter turns from portrait. Portrait and unknown values both give 0.
GFFloat quarterTurns(int64_t orientation) {
    switch (orientation) {
        case UXInterfaceOrientationLandscapeLeft: return 1;
        case UXInterfaceOrientationPortraitUpsideDown: return 2;
        case UXInterfaceOrientationLandscapeRight: return -1;
        default: return 0;
    }
}

}  // namespace

Ref<UXTransitionCoordinator> UXTransitionCoordinator::makeForRotation(UXView* container, int64_t fromOrientation,
                                                                      int64_t toOrientation) {
    // Old less new: portrait to landscape left is 0 - 1 = -1, a turn of -π/2, and landscape left
    // to landscape right is 1 - (-1) = 2, a turn of π. Upside down to landscape right gives 3,
    // which is the same transform as -1.
    GFFloat turns = quarterTurns(fromOrientation) - quarterTurns(toOrientation);
    GFAffineTransform t = turns == 0 ? GFAffineTransformIdentity
                                     : GFAffineTransformMakeRotation(turns * std::numbers::pi_v<GFFloat> / 2);
    Ref<UXTransitionCoordinator> c = makeForSizeChange(container, rotationDuration, t);
    // Needed when both orientations count the same: the transform is then the identity, and
    // makeForSizeChange has left the flag false.
    c->_rotating = true;
    return c;
}

void UXTransitionCoordinator::runAnimationsAndCompleteAfterDuration() {
    // The delayed lambda copies this reference, so the coordinator and its queued completions live
    // until the duration has passed even if the caller lets go at once.
    Ref<UXTransitionCoordinator> keep(this);
    runAlongsideAnimations();
    obDispatchAfterSeconds(_duration, obDispatchGetMainQueue(), [keep] { keep->runCompletions(); });
}

// The context must not be null, since it is read here. Its container and duration are taken once,
// so later changes to them in the context do not show in the coordinator.
Ref<UXTransitionCoordinator> UXTransitionCoordinator::makeForContext(UXTransitionContext* context) {
    Ref<UXTransitionCoordinator> c = adopt(new UXTransitionCoordinator());
    c->_context = Weak<UXTransitionContext>(context);
    c->_container = Weak<UXView>(context->containerView());
    c->_duration = context->duration();
    return c;
}

// Empty for a coordinator made without a context and also once the context is gone. Callers hold
// the returned reference while they query it, so it cannot vanish between the check and the call.
Ref<UXTransitionContext> UXTransitionCoordinator::context() const { return _context.lock(); }

// The context's own answer wins, even over a duration above 0. The duration decides only without
// one: 0.4 is animated, 0 is not.
bool UXTransitionCoordinator::isAnimated() {
    Ref<UXTransitionContext> c = context();
    return c ? c->isAnimated() : _duration > 0;
}

int64_t UXTransitionCoordinator::presentationStyle() {
    Ref<UXTransitionContext> c = context();
    return c ? c->presentationStyle() : UXModalPresentationNone;
}

bool UXTransitionCoordinator::initiallyInteractive() {
    Ref<UXTransitionContext> c = context();
    return c && c->initiallyInteractive();
}

bool UXTransitionCoordinator::isInteractive() {
    Ref<UXTransitionContext> c = context();
    return c && c->isInteractive();
}

// Completions read this, so a driver must keep the context alive until they have run if they are
// to see a cancellation; without a context the answer is false.
bool UXTransitionCoordinator::isCancelled() {
    Ref<UXTransitionContext> c = context();
    return c && c->transitionWasCancelled();
}

// Stays 0 without a context, even after the completions have run.
double UXTransitionCoordinator::percentComplete() {
    Ref<UXTransitionContext> c = context();
    return c ? c->percentComplete() : 0;
}

UXViewController* UXTransitionCoordinator::viewControllerForKey(const std::string& key) {
    Ref<UXTransitionContext> c = context();
    return c ? c->viewControllerForKey(key) : nullptr;
}

UXView* UXTransitionCoordinator::viewForKey(const std::string& key) {
    Ref<UXTransitionContext> c = context();
    return c ? c->viewForKey(key) : nullptr;
}

bool UXTransitionCoordinator::animateAlongsideTransition_completion(UXTransitionCoordinatorBlock animation,
                                                                    UXTransitionCoordinatorBlock completion) {
    return animateAlongsideTransitionInView_animation_completion(nullptr, std::move(animation), std::move(completion));
}

// The view is ignored. The result speaks for the animation alone: after the animations have run, a
// call with both blocks returns false but still queues the completion, and a call with only a
// completion returns true.
bool UXTransitionCoordinator::animateAlongsideTransitionInView_animation_completion(
    UXView*, UXTransitionCoordinatorBlock animation, UXTransitionCoordinatorBlock completion) {
    bool refused = animation && _animationsRan;
    if (animation && !_animationsRan) _animations.push_back(std::move(animation));
    if (completion) _completions.push_back(std::move(completion));
    return !refused;
}

void UXTransitionCoordinator::notifyWhenInteractionChangesUsingBlock(UXTransitionCoordinatorBlock block) {
    // Empty blocks are never stored, which lets runBlocks call each entry unchecked.
    if (block) _interactionChanges.push_back(std::move(block));
}

void UXTransitionCoordinator::notifyWhenInteractionEndsUsingBlock(UXTransitionCoordinatorBlock block) {
    // Both kinds share one list, so a block registered here runs at the next
    // runInteractionChanges, whether the interaction has ended or merely changed.
    notifyWhenInteractionChangesUsingBlock(std::move(block));
}

void UXTransitionCoordinator::runBlocks(std::vector<UXTransitionCoordinatorBlock>& blocks, UXTransitionCoordinator* self) {
    std::vector<UXTransitionCoordinatorBlock> taken;
    // Taking the list first lets a block register others while the loop runs, without disturbing
    // the vector being walked. Whatever is left in the caller's list afterwards was added by these
    // blocks, and each block runs once.
    taken.swap(blocks);
    for (auto& b : taken) b(self);
}

void UXTransitionCoordinator::runAlongsideAnimations() {
    // A block may drop the last outside reference; members are still used after the blocks return.
    Ref<UXTransitionCoordinator> keep(this);
    // Captures this without a reference of its own, so it relies on being called before this
    // method returns and keep goes away.
    auto pass = [this] {
        // A block may register another while it runs: a second pass takes those.
        for (int i = 0; i < 2 && !_animations.empty(); ++i) runBlocks(_animations, this);
        // Set only after the loop, so registrations made by a running block are still accepted. If
        // A adds B, B runs in the second pass.
        _animationsRan = true;
    };
    if (isAnimated()) UXView::animateWithDuration_animations(_duration, pass);
    else pass();
    // Drops what the second pass registered, so a block that keeps adding itself runs twice and no
    // more.
    _animations.clear();
}

void UXTransitionCoordinator::runCompletions() {
    Ref<UXTransitionCoordinator> keep(this);
    // Closes registration of animations even if the driver never ran them. Completions get a
    // single pass: one added by a completion waits for another call.
    _animationsRan = true;
    runBlocks(_completions, this);
}

void UXTransitionCoordinator::runInteractionChanges() {
    Ref<UXTransitionCoordinator> keep(this);
    runBlocks(_interactionChanges, this);
}

void UXTransitionCoordinator::obRegister(OBRegistry& r) {
    r.def<UXTransitionCoordinator, OBObject>("UXTransitionCoordinator")
        .adopts("UXViewControllerTransitionCoordinator")
        .exposed("isAnimated", &UXTransitionCoordinator::isAnimated)
        .exposed("isInteractive", &UXTransitionCoordinator::isInteractive)
        .exposed("isCancelled", &UXTransitionCoordinator::isCancelled)
        .exposed("transitionDuration", &UXTransitionCoordinator::transitionDuration)
        .exposed("percentComplete", &UXTransitionCoordinator::percentComplete)
        .exposed("presentationStyle", &UXTransitionCoordinator::presentationStyle)
        .exposed("containerView", &UXTransitionCoordinator::containerView)
        .exposed("viewControllerForKey:", &UXTransitionCoordinator::viewControllerForKey)
        .exposed("viewForKey:", &UXTransitionCoordinator::viewForKey)
        .exposed("isRotating", &UXTransitionCoordinator::isRotating)
        .exposed("targetTransform", &UXTransitionCoordinator::targetTransform)
        .exposed("animateAlongsideTransition:completion:", &UXTransitionCoordinator::animateAlongsideTransition_completion)
        .exposed("animateAlongsideTransitionInView:animation:completion:",
                 &UXTransitionCoordinator::animateAlongsideTransitionInView_animation_completion)
        .exposed("notifyWhenInteractionChangesUsingBlock:", &UXTransitionCoordinator::notifyWhenInteractionChangesUsingBlock)
        .exposed("notifyWhenInteractionEndsUsingBlock:", &UXTransitionCoordinator::notifyWhenInteractionEndsUsingBlock);
    // The protocol asks for less than the class exposes: percentComplete, presentationStyle,
    // viewForKey: and isRotating are not required of other adopters.
    r.protocol("UXViewControllerTransitionCoordinatorContext")
        .required<bool()>("isAnimated")
        .required<bool()>("isInteractive")
        .required<bool()>("isCancelled")
        .required<double()>("transitionDuration")
        .required<UXView*()>("containerView")
        .required<UXViewController*(const std::string&)>("viewControllerForKey:")
        .required<GFAffineTransform()>("targetTransform");
    r.protocol("UXViewControllerTransitionCoordinator")
        .inherits("UXViewControllerTransitionCoordinatorContext")
        .required<bool(UXTransitionCoordinatorBlock, UXTransitionCoordinatorBlock)>("animateAlongsideTransition:completion:")
        .required<void(UXTransitionCoordinatorBlock)>("notifyWhenInteractionChangesUsingBlock:");
    r.protocol("UXViewControllerContextTransitioning")
        .required<UXView*()>("containerView")
        .required<void(bool)>("completeTransition:")
        .required<void(double)>("updateInteractiveTransition:");
    // animationEnded: is the one optional member in these protocols, so an animator may conform
    // without it.
    r.protocol("UXViewControllerAnimatedTransitioning")
        .required<double(UXViewControllerContextTransitioning*)>("transitionDuration:")
        .required<void(UXViewControllerContextTransitioning*)>("animateTransition:")
        .optional<void(bool)>("animationEnded:");
    r.protocol("UXViewControllerInteractiveTransitioning")
        .required<void(UXViewControllerContextTransitioning*)>("startInteractiveTransition:");
}
