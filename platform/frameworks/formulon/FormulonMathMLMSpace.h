/*
 * Being a token, it has inherited text and styling fields, and it adds no width field.
 */
#pragma once
// Space between nodes.

#include "platform/frameworks/formulon/FormulonMathMLMToken.h"

class FormulonMathMLMSpace : public FormulonMathMLMToken {
public:
    static Ref<FormulonMathMLMSpace> make() { return adopt(new FormulonMathMLMSpace()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMSpace() = default;
};
