#pragma once
// The layout of an info holding other infos (a container info): one child layout per child info, in the info's order.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class RVDContainerLayout : public RVDLayout {
public:
    static Ref<RVDContainerLayout> makeWithInfo(RVDInfo* info);
    static void obRegister(OBRegistry&);

protected:
    RVDContainerLayout() = default;
};
