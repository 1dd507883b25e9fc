/*
 * Gives table rows a class of their own to be told apart by; the cells themselves sit in
 * FormulonMathMLListNode.
 */
#pragma once
// A table row of cells.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMTr : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMTr> make() { return adopt(new FormulonMathMLMTr()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMTr() = default;
};
