/*
 * A list node itself, so a cell can hold several nodes without a row around them.
 */
#pragma once
// A table cell.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMTd : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMTd> make() { return adopt(new FormulonMathMLMTd()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMTd() = default;
};
