/*
 * Adds no fields, and the inherited children are typed as general nodes, so the compiler does not
 * require them to be rows.
 */
#pragma once
// Rows of a stack aligned together.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMStackGroup : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMStackGroup> make() { return adopt(new FormulonMathMLMStackGroup()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMStackGroup() = default;
};
