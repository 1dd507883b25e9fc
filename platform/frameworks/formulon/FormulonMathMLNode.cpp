/*
 * Registers the common base class of the nodes, which has no ivars.
 */
#include "platform/frameworks/formulon/FormulonMathMLNode.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonMathMLNode);

void FormulonMathMLNode::obRegister(OBRegistry& r) {
    r.def<FormulonMathMLNode, OBObject>("FormulonMathMLNode");
}
