/*
 * Registers the column's dual reader directly under PFQWDualReader, not under the drawable one.
 */
#include "app/import/textbook/PFQWDualTableColumn.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualTableColumn);

void PFQWDualTableColumn::obRegister(OBRegistry& r) {
    r.def<PFQWDualTableColumn, PFQWDualReader>("PFQWDualTableColumn").factory([] { return Ref<OBObject>(make()); });
}
