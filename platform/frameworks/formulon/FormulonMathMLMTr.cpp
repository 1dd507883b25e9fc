/*
 * Registers the table row as a list node, its cells read by mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMTr.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMTr);

void FormulonMathMLMTr::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMTr, FormulonMathMLListNode>("FormulonMathMLMTr");
}
