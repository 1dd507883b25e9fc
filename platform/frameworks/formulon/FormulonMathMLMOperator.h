#pragma once
// An operator and its character (0 when it has none).

#include "platform/frameworks/formulon/FormulonMathMLMToken.h"

#include <cstdint>

class FormulonMathMLMOperator : public FormulonMathMLMToken {
public:
    static Ref<FormulonMathMLMOperator> make() { return adopt(new FormulonMathMLMOperator()); }

    // Read by key under these names; the tests build trees through them.
    uint16_t operatorUnicharOrNul = 0;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMOperator() = default;
};
