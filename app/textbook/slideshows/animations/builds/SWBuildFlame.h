#pragma once
// The Flame build: the object rises out of flames (build in) or burns away (build out). Flame particles
// rise from the lowest opaque pixel of the object's columns, drawn additively at half resolution into an
// off-screen buffer and composited over the object, whose opacity follows an eased ramp.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <cstddef>

class RVDGLDataBuffer;
class RVDGLFrameBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWBuildFlameSystem;

class SWBuildFlame : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    static Ref<SWBuildFlame> make();
    ~SWBuildFlame() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVFlame"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildFlame-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    // ⌊(d + max(0, 1 − d/2)) × ⌊(W/H) × 150⌋⌋, at most the particle system's maximum.
    static size_t p_particleCountForDuration(double duration, GFSize objectSize);

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    SWBuildFlameSystem* flameSystem() const noexcept { return mFlameSystem.get(); }
    GFRect frameRect() const noexcept { return mFrameRect; }
    // The object's opacity (before its texture's own) at the ramp value a, and the threshold of the build.
    static double objectOpacity(double a, double threshold);
    static double threshold(bool buildOut, double duration);

    static void obRegister(OBRegistry&);

private:
    SWBuildFlame() = default;
    Ref<SWBuildFlameSystem> p_flameSystemForTR_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build);
    void p_setupFBOWithSize(GFSize size);
    UXTransform3D p_orthoTransformWithScale_offset(double scale, GFPoint offset) const;

    Ref<SWBuildFlameSystem> mFlameSystem;
    Ref<RVDGLShader> mFlameShader;
    Ref<RVDGLTextureInfo> mFlameTexture;
    UXTransform3D mBaseTransform{};
    Ref<RVDGLShader> mObjectShader;
    Ref<RVDGLDataBuffer> mObjectDataBuffer;
    GFRect mDrawableFrame{};
    GFRect mFrameRect{};
    Ref<RVDGLShader> mFBOShader;
    Ref<RVDGLDataBuffer> mFBODataBuffer;
    // The off-screen colour buffer and its frame buffer, owned together.
    Ref<RVDGLFrameBuffer> mFramebuffer;
    Ref<RVDTexturedRectangle> mObjectTexture;
};
