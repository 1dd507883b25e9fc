#pragma once
// A node whose children follow one another.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

#include <string>
#include <vector>

class FormulonMathMLListNode : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLListNode> make() { return adopt(new FormulonMathMLListNode()); }

    // Read by key under these names; the tests build trees through them.
    std::vector<Ref<FormulonMathMLNode>> mChildren;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLListNode() = default;
};
