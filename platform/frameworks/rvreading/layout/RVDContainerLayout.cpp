#include "RVDContainerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDContainerLayout);

Ref<RVDContainerLayout> RVDContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDContainerLayout> layout = adopt(new RVDContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

void RVDContainerLayout::obRegister(OBRegistry& r) {
    r.def<RVDContainerLayout, RVDLayout>("RVDContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDContainerLayout())); });
}
