#pragma once
// A sound's rep: a movie's without a picture or a play knob.

#include "platform/frameworks/rvreading/canvas/RVDMediaRep.h"

class RVDAudioRep : public RVDMediaRep {
public:
    static void obRegister(OBRegistry&);

protected:
    RVDAudioRep() = default;
};
