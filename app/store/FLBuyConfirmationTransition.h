#pragma once
// The buy sheet's transition: it zooms in from 1.2 times its size while it
// fades in, and fades out on its way; a spring damped far past critical, so it
// settles without overshoot.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class OBRegistry;

class FLBuyConfirmationTransition : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    static Ref<FLBuyConfirmationTransition> initForPresenting(bool presenting);
    bool isPresenting() const noexcept { return _presenting; }

    static constexpr double kDuration = 0.404;
    static constexpr double kDamping = 600;
    static constexpr double kPresentingScale = 1.2;

    double transitionDuration(UXViewControllerContextTransitioning*) override { return kDuration; }
    void animateTransition(UXViewControllerContextTransitioning* context) override;

    static void obRegister(OBRegistry&);

private:
    FLBuyConfirmationTransition() = default;
    bool _presenting = false;
};
