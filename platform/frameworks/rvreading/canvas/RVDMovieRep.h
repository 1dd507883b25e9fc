#pragma once
// A movie's rep: its standard knobs and, selected, the play knob at its centre.

#include "platform/frameworks/rvreading/canvas/RVDMediaRep.h"

class RVDMovieRep : public RVDMediaRep {
public:
    static void obRegister(OBRegistry&);

protected:
    RVDMovieRep() = default;

private:
    std::vector<Ref<OBObject>> impl_createKnobs();
};
