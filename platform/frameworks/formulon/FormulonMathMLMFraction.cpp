/*
 * Registers the fraction as a binary node and adds operatorCore, which reads as null until it is
 * set.
 */
#include "platform/frameworks/formulon/FormulonMathMLMFraction.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMFraction);

void FormulonMathMLMFraction::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMFraction, FormulonMathMLBinaryNode>("FormulonMathMLMFraction")
        .ivar("operatorCore", &FormulonMathMLMFraction::operatorCore);
}
