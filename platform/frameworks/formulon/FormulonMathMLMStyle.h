/*
 * Adds no fields to FormulonMathMLUnaryNode, so the class marks a style change without recording
 * which style.
 */
#pragma once
// A child set in another style.

#include "platform/frameworks/formulon/FormulonMathMLUnaryNode.h"

class FormulonMathMLMStyle : public FormulonMathMLUnaryNode {
public:
    static Ref<FormulonMathMLMStyle> make() { return adopt(new FormulonMathMLMStyle()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMStyle() = default;
};
