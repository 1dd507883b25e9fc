/*
 * Registers the stack as a list node, so its rows are read by mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMStack.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMStack);

void FormulonMathMLMStack::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMStack, FormulonMathMLListNode>("FormulonMathMLMStack");
}
