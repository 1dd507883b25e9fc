#pragma once
// A transition context filled by hand for one view controller going and one
// coming, for an animator run directly (outside any container's transition): it
// answers the container view, the two controllers and their views, the animated
// flag and duration, and hands the completed flag to its completion handler once.
// It is never interactive and never cancelled.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"

#include <functional>

class OBRegistry;
class UXView;
class UXViewController;

class VXViewControllerOneToOneTransitionContext : public OBObject, public UXViewControllerContextTransitioning {
public:
    VXViewControllerOneToOneTransitionContext();
    ~VXViewControllerOneToOneTransitionContext() override;
    static Ref<VXViewControllerOneToOneTransitionContext> make();

    void setContainerView(UXView* view);
    void setFromViewController(UXViewController* controller);
    void setToViewController(UXViewController* controller);
    UXViewController* fromViewController() const noexcept { return _from.get(); }
    UXViewController* toViewController() const noexcept { return _to.get(); }
    void setAnimated(bool animated) { _animated = animated; }
    double duration() const noexcept { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    // The animator (held), adopting UXViewControllerAnimatedTransitioning.
    OBObject* animator() const noexcept { return _animator.get(); }
    void setAnimator(OBObject* animator);
    void setCompletionHandler(std::function<void(bool completed)> handler) { _completion = std::move(handler); }
    bool isComplete() const noexcept { return _complete; }

    UXView* containerView() override { return _container.get(); }
    bool isAnimated() override { return _animated; }
    bool isInteractive() override { return false; }
    bool transitionWasCancelled() override { return false; }
    int64_t presentationStyle() override { return -1; }
    void updateInteractiveTransition(double) override {}
    void finishInteractiveTransition() override {}
    void cancelInteractiveTransition() override {}
    // The handler hears it once; a second completion is ignored.
    void completeTransition(bool didComplete) override;
    UXViewController* viewControllerForKey(const std::string& key) override;
    UXView* viewForKey(const std::string& key) override;
    GFRect initialFrameForViewController(UXViewController* controller) override;
    GFRect finalFrameForViewController(UXViewController* controller) override;

    static void obRegister(OBRegistry&);

private:
    Ref<UXView> _container;
    Ref<UXViewController> _from, _to;
    Ref<OBObject> _animator;
    std::function<void(bool)> _completion;
    double _duration = 0;
    bool _animated = false;
    bool _complete = false;
};
