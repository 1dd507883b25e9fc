/*
 * Registers the node and its three child references by name, so that key paths such as
 * schemataOver.schemataTokenString can pass through them.
 */
#include "platform/frameworks/formulon/FormulonMathMLMUnderover.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMUnderover);

void FormulonMathMLMUnderover::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMUnderover, FormulonMathMLNode>("FormulonMathMLMUnderover")
        .ivar("schemataBase", &FormulonMathMLMUnderover::schemataBase)
        .ivar("schemataOver", &FormulonMathMLMUnderover::schemataOver)
        .ivar("schemataUnder", &FormulonMathMLMUnderover::schemataUnder);
}
