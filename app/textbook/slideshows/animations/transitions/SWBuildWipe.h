#pragma once
// The wipe as a build: the object is wiped in, or wiped out in the opposite direction.

#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeBase.h"

class SWBuildWipe : public SWWipeBase, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildWipe> make();
    ~SWBuildWipe() override;
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static bool isTransition() { return false; }
    static bool requiresSingleTexturePerStage() { return true; }

    // Keeps the frame as the effect rectangle and answers it unchanged.
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override { SWWipeBase::renderFrameWithContext(context); }
    void animationDidEndWithContext(SWAnimationPluginContext* context) override {
        SWWipeBase::animationDidEndWithContext(context);
    }
    void initWithAnimationContext(SWAnimationContext* context) override { SWWipeBase::initWithAnimationContext(context); }

    static void obRegister(OBRegistry&);

private:
    SWBuildWipe() = default;
    bool p_isTransition() const override { return isTransition(); }
};
