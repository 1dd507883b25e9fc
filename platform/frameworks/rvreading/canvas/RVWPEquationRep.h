#pragma once
// An equation's rep: the equation's picture, drawn as an image is. It is hit
// where the picture has ink ("containsPoint:", dispatched), not over the blank
// parts of its box; within a slop, where ink lies that near.

#include "platform/frameworks/rvreading/canvas/RVDImageRep.h"

class RVWPEquationInfo;

class RVWPEquationRep : public RVDImageRep {
public:
    RVWPEquationInfo* equationInfo() const;       // "equationInfo"
    bool containsPoint(GFPoint naturalPoint);      // "containsPoint:", dispatched
    static void obRegister(OBRegistry&);

private:
    RVWPEquationRep() = default;
    bool impl_containsPoint(GFPoint point);
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop);
};
