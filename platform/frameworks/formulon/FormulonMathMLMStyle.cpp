/*
 * Registers the style as a unary node, a parentage the accessibility validation test asks for.
 */
#include "platform/frameworks/formulon/FormulonMathMLMStyle.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMStyle);

void FormulonMathMLMStyle::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMStyle, FormulonMathMLUnaryNode>("FormulonMathMLMStyle");
}
