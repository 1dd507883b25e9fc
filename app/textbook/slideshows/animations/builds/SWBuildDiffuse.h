#pragma once
// The Diffuse build: the object breaks into a grid of small pieces of its image that scatter sideways,
// spin and fade, column after column (build out only).

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

class RVDGLShader;
class RVDTexturedRectangle;
class SWBuildDiffuseSystem;

class SWBuildDiffuse : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildDiffuse> make();
    ~SWBuildDiffuse() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVDiffuse"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildDiffuse-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    // The direction the other way round (11 ↔ 12, 13 ↔ 14, …); any other code stays as it is.
    static uint64_t oppositeDirection(uint64_t direction);

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build);

    SWBuildDiffuseSystem* diffuseSystem() const noexcept { return mDiffuseSystem.get(); }
    GFRect frameRect() const noexcept { return mFrameRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildDiffuse() = default;

    Ref<SWBuildDiffuseSystem> mDiffuseSystem;
    Ref<RVDGLShader> mDiffuseShader;
    UXTransform3D mBaseTransform{};
    GFRect mFrameRect{};
    Ref<RVDTexturedRectangle> mObjectTexture;
};
