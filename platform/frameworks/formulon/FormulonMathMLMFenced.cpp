/*
 * Registers the fenced node as a list node; its children are read by the inherited mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMFenced.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMFenced);

void FormulonMathMLMFenced::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMFenced, FormulonMathMLListNode>("FormulonMathMLMFenced");
}
