/*
 * Registers the division under the base node with two keys; mStack holds a FormulonMathMLMStack,
 * while mDivisor accepts any node.
 */
#include "platform/frameworks/formulon/FormulonMathMLMLongDivision.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMLongDivision);

void FormulonMathMLMLongDivision::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMLongDivision, FormulonMathMLNode>("FormulonMathMLMLongDivision")
        .ivar("mDivisor", &FormulonMathMLMLongDivision::mDivisor)
        .ivar("mStack", &FormulonMathMLMLongDivision::mStack);
}
