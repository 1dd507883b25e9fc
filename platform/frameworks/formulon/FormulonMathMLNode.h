#pragma once
// One node of an equation's MathML tree.

#include "platform/core/OBObject.h"

class OBRegistry;

class FormulonMathMLNode : public OBObject {
public:
    static Ref<FormulonMathMLNode> make() { return adopt(new FormulonMathMLNode()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLNode() = default;
};
