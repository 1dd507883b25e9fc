/*
 * Registers the number as a token, with no keys beyond the inherited text and styling.
 */
#include "platform/frameworks/formulon/FormulonMathMLMNumber.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMNumber);

void FormulonMathMLMNumber::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMNumber, FormulonMathMLMToken>("FormulonMathMLMNumber");
}
