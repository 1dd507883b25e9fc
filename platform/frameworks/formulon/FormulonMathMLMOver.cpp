/*
 * Registers the over-script as a kind of FormulonMathMLMUnderover, adding no keys.
 */
#include "platform/frameworks/formulon/FormulonMathMLMOver.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMOver);

void FormulonMathMLMOver::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMOver, FormulonMathMLMUnderover>("FormulonMathMLMOver");
}
