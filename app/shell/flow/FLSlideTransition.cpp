#include "app/shell/flow/FLSlideTransition.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLSlideTransition);

Ref<FLSlideTransition> FLSlideTransition::transitionWithDirection(uint64_t direction) {
    Ref<FLSlideTransition> t = adopt(new FLSlideTransition());
    t->_direction = direction;
    t->setDuration(kDuration);
    // The kit's slide: 0 comes in from the left, 1 from the right.
    if (direction <= 1) t->setType(int32_t(direction));
    else t->setAnimated(false);
    return t;
}

void FLSlideTransition::impl_plainInit(OBObject* self) { obRaiseUseDesignatedInitializer(self, "initWithDirection:"); }

void FLSlideTransition::obRegister(OBRegistry& r) {
    r.def<FLSlideTransition, VXSlideTransition>("FLSlideTransition")
        .ivar("_direction", &FLSlideTransition::_direction)
        .method<void(OBObject*)>("init", &FLSlideTransition::impl_plainInit);
}
