/*
 * Registers the cell as a list node, read through the inherited mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMTd.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMTd);

void FormulonMathMLMTd::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMTd, FormulonMathMLListNode>("FormulonMathMLMTd");
}
