#pragma once
// A swap without movement: the new content takes the old one's frame and place
// at once (a new size reaches its controller as a size change first), and the
// transition completes on the main queue's next turn.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class OBRegistry;

class FLHardCutTransition : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    FLHardCutTransition() = default;
    static Ref<FLHardCutTransition> transition() { return make<FLHardCutTransition>(); }

    double transitionDuration(UXViewControllerContextTransitioning*) override { return 0; }
    void animateTransition(UXViewControllerContextTransitioning* context) override;

    static void obRegister(OBRegistry&);
};
