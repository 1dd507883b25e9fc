/*
 * Makes group layouts, either directly with an info or through the registered factory, whose bare
 * instance gets its info afterwards; layout behaviour is inherited.
 */
#include "RVDGroupLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDGroupLayout);

Ref<RVDGroupLayout> RVDGroupLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDGroupLayout> layout = adopt(new RVDGroupLayout());
    layout->initWithInfo(info);
    return layout;
}

void RVDGroupLayout::obRegister(OBRegistry& r) {
    r.def<RVDGroupLayout, RVDContainerLayout>("RVDGroupLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDGroupLayout())); });
}
