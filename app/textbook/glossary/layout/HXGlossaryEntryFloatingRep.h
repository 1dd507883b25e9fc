#pragma once
// The rep all of an entry's floating drawables hang under: their reps draw them, it draws nothing itself.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

class OBRegistry;

class HXGlossaryEntryFloatingRep : public RVDContainerRep {
public:
    void drawInLayerContext(OBObject* context);

    static void obRegister(OBRegistry&);

private:
    HXGlossaryEntryFloatingRep() = default;
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_drawInContext(GFContext*) {}
};
