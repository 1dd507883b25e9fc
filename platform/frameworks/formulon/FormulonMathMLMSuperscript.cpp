/*
 * Registers the superscript under the combined script class, from which it takes its three keys.
 */
#include "platform/frameworks/formulon/FormulonMathMLMSuperscript.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMSuperscript);

void FormulonMathMLMSuperscript::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMSuperscript, FormulonMathMLMSubsuperscript>("FormulonMathMLMSuperscript");
}
