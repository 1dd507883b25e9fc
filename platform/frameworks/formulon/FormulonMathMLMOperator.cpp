/*
 * Registers the operator as a token and adds its 16-bit character, which reads as 0 until set.
 */
#include "platform/frameworks/formulon/FormulonMathMLMOperator.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMOperator);

void FormulonMathMLMOperator::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMOperator, FormulonMathMLMToken>("FormulonMathMLMOperator")
        .ivar("operatorUnicharOrNul", &FormulonMathMLMOperator::operatorUnicharOrNul);
}
