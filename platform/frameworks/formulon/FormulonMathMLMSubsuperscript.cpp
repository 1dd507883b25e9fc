/*
 * Registers the kernel and its two scripts under the base node. The single-script classes derive
 * from this one, so the same three keys read all three kinds.
 */
#include "platform/frameworks/formulon/FormulonMathMLMSubsuperscript.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMSubsuperscript);

void FormulonMathMLMSubsuperscript::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMSubsuperscript, FormulonMathMLNode>("FormulonMathMLMSubsuperscript")
        .ivar("schemataKernel", &FormulonMathMLMSubsuperscript::schemataKernel)
        .ivar("schemataSubscript", &FormulonMathMLMSubsuperscript::schemataSubscript)
        .ivar("schemataSuperscript", &FormulonMathMLMSubsuperscript::schemataSuperscript);
}
