#pragma once
// The new content slides in while the old slides out: direction 0 brings it in
// from the left (a swipe to the previous collection), 1 from the right (the
// next one), 2 slides the old content down to uncover the new lying beneath it;
// any other swaps in place. Touches are ignored while it runs.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class OBRegistry;

class FLSlideTransition : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    // The single-precision 0.3 seconds, widened.
    static constexpr double kDuration = double(0.3f);
    FLSlideTransition() = default;
    static Ref<FLSlideTransition> transitionWithDirection(uint64_t direction);
    // "initWithDirection:"
    void initWithDirection(uint64_t direction) { _direction = direction; }
    uint64_t direction() const noexcept { return _direction; }

    double transitionDuration(UXViewControllerContextTransitioning*) override { return kDuration; }
    void animateTransition(UXViewControllerContextTransitioning* context) override;

    static void obRegister(OBRegistry&);

private:
    // Plain "init" is refused: a slide needs its direction.
    [[noreturn]] static void impl_plainInit(OBObject* self);
    uint64_t _direction = 0;
};
