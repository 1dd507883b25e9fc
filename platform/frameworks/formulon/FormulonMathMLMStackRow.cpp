/*
 * Registers the stack row as a list node and adds no keys of its own.
 */
#include "platform/frameworks/formulon/FormulonMathMLMStackRow.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMStackRow);

void FormulonMathMLMStackRow::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMStackRow, FormulonMathMLListNode>("FormulonMathMLMStackRow");
}
