#pragma once
// An equation: its MathML source bytes and the tree read from them.

#include "platform/core/OBObject.h"
#include "platform/core/OBData.h"
#include "platform/frameworks/formulon/FormulonMathMLMath.h"

class OBRegistry;

class FormulonEquation : public OBObject {
public:
    static Ref<FormulonEquation> make() { return adopt(new FormulonEquation()); }

    // Read by key under these names; the tests build trees through them.
    OBData mSource;
    Ref<FormulonMathMLMath> root;

    static void obRegister(OBRegistry&);

protected:
    FormulonEquation() = default;
};
