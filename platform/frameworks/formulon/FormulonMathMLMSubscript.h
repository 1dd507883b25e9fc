/*
 * The inherited schemataSuperscript can still be read by key; it is null on a node fresh from
 * make().
 */
#pragma once
// A kernel with a subscript only.

#include "platform/frameworks/formulon/FormulonMathMLMSubsuperscript.h"

class FormulonMathMLMSubscript : public FormulonMathMLMSubsuperscript {
public:
    static Ref<FormulonMathMLMSubscript> make() { return adopt(new FormulonMathMLMSubscript()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMSubscript() = default;
};
