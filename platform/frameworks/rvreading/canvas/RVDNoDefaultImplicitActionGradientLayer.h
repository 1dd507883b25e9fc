#pragma once
// A gradient layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionsOf.h"
#include "platform/ui/UXGradientLayer.h"

class RVDNoDefaultImplicitActionGradientLayer : public RVDNoDefaultImplicitActionsOf<UXGradientLayer> {
public:
    static Ref<RVDNoDefaultImplicitActionGradientLayer> make();
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionGradientLayer() = default;
};
