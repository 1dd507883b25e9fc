#include "RVDNoDefaultImplicitActionTransformLayer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDNoDefaultImplicitActionTransformLayer);

Ref<RVDNoDefaultImplicitActionTransformLayer> RVDNoDefaultImplicitActionTransformLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionTransformLayer());
}

Ref<OBObject> RVDNoDefaultImplicitActionTransformLayer::defaultActionForKey(const std::string&) { return nullptr; }

void RVDNoDefaultImplicitActionTransformLayer::obRegister(OBRegistry& r) {
    r.def<RVDNoDefaultImplicitActionTransformLayer, UXTransformLayer>("RVDNoDefaultImplicitActionTransformLayer")
        .factory([] { return Ref<OBObject>(RVDNoDefaultImplicitActionTransformLayer::make()); })
        .classMethod("defaultActionForKey:", &RVDNoDefaultImplicitActionTransformLayer::defaultActionForKey);
}
