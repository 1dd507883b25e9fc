#include "RVDContainerRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDContainerRep);

void RVDContainerRep::obRegister(OBRegistry& r) {
    r.def<RVDContainerRep, RVDRep>("RVDContainerRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDContainerRep())); })
        .dispatched("hitTestOptions", &RVDContainerRep::impl_hitTestOptions);
}
