#pragma once
// The Shimmer build: the object dissolves into small pieces that drift apart, turn and fade while
// star-shaped glints ride on them (build out), or the same motion runs backwards and the glinting pieces
// gather into the object (build in). The drawing is its SWShimmerEffect's.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

class SWShimmerEffect;

class SWBuildShimmer : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildShimmer> make();
    ~SWBuildShimmer() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVShimmer"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static int32_t directionType() { return 8; }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildShimmer-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    SWShimmerEffect* effect() const noexcept { return mEffect.get(); }
    GFRect frameRect() const noexcept { return mFrameRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildShimmer() = default;

    Ref<SWShimmerEffect> mEffect;
    UXTransform3D mBaseTransform{};
    GFRect mDrawableFrame{};
    GFRect mFrameRect{};
};
