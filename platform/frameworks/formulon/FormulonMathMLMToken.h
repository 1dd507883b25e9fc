#pragma once
// A leaf with text: identifiers, numbers, operators, spaces, text.

#include "platform/frameworks/formulon/FormulonMathMLNode.h"
#include "platform/frameworks/formulon/FormulonMathMLFontStyling.h"

#include <string>
#include <vector>

class FormulonMathMLMToken : public FormulonMathMLNode {
public:
    static Ref<FormulonMathMLMToken> make() { return adopt(new FormulonMathMLMToken()); }

    // Read by key under these names; the tests build trees through them.
    std::string schemataTokenString;
    Ref<FormulonMathMLFontStyling> schemataFontStyling;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMToken() = default;
};
