#pragma once
// Lets a view animation run with any timing curve: the view animation asks it
// for each key's basic animation and for the curve all of them take.

#include "platform/core/OBObject.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXBasicAnimationFactory.h"
#include "platform/ui/UXMediaTimingFunction.h"

class OBRegistry;

class FLCustomAnimationCurveFactory : public OBObject, public UXBasicAnimationFactory {
public:
    FLCustomAnimationCurveFactory();
    ~FLCustomAnimationCurveFactory() override;
    static Ref<FLCustomAnimationCurveFactory> makeWithTimingFunction(UXMediaTimingFunction* function);

    UXMediaTimingFunction* timingFunction() const noexcept { return _timingFunction.get(); }
    void setTimingFunction(UXMediaTimingFunction* function);

    // A new basic animation of the key path (the view is not used).
    Ref<UXBasicAnimation> _basicAnimationForView_withKeyPath(UXView* view, const std::string& keyPath) override;
    Ref<UXMediaTimingFunction> _timingFunctionForAnimation() override;

    static void obRegister(OBRegistry&);

private:
    Ref<UXMediaTimingFunction> _timingFunction;
};
