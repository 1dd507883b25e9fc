/*
 * Registers the dual viewport reader by name, as a PFQWDualDrawable with a factory.
 */
#include "app/import/widgets/PFQWDualViewport.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualViewport);

void PFQWDualViewport::obRegister(OBRegistry& r) {
    r.def<PFQWDualViewport, PFQWDualDrawable>("PFQWDualViewport").factory([] { return Ref<OBObject>(make()); });
}
