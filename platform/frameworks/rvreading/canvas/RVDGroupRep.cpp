/*
 * Registers the group's rep and its factory; behaviour comes from the container rep.
 */
#include "RVDGroupRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVDGroupRep);

void RVDGroupRep::obRegister(OBRegistry& r) {
    r.def<RVDGroupRep, RVDContainerRep>("RVDGroupRep").factory([] { return Ref<OBObject>(adopt(new RVDGroupRep())); });
}
