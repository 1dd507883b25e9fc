/*
 * Adds no fields: the name is the inherited schemataTokenString, and the class alone tells it from
 * a number.
 */
#pragma once
// A name, such as a variable.

#include "platform/frameworks/formulon/FormulonMathMLMToken.h"

class FormulonMathMLMIdentifier : public FormulonMathMLMToken {
public:
    static Ref<FormulonMathMLMIdentifier> make() { return adopt(new FormulonMathMLMIdentifier()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMIdentifier() = default;
};
