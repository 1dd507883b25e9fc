#pragma once
// The iris as a build: the object comes into view through the circle, or goes out of view.

#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWIrisBase.h"

class SWBuildIris : public SWIrisBase, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildIris> make();
    ~SWBuildIris() override;
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static bool isTransition() { return false; }
    static bool requiresSingleTexturePerStage() { return true; }

    // The effect rectangle is the frame's size at the origin; the frame is answered unchanged.
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override { SWIrisBase::renderFrameWithContext(context); }
    void animationDidEndWithContext(SWAnimationPluginContext* context) override {
        SWIrisBase::animationDidEndWithContext(context);
    }

    static void obRegister(OBRegistry&);

private:
    SWBuildIris() = default;
    bool p_isTransition() const override { return isTransition(); }
};
