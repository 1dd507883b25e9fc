#pragma once
// A base with a script over it only.

#include "platform/frameworks/formulon/FormulonMathMLMUnderover.h"

class FormulonMathMLMOver : public FormulonMathMLMUnderover {
public:
    static Ref<FormulonMathMLMOver> make() { return adopt(new FormulonMathMLMOver()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMOver() = default;
};
