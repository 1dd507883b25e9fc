/*
 * Joins the wipe drawing of SWWipeBase to the frame hooks of SWFrameAnimator, with the render and
 * end hooks passing straight through to the base.
 */
#pragma once
// The wipe as a transition: the incoming slide is wiped in over the outgoing slide.

#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeBase.h"

class SWTransitionWipe : public SWWipeBase, public SWFrameAnimator {
public:
    static Ref<SWTransitionWipe> make();
    ~SWTransitionWipe() override;
    static bool isTransition() { return true; }

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override { SWWipeBase::renderFrameWithContext(context); }
    void animationDidEndWithContext(SWAnimationPluginContext* context) override {
        SWWipeBase::animationDidEndWithContext(context);
    }
    void initWithAnimationContext(SWAnimationContext* context) override { SWWipeBase::initWithAnimationContext(context); }

    static void obRegister(OBRegistry&);

private:
    SWTransitionWipe() = default;
    // A static method cannot be overridden, so the base asks through this virtual one; the answer
    // true makes it use the slide projection and draw the outgoing slide underneath.
    bool p_isTransition() const override { return isTransition(); }
};
