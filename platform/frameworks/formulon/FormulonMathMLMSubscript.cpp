/*
 * Registers the subscript under the combined script class, from which it takes its three keys.
 */
#include "platform/frameworks/formulon/FormulonMathMLMSubscript.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMSubscript);

void FormulonMathMLMSubscript::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMSubscript, FormulonMathMLMSubsuperscript>("FormulonMathMLMSubscript");
}
