#pragma once
// An interaction controller that drives the animator's animations by a fraction
// of their duration: the caller (a pan's handler) updates, then finishes or
// cancels. Progress outside 0–1 is clamped and a NaN is ignored. A finish or
// cancel that comes before the transition started is kept and ends it as it
// starts, so it never waits at speed 0 for an end that already came.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerInteractiveTransitioning.h"

class OBRegistry;
class UXTransitionContext;

class UXPercentDrivenInteractiveTransition : public OBObject, public UXViewControllerInteractiveTransitioning {
public:
    static Ref<UXPercentDrivenInteractiveTransition> make() { return adopt(new UXPercentDrivenInteractiveTransition()); }
    UXPercentDrivenInteractiveTransition() = default;

    void startInteractiveTransition(UXViewControllerContextTransitioning* context) override;
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const noexcept { return _percent; }
    double duration() const noexcept { return _duration; }
    // Whether a transition has started under it and not yet ended.
    bool isDriving() const noexcept { return bool(_context); }

    static void obRegister(OBRegistry&);

private:
    UXViewControllerContextTransitioning* context() const;
    Ref<OBObject> _context;
    double _percent = 0;
    double _duration = 0;
    enum class End { None, Finish, Cancel } _pendingEnd = End::None;
};
