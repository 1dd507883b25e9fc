/*
 * Registers the word holder directly under OBObject, so it is not a tree node itself, with
 * mChildren readable by key.
 */
#include "platform/frameworks/formulon/FormulonMathMLTokenContent.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLTokenContent);

void FormulonMathMLTokenContent::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLTokenContent, OBObject>("FormulonMathMLTokenContent")
        .ivar("mChildren", &FormulonMathMLTokenContent::mChildren);
}
