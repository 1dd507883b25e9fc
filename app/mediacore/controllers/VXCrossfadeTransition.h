#pragma once
// The incoming view fades in while the outgoing one fades out.

#include "app/mediacore/controllers/VXViewControllerTransition.h"

class VXCrossfadeTransition : public VXViewControllerTransition {
public:
    VXCrossfadeTransition() : VXViewControllerTransition(false) {}
    static Ref<VXCrossfadeTransition> make() { return adopt(new VXCrossfadeTransition()); }
    static void obRegister(OBRegistry&);

private:
    void impl_prepareTransition();
    void impl_performTransition();
    void impl_cleanupTransition();
};
