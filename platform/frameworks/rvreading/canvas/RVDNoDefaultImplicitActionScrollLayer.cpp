#include "RVDNoDefaultImplicitActionScrollLayer.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDNoDefaultImplicitActionScrollLayer);

Ref<RVDNoDefaultImplicitActionScrollLayer> RVDNoDefaultImplicitActionScrollLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionScrollLayer());
}

Ref<OBObject> RVDNoDefaultImplicitActionScrollLayer::defaultActionForKey(const std::string&) { return nullptr; }

void RVDNoDefaultImplicitActionScrollLayer::obRegister(OBRegistry& r) {
    r.def<RVDNoDefaultImplicitActionScrollLayer, UXScrollLayer>("RVDNoDefaultImplicitActionScrollLayer")
        .factory([] { return Ref<OBObject>(RVDNoDefaultImplicitActionScrollLayer::make()); })
        .classMethod("defaultActionForKey:", &RVDNoDefaultImplicitActionScrollLayer::defaultActionForKey);
}
