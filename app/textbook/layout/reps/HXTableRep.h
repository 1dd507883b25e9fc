#pragma once
// A textbook table's rep: the engine's table rep, which does no work of its own
// when the canvas scrolls.

#include "platform/frameworks/rvreading/canvas/RVTTableRep.h"

class HXTableRep : public RVTTableRep {
public:
    void viewScrollDidChange() {}        // "viewScrollDidChange"
    void didEndScrollingOperation() {}   // "didEndScrollingOperation"
    static void obRegister(OBRegistry&);

private:
    HXTableRep() = default;
};
