#include "app/shell/flow/FLCrossFadeTransition.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLCrossFadeTransition);

Ref<FLCrossFadeTransition> FLCrossFadeTransition::transitionWithDuration(double duration) {
    Ref<FLCrossFadeTransition> t = adopt(new FLCrossFadeTransition());
    t->setDuration(duration);
    return t;
}

void FLCrossFadeTransition::obRegister(OBRegistry& r) {
    r.def<FLCrossFadeTransition, VXCrossfadeTransition>("FLCrossFadeTransition");
}
