/*
 * Registers the row as a list node, read through the inherited mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMRow.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMRow);

void FormulonMathMLMRow::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMRow, FormulonMathMLListNode>("FormulonMathMLMRow");
}
