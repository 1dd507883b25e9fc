/*
 * Registers the square root as a root, so both root keys apply.
 */
#include "platform/frameworks/formulon/FormulonMathMLMSqrt.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMSqrt);

void FormulonMathMLMSqrt::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMSqrt, FormulonMathMLMRoot>("FormulonMathMLMSqrt");
}
