/*
 * The inherited schemataIndex can still be read by key; it is null on a node fresh from make().
 */
#pragma once
// A square root: no index.

#include "platform/frameworks/formulon/FormulonMathMLMRoot.h"

class FormulonMathMLMSqrt : public FormulonMathMLMRoot {
public:
    static Ref<FormulonMathMLMSqrt> make() { return adopt(new FormulonMathMLMSqrt()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMSqrt() = default;
};
