/*
 * Registers the cell's dual reader directly under PFQWDualReader, not under the drawable one.
 */
#include "app/import/textbook/PFQWDualTableCell.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualTableCell);

void PFQWDualTableCell::obRegister(OBRegistry& r) {
    r.def<PFQWDualTableCell, PFQWDualReader>("PFQWDualTableCell").factory([] { return Ref<OBObject>(make()); });
}
