/*
 * Makes the play knob at the middle of a rep's natural bounds: bounds of 160 by 90 at the origin
 * put it at (80, 45).
 */
#include "RVDMovieKnob.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS(RVDMovieKnob);

Ref<RVDMovieKnob> RVDMovieKnob::makeOnRep(RVDRep* rep) {
    Ref<RVDMovieKnob> knob = adopt(new RVDMovieKnob());
    // Without a rep the bounds are empty.
    const GFRect b = rep ? rep->naturalBounds() : GFRect{};
    knob->setUp({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2}, kTag, rep);
    return knob;
}

void RVDMovieKnob::obRegister(OBRegistry& r) { r.def<RVDMovieKnob, RVDKnob>("RVDMovieKnob").factory({}); }
