/*
 * Registers the identifier as a token; its text and styling are read by the inherited keys.
 */
#include "platform/frameworks/formulon/FormulonMathMLMIdentifier.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMIdentifier);

void FormulonMathMLMIdentifier::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMIdentifier, FormulonMathMLMToken>("FormulonMathMLMIdentifier");
}
