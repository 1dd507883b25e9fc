/*
 * Passes the stop of a layer animation on to the effect it was made for, whether called directly
 * or through the name registered below.
 */
#include "app/textbook/slideshows/SWXZinjoEffectAnimationDelegate.h"

#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXAnimation.h"

OB_REGISTERS(SWXZinjoEffectAnimationDelegate);

Ref<SWXZinjoEffectAnimationDelegate> SWXZinjoEffectAnimationDelegate::makeWithEffect(SWXZinjoEffect* effect) {
    Ref<SWXZinjoEffectAnimationDelegate> d = adopt(new SWXZinjoEffectAnimationDelegate());
    d->mEffect = effect;
    return d;
}

void SWXZinjoEffectAnimationDelegate::animationDidStop_finished(UXAnimation* animation, bool finished) {
    // The lock holds the effect for the whole call, even if its end handler drops the last other
    // owner. Once the effect is gone the stop is ignored.
    if (Ref<SWXZinjoEffect> e = effect()) e->animationDidStop_finished(animation, finished);
}

void SWXZinjoEffectAnimationDelegate::obRegister(OBRegistry& r) {
    r.def<SWXZinjoEffectAnimationDelegate, OBObject>("SWXZinjoEffectAnimationDelegate")
        .exposed("animationDidStop:finished:", &SWXZinjoEffectAnimationDelegate::animationDidStop_finished);
}
