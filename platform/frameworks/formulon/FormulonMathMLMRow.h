/*
 * Adds no fields; the inherited vector keeps the nodes in order and is empty after make().
 */
#pragma once
// A row of nodes.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMRow : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMRow> make() { return adopt(new FormulonMathMLMRow()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMRow() = default;
};
