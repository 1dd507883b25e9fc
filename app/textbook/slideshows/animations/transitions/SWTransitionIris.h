/*
 * Ties the drawing in SWIrisBase to the frame hooks of a transition, adding only the frame's size
 * at the begin.
 */
#pragma once
// The iris as a transition: the incoming slide shows through the circle over the outgoing slide.

#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWIrisBase.h"

class SWTransitionIris : public SWIrisBase, public SWFrameAnimator {
public:
    static Ref<SWTransitionIris> make();
    ~SWTransitionIris() override;
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static bool isTransition() { return true; }

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    // The base is named in the call, as an unqualified one would come back to this override
    // without end.
    void renderFrameWithContext(SWAnimationPluginContext* context) override { SWIrisBase::renderFrameWithContext(context); }
    void animationDidEndWithContext(SWAnimationPluginContext* context) override {
        SWIrisBase::animationDidEndWithContext(context);
    }

    static void obRegister(OBRegistry&);

private:
    SWTransitionIris() = default;
    // Answers from the static method, so class and instance cannot disagree.
    bool p_isTransition() const override { return isTransition(); }
};
