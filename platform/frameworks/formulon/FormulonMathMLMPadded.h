/*
 * Adds no fields to FormulonMathMLUnaryNode, so this class marks the padding but records no amount
 * of space.
 */
#pragma once
// A child with space around it.

#include "platform/frameworks/formulon/FormulonMathMLUnaryNode.h"

class FormulonMathMLMPadded : public FormulonMathMLUnaryNode {
public:
    static Ref<FormulonMathMLMPadded> make() { return adopt(new FormulonMathMLMPadded()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMPadded() = default;
};
