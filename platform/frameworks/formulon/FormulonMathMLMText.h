#pragma once
// Running text inside an equation.

#include "platform/frameworks/formulon/FormulonMathMLMToken.h"
#include "platform/frameworks/formulon/FormulonMathMLTokenContent.h"

class FormulonMathMLMText : public FormulonMathMLMToken {
public:
    static Ref<FormulonMathMLMText> make() { return adopt(new FormulonMathMLMText()); }

    // Read by key under these names; the tests build trees through them.
    Ref<FormulonMathMLTokenContent> mContent;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMText() = default;
};
