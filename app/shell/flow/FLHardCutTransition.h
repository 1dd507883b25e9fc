#pragma once
// A swap without movement: the new content replaces the old at once.

#include "app/mediacore/controllers/VXViewControllerTransition.h"

class FLHardCutTransition : public VXViewControllerTransition {
public:
    FLHardCutTransition() { setAnimated(false); }
    static Ref<FLHardCutTransition> transition() { return adopt(new FLHardCutTransition()); }
    static void obRegister(OBRegistry&);
};
