/*
 * Registers the row's dual reader directly under PFQWDualReader, not under the drawable one.
 */
#include "app/import/textbook/PFQWDualTableRow.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualTableRow);

void PFQWDualTableRow::obRegister(OBRegistry& r) {
    r.def<PFQWDualTableRow, PFQWDualReader>("PFQWDualTableRow").factory([] { return Ref<OBObject>(make()); });
}
