/*
 * Registers the action directly under the base node, with its wrapped expression as the one key it
 * adds.
 */
#include "platform/frameworks/formulon/FormulonMathMLMAction.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMAction);

void FormulonMathMLMAction::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMAction, FormulonMathMLNode>("FormulonMathMLMAction")
        .ivar("mExpression", &FormulonMathMLMAction::mExpression);
}
