#pragma once
// The delegate an effect gives its layer animation groups. Layers hold their
// animations' delegates strongly; this one holds its effect weakly, so a group
// left on a layer after its end keeps no effect alive. One per effect, so the
// layer can tell a group replaced by the same effect from one replaced by another.

#include "platform/core/OBObject.h"

class OBRegistry;
class SWXZinjoEffect;
class UXAnimation;

class SWXZinjoEffectAnimationDelegate : public OBObject {
public:
    static Ref<SWXZinjoEffectAnimationDelegate> makeWithEffect(SWXZinjoEffect* effect);
    void animationDidStop_finished(UXAnimation* animation, bool finished);
    Ref<SWXZinjoEffect> effect() const { return mEffect.lock(); }

    static void obRegister(OBRegistry&);

private:
    SWXZinjoEffectAnimationDelegate() = default;
    Weak<SWXZinjoEffect> mEffect;
};
