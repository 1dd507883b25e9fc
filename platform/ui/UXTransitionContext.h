#pragma once
// One transition between two controllers, run by a container or a presentation:
// it begins both appearance transitions at once and, on the main queue's next
// turn when animated (at once otherwise), lets the animator (or, without one, a
// slide of the incoming view from its initial to its final frame over the
// duration; at once when not animated) move the views, and on
// completeTransition: ends them — or, when cancelled, sends them back (the
// outgoing controller appears again, the incoming one disappears). Then the
// coordinator's completions run, then the owner's completion, then the
// animator's animationEnded:.
//
// Interactive: the interaction controller starts it; while it is driven the
// container's layer is held (speed 0) and its time follows the progress. Finishing
// or cancelling removes what still animates, so the views take their end state at
// once and the animator's completion reports to the context.

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerInteractiveTransitioning.h"

#include <functional>

class OBRegistry;
class UXTransitionCoordinator;

class UXTransitionContext : public OBObject, public UXViewControllerContextTransitioning {
public:
    static constexpr double defaultDuration = 0.35;

    static Ref<UXTransitionContext> make(UXViewController* from, UXViewController* to, UXView* container, bool animated);
    UXTransitionContext() = default;

    // --- Set before run ----------------------------------------------------------
    void setFrames(GFRect fromInitial, GFRect fromFinal, GFRect toInitial, GFRect toFinal);
    // An object adopting UXViewControllerAnimatedTransitioning; null: the default slide.
    void setAnimator(OBObject* animator);
    // An object adopting UXViewControllerInteractiveTransitioning; null: not interactive.
    void setInteractionController(OBObject* controller);
    void setPresentationStyle(int64_t style) { _style = style; }
    // Whether the controllers hear appearance calls (their views are in a window).
    void setSendsAppearance(bool on) { _fromAppearance = _toAppearance = on; }
    void setSendsAppearance_from_to(bool from, bool to) {
        _fromAppearance = from;
        _toAppearance = to;
    }
    // Whether the default slide puts the incoming view into the container (NO when it goes back where it was).
    void setAddsToView(bool on) { _addsToView = on; }
    // Run once the controllers hear their will-calls, before anything moves.
    void setPreparation(std::function<void()> prepare) { _prepare = std::move(prepare); }
    // Whether the outgoing view leaves the container when the transition completes.
    void setRemovesFromView(bool on) { _removesFromView = on; }
    void setCompletion(std::function<void(bool didComplete)> completion) { _completion = std::move(completion); }
    void run();
    // Runs the animator (or the default slide) and the alongside animations: what an interaction
    // controller calls once it has started.
    void runAnimations();

    UXTransitionCoordinator* coordinator() const noexcept { return _coordinator.get(); }
    bool isComplete() const noexcept { return _done; }

    // --- The context -------------------------------------------------------------
    UXView* containerView() override { return _container.get(); }
    bool isAnimated() override { return _animated; }
    bool isInteractive() override { return _interactive; }
    bool initiallyInteractive() const noexcept { return _initiallyInteractive; }
    bool transitionWasCancelled() override { return _cancelled; }
    int64_t presentationStyle() override { return _style; }
    void updateInteractiveTransition(double percentComplete) override;
    void finishInteractiveTransition() override;
    void cancelInteractiveTransition() override;
    void completeTransition(bool didComplete) override;
    UXViewController* viewControllerForKey(const std::string& key) override;
    UXView* viewForKey(const std::string& key) override;
    GFRect initialFrameForViewController(UXViewController* controller) override;
    GFRect finalFrameForViewController(UXViewController* controller) override;
    double percentComplete() const noexcept { return _percent; }
    double duration();

    static void obRegister(OBRegistry&);

private:
    void defaultSlide();
    void endInteraction(bool cancelled);
    void endAppearance(bool didComplete);

    Ref<UXViewController> _from, _to;
    Ref<UXView> _container;
    Ref<UXTransitionCoordinator> _coordinator;
    OBWeakDelegate<UXViewControllerAnimatedTransitioning> _animator;
    Ref<OBObject> _animatorHold, _interactionHold;
    OBWeakDelegate<UXViewControllerInteractiveTransitioning> _interaction;
    GFRect _fromInitial{}, _fromFinal{}, _toInitial{}, _toFinal{};
    int64_t _style = -1;
    bool _animated = false, _interactive = false, _initiallyInteractive = false, _cancelled = false, _done = false;
    bool _fromAppearance = true, _toAppearance = true, _removesFromView = true, _addsToView = true;
    std::function<void()> _prepare;
    double _percent = 0;
    std::function<void(bool)> _completion;
};
