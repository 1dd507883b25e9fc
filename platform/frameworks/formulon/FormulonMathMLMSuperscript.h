/*
 * The inherited schemataSubscript can still be read by key; it is null on a node fresh from
 * make().
 */
#pragma once
// A kernel with a superscript only.

#include "platform/frameworks/formulon/FormulonMathMLMSubsuperscript.h"

class FormulonMathMLMSuperscript : public FormulonMathMLMSubsuperscript {
public:
    static Ref<FormulonMathMLMSuperscript> make() { return adopt(new FormulonMathMLMSuperscript()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMSuperscript() = default;
};
