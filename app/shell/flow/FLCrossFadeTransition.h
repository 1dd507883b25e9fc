#pragma once
// The new content fades in over the old, 0.25 seconds unless told otherwise.

#include "app/mediacore/controllers/VXCrossfadeTransition.h"

class FLCrossFadeTransition : public VXCrossfadeTransition {
public:
    static constexpr double kDefaultDuration = 0.25;
    FLCrossFadeTransition() { setDuration(kDefaultDuration); }
    static Ref<FLCrossFadeTransition> transition() { return transitionWithDuration(kDefaultDuration); }
    static Ref<FLCrossFadeTransition> transitionWithDuration(double duration);
    static void obRegister(OBRegistry&);
};
