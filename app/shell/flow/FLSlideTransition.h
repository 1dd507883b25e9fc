#pragma once
// The new content slides in from an edge while the old slides out the other
// way: direction 0 brings it in from the left (a swipe to the previous
// collection), 1 from the right (the next one); any other swaps in place.

#include "app/mediacore/controllers/VXSlideTransition.h"

class FLSlideTransition : public VXSlideTransition {
public:
    // The single-precision 0.3 seconds, widened.
    static constexpr double kDuration = double(0.3f);
    // Public for the kit's copies of a queued transition; callers make one with its direction.
    FLSlideTransition() = default;
    static Ref<FLSlideTransition> transitionWithDirection(uint64_t direction);
    uint64_t direction() const noexcept { return _direction; }
    static void obRegister(OBRegistry&);

private:
    // Plain "init" is refused: a slide needs its direction.
    [[noreturn]] static void impl_plainInit(OBObject* self);
    uint64_t _direction = 0;
};
