/*
 * Registers the text as a token and adds mContent, an object that holds its words separately.
 */
#include "platform/frameworks/formulon/FormulonMathMLMText.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMText);

void FormulonMathMLMText::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMText, FormulonMathMLMToken>("FormulonMathMLMText")
        .ivar("mContent", &FormulonMathMLMText::mContent);
}
