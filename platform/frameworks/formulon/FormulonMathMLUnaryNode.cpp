/*
 * Registers the one-child class so that mChild can be read by key, also as a step in a longer
 * path.
 */
#include "platform/frameworks/formulon/FormulonMathMLUnaryNode.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLUnaryNode);

void FormulonMathMLUnaryNode::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLUnaryNode, FormulonMathMLNode>("FormulonMathMLUnaryNode")
        .ivar("mChild", &FormulonMathMLUnaryNode::mChild);
}
