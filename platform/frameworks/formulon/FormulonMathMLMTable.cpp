/*
 * Registers the table as a list node, so its rows are read by mChildren.
 */
#include "platform/frameworks/formulon/FormulonMathMLMTable.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMTable);

void FormulonMathMLMTable::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMTable, FormulonMathMLListNode>("FormulonMathMLMTable");
}
