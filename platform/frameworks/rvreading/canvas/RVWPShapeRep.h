#pragma once
// A text box's rep: the shape, with the rep of its text as its one child.

#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"

class RVWPShapeRep : public RVDShapeRep {
public:
    RVWPRep* containedRep() const;          // "containedRep"
    // "willBeginEditingContainedRep", dispatched (the screen reader's support hooks it): the box has nothing to hide.
    void willBeginEditingContainedRep();
    static void obRegister(OBRegistry&);

private:
    RVWPShapeRep() = default;
    void impl_willBeginEditingContainedRep() {}
};
