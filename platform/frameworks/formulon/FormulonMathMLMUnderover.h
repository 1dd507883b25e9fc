#pragma once
// A base with scripts over and under it.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLMUnderover : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMUnderover> make() { return adopt(new FormulonMathMLMUnderover()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> schemataBase;
    Ref<FormulonMathMLNode> schemataOver;
    Ref<FormulonMathMLNode> schemataUnder;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMUnderover() = default;
};
