#pragma once
// A kernel with a subscript and a superscript.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"

class FormulonMathMLMSubsuperscript : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMSubsuperscript> make() { return adopt(new FormulonMathMLMSubsuperscript()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLNode> schemataKernel;
    Ref<FormulonMathMLNode> schemataSubscript;
    Ref<FormulonMathMLNode> schemataSuperscript;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMSubsuperscript() = default;
};
