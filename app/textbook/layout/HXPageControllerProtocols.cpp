// The protocols the textbook's layouts name, for by-name conformance checks.
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(hxRegisterLayoutProtocols);

void hxRegisterLayoutProtocols(OBRegistry& r) {
    r.protocol("HXPageController");
    r.protocol("HXPageControllerDelegate");
    r.protocol("HXSectionControllerDelegate");
    r.protocol("HXPagePositionControllerDelegate");
}
