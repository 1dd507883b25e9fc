/*
 * A sibling of FormulonMathMLMRow under the list node, not a subclass, so kind-of tests tell the
 * two apart.
 */
#pragma once
// One row of a stack.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMStackRow : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMStackRow> make() { return adopt(new FormulonMathMLMStackRow()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMStackRow() = default;
};
