#pragma once
// A footer's divider: a faint black line a whole point (or one device pixel) high, its layer's background.

#include "platform/frameworks/rvreading/canvas/RVDRep.h"

class OBRegistry;

class HXGlossaryDividerRep : public RVDRep {
public:
    static void obRegister(OBRegistry&);

    void didUpdateLayer(UXLayer* layer);

private:
    HXGlossaryDividerRep() = default;
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_updateFromLayout();
};
