#pragma once
// A shape layer whose property changes show at once, like RVDNoDefaultImplicitActionLayer.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionsOf.h"
#include "platform/ui/UXShapeLayer.h"

class RVDNoDefaultImplicitActionShapeLayer : public RVDNoDefaultImplicitActionsOf<UXShapeLayer> {
public:
    static Ref<RVDNoDefaultImplicitActionShapeLayer> make();
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionShapeLayer() = default;
};
