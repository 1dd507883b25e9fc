/*
 * Registers the shape's dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualShape.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualShape);

void PFQWDualShape::obRegister(OBRegistry& r) {
    r.def<PFQWDualShape, PFQWDualDrawable>("PFQWDualShape").factory([] { return Ref<OBObject>(make()); });
}
