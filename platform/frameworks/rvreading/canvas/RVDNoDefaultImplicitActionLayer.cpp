#include "RVDNoDefaultImplicitActionLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDNoDefaultImplicitActionLayer);

Ref<RVDNoDefaultImplicitActionLayer> RVDNoDefaultImplicitActionLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionLayer());
}

Ref<OBObject> RVDNoDefaultImplicitActionLayer::defaultActionForKey(const std::string&) { return nullptr; }

void RVDNoDefaultImplicitActionLayer::obRegister(OBRegistry& r) {
    r.def<RVDNoDefaultImplicitActionLayer, UXLayer>("RVDNoDefaultImplicitActionLayer")
        .factory([] { return Ref<OBObject>(RVDNoDefaultImplicitActionLayer::make()); })
        .classMethod("defaultActionForKey:", &RVDNoDefaultImplicitActionLayer::defaultActionForKey);
}
