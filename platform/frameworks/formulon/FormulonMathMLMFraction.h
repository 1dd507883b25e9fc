#pragma once
// A numerator over a denominator, with the bar's operator.

#include "platform/frameworks/formulon/FormulonMathMLBinaryNode.h"

class FormulonMathMLMFraction : public FormulonMathMLBinaryNode {
public:
    static Ref<FormulonMathMLMFraction> make() { return adopt(new FormulonMathMLMFraction()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> operatorCore;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMFraction() = default;
};
