/*
 * Registers the carry as a list node, with mChildren as its one inherited list.
 */
#include "platform/frameworks/formulon/FormulonMathMLMStackCarry.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMStackCarry);

void FormulonMathMLMStackCarry::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMStackCarry, FormulonMathMLListNode>("FormulonMathMLMStackCarry");
}
