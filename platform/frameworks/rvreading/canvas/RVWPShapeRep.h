#pragma once
// A text box's rep: the shape, with the rep of its text as its one child.

#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"

class RVWPShapeRep : public RVDShapeRep {
public:
    RVWPRep* containedRep() const;          // "containedRep"
    void willBeginEditingContainedRep() {}  // "willBeginEditingContainedRep": the box has nothing to hide
    static void obRegister(OBRegistry&);

private:
    RVWPShapeRep() = default;
};
