#pragma once
// The toolkit's transition coordinator. A transition between controllers makes
// one over its context (UXTransitionContext); a size change or rotation makes
// one of its own with a duration and, for a rotation, the target transform.
// Alongside animations run once, inside the transition's animation (an
// animation block of its duration); completions run after it, in the order
// registered, told whether it was cancelled.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include "platform/ui/UXScreen.h"

#include <vector>

class OBRegistry;
class UXTransitionContext;

class UXTransitionCoordinator : public OBObject, public UXViewControllerTransitionCoordinator {
public:
    // A coordinator for a size change or rotation: animated when the duration is above 0.
    static Ref<UXTransitionCoordinator> makeForSizeChange(UXView* container, double duration,
                                                          GFAffineTransform targetTransform = GFAffineTransformIdentity);
    static Ref<UXTransitionCoordinator> makeForContext(UXTransitionContext* context);
    // A rotation's: 0.4 s, its target transform the quarter turns from one orientation to the
    // other (portrait 0, landscape left +90°, upside down 180°, landscape right −90°; the
    // transform turns by the old angle less the new).
    static constexpr double rotationDuration = 0.4;
    static Ref<UXTransitionCoordinator> makeForRotation(UXView* container, int64_t fromOrientation, int64_t toOrientation);
    // For a coordinator of its own: runs the alongside animations now and the completions once
    // the duration has passed (on the next turn when it is 0).
    void runAnimationsAndCompleteAfterDuration();
    UXTransitionCoordinator() = default;

    bool isAnimated() override;
    bool isInterruptible() override { return false; }
    int64_t presentationStyle() override;
    bool initiallyInteractive() override;
    bool isInteractive() override;
    bool isCancelled() override;
    double transitionDuration() override { return _duration; }
    double percentComplete() override;
    double completionVelocity() override { return 1; }
    int64_t completionCurve() override { return 0; }
    UXViewController* viewControllerForKey(const std::string& key) override;
    UXView* viewForKey(const std::string& key) override;
    UXView* containerView() override { return _container.lock().get(); }
    bool isRotating() override { return _rotating; }
    GFAffineTransform targetTransform() override { return _targetTransform; }

    bool animateAlongsideTransition_completion(UXTransitionCoordinatorBlock animation,
                                               UXTransitionCoordinatorBlock completion) override;
    bool animateAlongsideTransitionInView_animation_completion(UXView* view, UXTransitionCoordinatorBlock animation,
                                                               UXTransitionCoordinatorBlock completion) override;
    void notifyWhenInteractionChangesUsingBlock(UXTransitionCoordinatorBlock block) override;
    void notifyWhenInteractionEndsUsingBlock(UXTransitionCoordinatorBlock block) override;

    // Run by whoever drives the transition. The animations run inside an animation block of the
    // duration when animated (at once otherwise); alongside animations added while they run
    // (by one of them) run too.
    void runAlongsideAnimations();
    void runCompletions();
    void runInteractionChanges();

    static void obRegister(OBRegistry&);

private:
    static void runBlocks(std::vector<UXTransitionCoordinatorBlock>& blocks, UXTransitionCoordinator* self);
    Ref<UXTransitionContext> context() const;

    Weak<UXTransitionContext> _context;
    Weak<UXView> _container;
    double _duration = 0;
    bool _rotating = false;
    GFAffineTransform _targetTransform = GFAffineTransformIdentity;
    bool _animationsRan = false;
    std::vector<UXTransitionCoordinatorBlock> _animations, _completions, _interactionChanges;
};
