#include "RVDNoDefaultImplicitActionShapeLayer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDNoDefaultImplicitActionShapeLayer);

Ref<RVDNoDefaultImplicitActionShapeLayer> RVDNoDefaultImplicitActionShapeLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionShapeLayer());
}

Ref<OBObject> RVDNoDefaultImplicitActionShapeLayer::defaultActionForKey(const std::string&) { return nullptr; }

void RVDNoDefaultImplicitActionShapeLayer::obRegister(OBRegistry& r) {
    r.def<RVDNoDefaultImplicitActionShapeLayer, UXShapeLayer>("RVDNoDefaultImplicitActionShapeLayer")
        .factory([] { return Ref<OBObject>(RVDNoDefaultImplicitActionShapeLayer::make()); })
        .classMethod("defaultActionForKey:", &RVDNoDefaultImplicitActionShapeLayer::defaultActionForKey);
}
