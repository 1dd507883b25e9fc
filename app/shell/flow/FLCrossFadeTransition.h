#pragma once
// The new content fades in over the old (0.25 seconds unless given a duration):
// a fade of the container's layer covers the swap of the two views, and touches
// are ignored while it runs.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class OBRegistry;

class FLCrossFadeTransition : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    static constexpr double kDefaultDuration = 0.25;
    FLCrossFadeTransition() = default;
    static Ref<FLCrossFadeTransition> transition() { return transitionWithDuration(kDefaultDuration); }
    static Ref<FLCrossFadeTransition> transitionWithDuration(double duration);
    double duration() const noexcept { return _duration; }

    double transitionDuration(UXViewControllerContextTransitioning*) override { return _duration; }
    void animateTransition(UXViewControllerContextTransitioning* context) override;

    static void obRegister(OBRegistry&);

private:
    double _duration = kDefaultDuration;
};
