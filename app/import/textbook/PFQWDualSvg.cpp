/*
 * Registers the drawing's dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualSvg.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualSvg);

void PFQWDualSvg::obRegister(OBRegistry& r) {
    r.def<PFQWDualSvg, PFQWDualDrawable>("PFQWDualSvg").factory([] { return Ref<OBObject>(make()); });
}
