#pragma once
// The platform's private factory that a view animation may run with: it makes
// the animation for each animated key and may give the timing for all of them.

#include "platform/core/OBObject.h"

#include <string>

class UXBasicAnimation;
class UXMediaTimingFunction;
class UXView;

class UXBasicAnimationFactory {
public:
    virtual ~UXBasicAnimationFactory() = default;
    // Required: "_basicAnimationForView:withKeyPath:".
    virtual Ref<UXBasicAnimation> _basicAnimationForView_withKeyPath(UXView* view, const std::string& keyPath) = 0;
    // Optional: "_timingFunctionForAnimation".
    virtual Ref<UXMediaTimingFunction> _timingFunctionForAnimation() { return nullptr; }
};
