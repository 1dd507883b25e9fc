#pragma once
// The root of a tree: the whole expression.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLMath : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMath> make() { return adopt(new FormulonMathMLMath()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> mExpression;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMath() = default;
};
