/*
 * Registers the text and styling keys shared by the leaf classes, so that identifiers, numbers and
 * spaces need none of their own.
 */
#include "platform/frameworks/formulon/FormulonMathMLMToken.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMToken);

void FormulonMathMLMToken::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMToken, FormulonMathMLNode>("FormulonMathMLMToken")
        .ivar("schemataTokenString", &FormulonMathMLMToken::schemataTokenString)
        .ivar("schemataFontStyling", &FormulonMathMLMToken::schemataFontStyling);
}
