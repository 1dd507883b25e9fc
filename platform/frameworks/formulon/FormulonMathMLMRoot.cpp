/*
 * Registers the root under the base node with keys for radicand and index, both of which the
 * square root inherits.
 */
#include "platform/frameworks/formulon/FormulonMathMLMRoot.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMRoot);

void FormulonMathMLMRoot::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMRoot, FormulonMathMLNode>("FormulonMathMLMRoot")
        .ivar("schemataRadicand", &FormulonMathMLMRoot::schemataRadicand)
        .ivar("schemataIndex", &FormulonMathMLMRoot::schemataIndex);
}
