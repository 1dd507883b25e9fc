#pragma once
// The incoming view fades in over the outgoing one, rasterised while it fades.

#include "app/mediacore/controllers/VXViewControllerTransition.h"

class VXFadeInTransition : public VXViewControllerTransition {
public:
    VXFadeInTransition() : VXViewControllerTransition(false) {}
    static Ref<VXFadeInTransition> make() { return adopt(new VXFadeInTransition()); }
    static void obRegister(OBRegistry&);

private:
    void impl_prepareTransition();
    void impl_performTransition();
    void impl_cleanupTransition();
};
