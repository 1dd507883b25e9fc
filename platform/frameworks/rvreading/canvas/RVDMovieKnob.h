#pragma once
// The play knob a selected movie shows at its centre, over the standard knobs;
// a tap on it plays the movie from the start of its data.

#include "platform/frameworks/rvreading/canvas/RVDKnob.h"

class RVDMovieKnob : public RVDKnob {
public:
    static constexpr uint64_t kTag = 10;
    static Ref<RVDMovieKnob> makeOnRep(RVDRep* rep);  // at the centre of the rep's natural bounds
    static void obRegister(OBRegistry&);

private:
    RVDMovieKnob() = default;
};
