/*
 * Registers the equation with its source bytes and tree root, the starting point for key paths
 * such as root.mExpression.
 */
#include "platform/frameworks/formulon/FormulonEquation.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FormulonEquation);

void FormulonEquation::obRegister(OBRegistry& r) {
    r.def<FormulonEquation, OBObject>("FormulonEquation")
        .ivar("mSource", &FormulonEquation::mSource)
        .ivar("root", &FormulonEquation::root);
}
