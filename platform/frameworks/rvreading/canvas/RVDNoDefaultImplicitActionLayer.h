#pragma once
// A layer whose property changes show at once: no implicit animation unless one
// is added explicitly. The canvas's rep layers are of this kind, so laying out
// again never animates.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionsOf.h"
#include "platform/ui/UXLayer.h"

class RVDNoDefaultImplicitActionLayer : public RVDNoDefaultImplicitActionsOf<UXLayer> {
public:
    static Ref<RVDNoDefaultImplicitActionLayer> make();
    static void obRegister(OBRegistry&);

protected:
    RVDNoDefaultImplicitActionLayer() = default;
};
