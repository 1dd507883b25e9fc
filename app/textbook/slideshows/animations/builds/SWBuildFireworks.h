#pragma once
// The Fireworks build (build in): while the object fades in, fireworks burst one after another over its area,
// each a flash and a sphere of coloured sparks falling under gravity, leaving trails that fade frame by frame,
// with a glow (bloom) on renderers that are not of the older class. The effect draws over the whole slide.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <array>
#include <string>
#include <vector>

class RVDGLBloomEffect;
class RVDGLDataBuffer;
class RVDGLFrameBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWAnimParameterGroup;
class SWAnimatedBuild;
class SWBuildFireworksSystem;

class SWBuildFireworks : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    // A duration that is not a number above this counts as this, for every count and timing.
    static constexpr double shortestDuration = 0.1;
    // Two fireworks at the least; all of them together hold no more sparks than one system of the kit.
    static constexpr size_t minimumFireworksCount = 2;

    static Ref<SWBuildFireworks> make();
    ~SWBuildFireworks() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.SWFireworks"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildFireworks-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    static void upgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}
    static void downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic, uint64_t);

    // Sparks of one firework: "ParticleCount" truncated, held so the fewest fireworks fit in the kit.
    static size_t sparkCount(double particleCount);
    // ⌊duration × "FireworksCount"⌋, at least 2, at most what the kit's particles allow for that many sparks.
    static size_t fireworksCount(double duration, double fireworksPerSecond, size_t sparks);
    // A firework's window of the build: d = its seconds ÷ the duration, held within 0.001 … 0.999, starting at
    // the share drawn (0 for the first) and never before 0.001, so every window ends by the build's end.
    static std::array<float, 2> lifeSpanForFirework(double seconds, double duration, double startShare, bool first);
    // When a firework draws: 0 < q ≤ 1 for its progress q, or any q while warming up.
    static bool drawsFirework(double q, bool warmingUp) { return (q > 0 && q <= 1) || warmingUp; }
    // How much of last frame's trails fades this frame, and the trails' opacity when bloom draws them.
    double trailsFade(double percent, double duration) const;
    double trailsOpacity(double percent, double duration) const;

    void initWithAnimationContext(SWAnimationContext* context) override;
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    const std::vector<Ref<SWBuildFireworksSystem>>& fireworksSystems() const noexcept { return _fireworksSystems; }
    bool shouldApplyBloomEffect() const noexcept { return _shouldApplyBloomEffect; }
    RVDGLFrameBuffer* framebuffer() const noexcept { return _framebuffer.get(); }
    RVDGLBloomEffect* bloomEffect() const noexcept { return _bloomEffect.get(); }
    double previousPercent() const noexcept { return _previousPercent; }
    GFRect frameRect() const noexcept { return _frameRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildFireworks() = default;
    void p_setupParticleTexture();
    std::vector<Ref<SWBuildFireworksSystem>> p_fireworksSystemsForTR_build(RVDTexturedRectangle* texture,
                                                                           SWAnimatedBuild* build);
    void p_setupFBOWithSize(GFSize size);
    void p_drawObject_withContext(RVDTexturedRectangle* texture, SWAnimationPluginContext* context);
    void p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity_context(double percent, bool sparkles,
                                                                                double opacity,
                                                                                SWAnimationPluginContext* context);
    void p_drawCenterBurst(const SWBuildFireworksSystem& firework);
    void p_drawTrails(double percent, double duration, bool warmingUp, SWAnimationPluginContext* context);
    void teardown();

    Ref<SWAnimParameterGroup> _parameterGroup;
    GFRect _drawableFrame{};
    GFRect _frameRect{};
    UXTransform3D _baseOrthoTransform{};
    UXTransform3D _baseTransform{};
    std::array<int32_t, 4> _oldViewportRect{};
    std::vector<Ref<SWBuildFireworksSystem>> _fireworksSystems;
    Ref<RVDGLShader> _fireworksShader;
    Ref<RVDGLShader> _objectShader;
    Ref<RVDGLDataBuffer> _objectDataBuffer;
    Ref<RVDGLShader> _centerBurstShader;
    Ref<RVDGLDataBuffer> _centerBurstDataBuffer;
    Ref<RVDGLTextureInfo> _centerBurstTextureInfo;
    Ref<RVDGLTextureInfo> _particleTextureInfo;
    Ref<RVDGLFrameBuffer> _framebuffer;
    Ref<RVDGLShader> _fboShader;
    Ref<RVDGLDataBuffer> _fboDataBuffer;
    Ref<RVDGLBloomEffect> _bloomEffect;
    double _previousPercent = 0;
    bool _shouldApplyBloomEffect = false;
    // Drawn at begin: the trails' dither moves with the percent from here, so no frame takes a random draw.
    GFPoint _noiseSeed{};
    double _duration = shortestDuration;
};
