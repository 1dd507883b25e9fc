/*
 * Adds no fields to the list node, so the fence characters are not held here, just the children
 * between them.
 */
#pragma once
// Children between fences.

#include "platform/frameworks/formulon/FormulonMathMLListNode.h"

class FormulonMathMLMFenced : public FormulonMathMLListNode {
public:
    static Ref<FormulonMathMLMFenced> make() { return adopt(new FormulonMathMLMFenced()); }

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLMFenced() = default;
};
