/*
 * Registers the padded node as a unary node and adds no keys of its own.
 */
#include "platform/frameworks/formulon/FormulonMathMLMPadded.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMPadded);

void FormulonMathMLMPadded::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMPadded, FormulonMathMLUnaryNode>("FormulonMathMLMPadded");
}
