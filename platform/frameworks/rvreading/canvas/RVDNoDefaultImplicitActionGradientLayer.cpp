#include "RVDNoDefaultImplicitActionGradientLayer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDNoDefaultImplicitActionGradientLayer);

Ref<RVDNoDefaultImplicitActionGradientLayer> RVDNoDefaultImplicitActionGradientLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionGradientLayer());
}

Ref<OBObject> RVDNoDefaultImplicitActionGradientLayer::defaultActionForKey(const std::string&) { return nullptr; }

void RVDNoDefaultImplicitActionGradientLayer::obRegister(OBRegistry& r) {
    r.def<RVDNoDefaultImplicitActionGradientLayer, UXGradientLayer>("RVDNoDefaultImplicitActionGradientLayer")
        .factory([] { return Ref<OBObject>(RVDNoDefaultImplicitActionGradientLayer::make()); })
        .classMethod("defaultActionForKey:", &RVDNoDefaultImplicitActionGradientLayer::defaultActionForKey);
}
