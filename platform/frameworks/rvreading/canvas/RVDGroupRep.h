#pragma once
// A group's rep: its children carry the group's transform through their layouts.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

class RVDGroupRep : public RVDContainerRep {
public:

    static void obRegister(OBRegistry&);

protected:
    RVDGroupRep() = default;

};
