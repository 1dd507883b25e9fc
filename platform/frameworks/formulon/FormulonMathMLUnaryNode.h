#pragma once
// A node around one child.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLUnaryNode : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLUnaryNode> make() { return adopt(new FormulonMathMLUnaryNode()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> mChild;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLUnaryNode() = default;
};
