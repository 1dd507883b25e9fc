/*
 * Adds no fields; rows are inherited children typed as general nodes, and no column count is kept.
 */
#pragma once
// A table of rows.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMTable : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMTable> make() { return adopt(new FormulonMathMLMTable()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMTable() = default;
};
