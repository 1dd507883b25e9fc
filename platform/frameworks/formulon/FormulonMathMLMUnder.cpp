/*
 * Registers the class as a kind of FormulonMathMLMUnderover and adds no ivars, since it inherits
 * them.
 */
#include "platform/frameworks/formulon/FormulonMathMLMUnder.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMUnder);

void FormulonMathMLMUnder::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMUnder, FormulonMathMLMUnderover>("FormulonMathMLMUnder");
}
