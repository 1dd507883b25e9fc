#pragma once
// An interactive wrapper: what shows is its expression.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLMAction : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMAction> make() { return adopt(new FormulonMathMLMAction()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> mExpression;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMAction() = default;
};
