#pragma once
// A gradient layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer.

#include "platform/ui/UXGradientLayer.h"

class RVDNoDefaultImplicitActionGradientLayer : public UXGradientLayer {
public:
    static Ref<RVDNoDefaultImplicitActionGradientLayer> make();
    static Ref<OBObject> defaultActionForKey(const std::string& key);  // "defaultActionForKey:": none
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionGradientLayer() = default;
};
