/*
 * Extends the media rep's knobs with the play knob and registers a factory, which the abstractly
 * registered base class leaves empty.
 */
#include "RVDMovieRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDMovieKnob.h"

OB_REGISTERS(RVDMovieRep);

std::vector<Ref<OBObject>> RVDMovieRep::impl_createKnobs() {
    // Starting from the base's list keeps the standard knobs ahead of the play knob.
    std::vector<Ref<OBObject>> knobs = RVDMediaRep::impl_createKnobs();
    knobs.emplace_back(RVDMovieKnob::makeOnRep(this));
    return knobs;
}

void RVDMovieRep::obRegister(OBRegistry& r) {
    r.def<RVDMovieRep, RVDMediaRep>("RVDMovieRep")
        .factory([] { return Ref<OBObject>(adopt(new RVDMovieRep())); })
        .dispatched("createKnobs", &RVDMovieRep::impl_createKnobs);
}
