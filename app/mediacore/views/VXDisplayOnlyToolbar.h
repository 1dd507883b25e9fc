#pragma once
// A toolbar that never takes touches: they reach the views behind it, also
// over its buttons.

#include "app/mediacore/views/VXToolbar.h"

class VXDisplayOnlyToolbar : public VXToolbar {
public:
    VXDisplayOnlyToolbar() = default;
    static void obRegister(OBRegistry&);

private:
    bool impl_pointInside(GFPoint, UXEvent*) { return false; }
};
