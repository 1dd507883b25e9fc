#pragma once
// A base with a script under it only.

#include "platform/frameworks/formulon/FormulonMathMLMUnderover.h"

class FormulonMathMLMUnder : public FormulonMathMLMUnderover {
public:
    static Ref<FormulonMathMLMUnder> make() { return adopt(new FormulonMathMLMUnder()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMUnder() = default;
};
