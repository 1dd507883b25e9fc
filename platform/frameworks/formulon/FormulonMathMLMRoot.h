#pragma once
// A radicand under a root with an index.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLMRoot : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMRoot> make() { return adopt(new FormulonMathMLMRoot()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> schemataRadicand;
    Ref<FormulonMathMLNode> schemataIndex;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMRoot() = default;
};
