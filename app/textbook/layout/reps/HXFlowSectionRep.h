#pragma once
// The rep of a flow section: as the section's rep, and when the canvas scrolls
// it into view before its page layout exists, it asks the canvas controller to
// lay the section out in the background.

#include "app/textbook/layout/reps/HXSectionRep.h"

class OBRegistry;

class HXFlowSectionRep : public HXSectionRep {
public:
    static Ref<HXFlowSectionRep> make();

    void canvasDidScrollInFlowMode();

    static void obRegister(OBRegistry&);

private:
    HXFlowSectionRep() = default;
};
