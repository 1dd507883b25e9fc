/*
 * Derives from the list node, not from the stack or its row, so a kind-of-stack test does not
 * match it.
 */
#pragma once
// A carry over a stack's digits.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMStackCarry : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMStackCarry> make() { return adopt(new FormulonMathMLMStackCarry()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMStackCarry() = default;
};
