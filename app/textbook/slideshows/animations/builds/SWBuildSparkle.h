#pragma once
// The Sparkle build: a hard straight edge sweeps across the object in one of four directions (11 left to
// right, 12 right to left, 13 top to bottom, 14 bottom to top), revealing it (build in) or hiding it (build
// out), with a stream of sparkles just ahead of the edge. The drawing is its SWSparkleEffect's.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

class SWSparkleEffect;

class SWBuildSparkle : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildSparkle> make();
    ~SWBuildSparkle() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVSparkle"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildSparkle-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    SWSparkleEffect* effect() const noexcept { return mEffect.get(); }
    GFRect frameRect() const noexcept { return mFrameRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildSparkle() = default;

    Ref<SWSparkleEffect> mEffect;
    UXTransform3D mBaseTransform{};
    GFRect mDrawableFrame{};
    GFRect mFrameRect{};
};
