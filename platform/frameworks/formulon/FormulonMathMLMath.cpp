/*
 * Registers the class at the top of the tree, with mExpression readable by key, as in
 * root.mExpression.
 */
#include "platform/frameworks/formulon/FormulonMathMLMath.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLMath);

void FormulonMathMLMath::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLMath, FormulonMathMLNode>("FormulonMathMLMath")
        .ivar("mExpression", &FormulonMathMLMath::mExpression);
}
