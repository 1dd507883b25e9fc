#pragma once
// A node of two terms.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLBinaryNode : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLBinaryNode> make() { return adopt(new FormulonMathMLBinaryNode()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> mFirst;
    Ref<FormulonMathMLNode> mSecond;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLBinaryNode() = default;
};
