#pragma once
// The rep of a widget's background: the engine's shape rep, by its own name so
// widgets can find their background among their child reps.

#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"

class HXWWidgetBackgroundRep : public RVDShapeRep {
public:
    static void obRegister(OBRegistry&);

private:
    HXWWidgetBackgroundRep() = default;
};
