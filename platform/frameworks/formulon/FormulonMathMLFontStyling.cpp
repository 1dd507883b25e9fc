/*
 * Registers the styling object, whose variant is read through a token by a path such as
 * schemataFontStyling.scriptVariant.
 */
#include "platform/frameworks/formulon/FormulonMathMLFontStyling.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLFontStyling);

void FormulonMathMLFontStyling::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLFontStyling, OBObject>("FormulonMathMLFontStyling")
        .ivar("scriptVariant", &FormulonMathMLFontStyling::scriptVariant);
}
