/*
 * Registers the space as a token, adding no keys of its own.
 */
#include "platform/frameworks/formulon/FormulonMathMLMSpace.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMSpace);

void FormulonMathMLMSpace::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMSpace, FormulonMathMLMToken>("FormulonMathMLMSpace");
}
