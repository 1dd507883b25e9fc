#pragma once
// A divisor and the stack of a written division.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"
#include "platform/frameworks/formulon/FormulonMathMLMStack.h"

class FormulonMathMLMLongDivision : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMLongDivision> make() { return adopt(new FormulonMathMLMLongDivision()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> mDivisor;
    Ref<FormulonMathMLMStack> mStack;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMLongDivision() = default;
};
