#pragma once
// The rep of a layout with children: it draws nothing itself and is hit only
// through its children.

#include "platform/frameworks/rvreading/canvas/RVDRep.h"

class RVDContainerRep : public RVDRep {
public:

    static void obRegister(OBRegistry&);

protected:
    RVDContainerRep() = default;

private:
    uint32_t impl_hitTestOptions() { return RVDHitTestChildren; }
};
