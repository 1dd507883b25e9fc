/*
 * Registers the table's dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualTable.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualTable);

void PFQWDualTable::obRegister(OBRegistry& r) {
    r.def<PFQWDualTable, PFQWDualDrawable>("PFQWDualTable").factory([] { return Ref<OBObject>(make()); });
}
