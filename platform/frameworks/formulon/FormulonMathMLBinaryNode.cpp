/*
 * Registers the two-term node and its two keys, which subclasses share: a fraction answers to
 * mFirst without registering it again.
 */
#include "platform/frameworks/formulon/FormulonMathMLBinaryNode.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLBinaryNode);

void FormulonMathMLBinaryNode::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLBinaryNode, FormulonMathMLNode>("FormulonMathMLBinaryNode")
        .ivar("mFirst", &FormulonMathMLBinaryNode::mFirst)
        .ivar("mSecond", &FormulonMathMLBinaryNode::mSecond);
}
