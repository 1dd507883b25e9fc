#pragma once
// The glossary's dismissal: the glossary slides down off the screen over 0.3
// seconds, uncovering the screen below at its final place. The book view gives
// it when the glossary view controller is dismissed.

#include "platform/core/OBObject.h"
#include "platform/ui/UXViewControllerAnimatedTransitioning.h"

class OBRegistry;

class HXSplitViewTransitionAnimator : public OBObject, public UXViewControllerAnimatedTransitioning {
public:
    static constexpr double kDuration = 0.3;

    // "animator"
    static Ref<HXSplitViewTransitionAnimator> animator() { return adopt(new HXSplitViewTransitionAnimator()); }

    double transitionDuration(UXViewControllerContextTransitioning*) override { return kDuration; }
    void animateTransition(UXViewControllerContextTransitioning* context) override;
    void animationEnded(bool) override {}

    static void obRegister(OBRegistry&);

private:
    HXSplitViewTransitionAnimator() = default;
};
