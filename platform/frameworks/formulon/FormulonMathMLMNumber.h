/*
 * The value stays as text in the inherited schemataTokenString; nothing here converts it to a
 * numeric type.
 */
#pragma once
// A number.

#include "platform/frameworks/formulon/FormulonMathMLMToken.h"

class FormulonMathMLMNumber : public FormulonMathMLMToken {
public:
    static Ref<FormulonMathMLMNumber> make() { return adopt(new FormulonMathMLMNumber()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMNumber() = default;
};
