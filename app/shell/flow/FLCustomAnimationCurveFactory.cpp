/*
 * Hands a view animation its parts one at a time: a plain basic animation for a key path, and
 * separately the stored timing function. The two calls share no state, so the curve is not yet set
 * on an animation returned from here.
 */
#include "app/shell/flow/FLCustomAnimationCurveFactory.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLCustomAnimationCurveFactory);

FLCustomAnimationCurveFactory::FLCustomAnimationCurveFactory() = default;
FLCustomAnimationCurveFactory::~FLCustomAnimationCurveFactory() = default;

Ref<FLCustomAnimationCurveFactory> FLCustomAnimationCurveFactory::makeWithTimingFunction(UXMediaTimingFunction* function) {
    Ref<FLCustomAnimationCurveFactory> factory = make<FLCustomAnimationCurveFactory>();
    factory->setTimingFunction(function);
    return factory;
}

// The factory holds a reference, so the curve lives at least until it is replaced. Null clears it,
// and _timingFunctionForAnimation then returns null.
void FLCustomAnimationCurveFactory::setTimingFunction(UXMediaTimingFunction* function) {
    _timingFunction = Ref<UXMediaTimingFunction>(function);
}

// A new object for each call lets the caller set up one key's animation without touching
// another's.
Ref<UXBasicAnimation> FLCustomAnimationCurveFactory::_basicAnimationForView_withKeyPath(UXView*, const std::string& keyPath) {
    return UXBasicAnimation::animationWithKeyPath(keyPath);
}

// Callers get the same function object each time, not a copy.
Ref<UXMediaTimingFunction> FLCustomAnimationCurveFactory::_timingFunctionForAnimation() { return _timingFunction; }

void FLCustomAnimationCurveFactory::obRegister(OBRegistry& r) {
    using C = FLCustomAnimationCurveFactory;
    r.def<C, OBObject>("FLCustomAnimationCurveFactory")
        .adopts("UXBasicAnimationFactory")
        .exposed("_basicAnimationForView:withKeyPath:", &C::_basicAnimationForView_withKeyPath)
        .exposed("_timingFunctionForAnimation", &C::_timingFunctionForAnimation)
        .exposed("timingFunction", &C::timingFunction)
        .exposed("setTimingFunction:", &C::setTimingFunction);
}
