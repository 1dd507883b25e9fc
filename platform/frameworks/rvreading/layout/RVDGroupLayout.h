#pragma once
// A group's layout: its children are placed in the group's own coordinates, so the group's rotation and position carry them.

#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"

class RVDGroupLayout : public RVDContainerLayout {
public:
    static Ref<RVDGroupLayout> makeWithInfo(RVDInfo* info);
    static void obRegister(OBRegistry&);

protected:
    RVDGroupLayout() = default;
};
