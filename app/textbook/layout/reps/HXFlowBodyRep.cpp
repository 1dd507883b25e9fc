/*
 * Registers a body rep that adds no behaviour of its own, under a separate class that other code
 * can recognise.
 */
#include "HXFlowBodyRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXShapeLayer.h"

OB_REGISTERS(HXFlowBodyRep);

Ref<HXFlowBodyRep> HXFlowBodyRep::make() { return adopt(new HXFlowBodyRep()); }

void HXFlowBodyRep::obRegister(OBRegistry& r) {
    r.def<HXFlowBodyRep, HXBodyRep>("HXFlowBodyRep").factory([] { return Ref<OBObject>(HXFlowBodyRep::make()); });
}
