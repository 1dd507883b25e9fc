#pragma once
// A scroll layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer:
// a scroll jumps unless an animation is added explicitly.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionsOf.h"
#include "platform/ui/UXScrollLayer.h"

class RVDNoDefaultImplicitActionScrollLayer : public RVDNoDefaultImplicitActionsOf<UXScrollLayer> {
public:
    static Ref<RVDNoDefaultImplicitActionScrollLayer> make();
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionScrollLayer() = default;
};
