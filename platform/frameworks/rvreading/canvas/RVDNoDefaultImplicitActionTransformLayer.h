#pragma once
// A transform layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer:
// its sublayers keep their 3-D placement through it (a card with two faces turns over as one).

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionsOf.h"
#include "platform/ui/UXTransformLayer.h"

class RVDNoDefaultImplicitActionTransformLayer : public RVDNoDefaultImplicitActionsOf<UXTransformLayer> {
public:
    static Ref<RVDNoDefaultImplicitActionTransformLayer> make();
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionTransformLayer() = default;
};
