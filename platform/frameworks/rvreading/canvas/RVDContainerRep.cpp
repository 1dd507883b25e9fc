#include "RVDContainerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDContainerRep);

void RVDContainerRep::obRegister(OBRegistry& r) {
    // What a rep holding others answers, whatever its class: its children.
    r.protocol("RVDContainerRep").required<std::vector<Ref<RVDRep>>()>("childReps");
    r.def<RVDContainerRep, RVDRep>("RVDContainerRep")
        .adopts("RVDContainerRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDContainerRep())); })
        .dispatched("hitTestOptions", &RVDContainerRep::impl_hitTestOptions);
}
