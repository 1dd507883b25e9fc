#pragma once
// The Vanish build (build out): for the first fifth of a second the object flares, drawn additively through its
// pre-blurred levels as the "Vanish" curves fade and blur it; from the first tenth of a second it bursts into a
// cloud of sparkling particles of its colours flying outward, which fade by the end.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <string>
#include <vector>

class RVDGLDataBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWAnimParameterGroup;
class SWBuildVanishBlurTexture;
class SWBuildVanishParticleSystem;

class SWBuildVanish : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    static constexpr size_t maximumParticleCount = 10000;

    static Ref<SWBuildVanish> make();
    ~SWBuildVanish() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.Vanish"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildVanish-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    static void upgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}
    static void downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic, uint64_t);

    // ⌊10000 × (object area ÷ slide area)^¼⌋, the share held to 1; 0 for an empty object or slide.
    static size_t particleCountForObject(GFSize object, GFSize slide);
    // The build's duration as a frame reads it: the default 2 s when it is not a positive number.
    static double effectiveDuration(double duration);
    // When the flare and the particles draw: seconds into the build below 0.2 and from 0.1.
    static bool drawsObject(double percent, double duration) { return percent * duration < 0.2; }
    static bool drawsParticles(double percent, double duration) { return percent * duration >= 0.1; }
    // Where the blur curve is read: through the first tenth of a second, then at 0.
    static double blurCurvePercent(double percent, double duration);

    void initWithAnimationContext(SWAnimationContext* context) override;
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void teardown();

    SWBuildVanishParticleSystem* particleSystem() const noexcept { return mVanishParticleSystem.get(); }
    GFRect animationRect() const noexcept { return mAnimationRect; }
    size_t levelCount() const noexcept { return mEntries.empty() ? 0 : mEntries.back().levels.size(); }

    static void obRegister(OBRegistry&);

private:
    SWBuildVanish() = default;
    void p_setupBlurTexturesWithContext(SWAnimationPluginContext* context);
    void p_setupMVPMatricesWithContext(SWAnimationPluginContext* context);
    void p_setupShadersWithContext(SWAnimationPluginContext* context);
    void p_setupParticleTexture();
    void p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, double duration);
    void p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity(double percent, bool sparkles, double opacity);

    struct Entry {
        const RVDTexturedRectangle* texture;
        std::vector<Ref<SWBuildVanishBlurTexture>> levels;
        Ref<RVDGLDataBuffer> quad;
    };

    Ref<SWAnimParameterGroup> mParameterGroup;
    Ref<RVDGLShader> mShader;
    std::vector<Entry> mEntries;
    bool mTablesMade = false;
    Ref<SWBuildVanishParticleSystem> mVanishParticleSystem;
    Ref<RVDGLShader> mVanishParticleShader;
    Ref<RVDGLTextureInfo> mParticleTextureInfo;
    UXTransform3D mProjectionMatrix{};
    GFRect mAnimationRect{};
};
