/*
 * Registers mChildren once for the list-like nodes, so rows, tables and stacks answer to it by
 * inheritance.
 */
#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLListNode);

void FormulonMathMLListNode::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLListNode, FormulonMathMLNode>("FormulonMathMLListNode")
        .ivar("mChildren", &FormulonMathMLListNode::mChildren);
}
