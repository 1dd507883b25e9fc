/*
 * Adds no fields; a long division holds its working as this exact class, not as a general node.
 */
#pragma once
// Stacked rows, as in written arithmetic.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMStack : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMStack> make() { return adopt(new FormulonMathMLMStack()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMStack() = default;
};
