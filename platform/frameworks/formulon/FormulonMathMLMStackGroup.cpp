/*
 * Registers the group as a list node; the rows it gathers are read by mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMStackGroup.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMStackGroup);

void FormulonMathMLMStackGroup::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMStackGroup, FormulonMathMLListNode>("FormulonMathMLMStackGroup");
}
