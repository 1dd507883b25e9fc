#pragma once
// The Crumble build (build out only): the object cracks into Voronoi pieces that break away one after
// another from one side (or in random order), turning and falling under gravity with a soft shadow drawn
// at a quarter of the size and blurred, while a row of smoke puffs sinks along the object.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <array>
#include <cstdint>
#include <string>

class RVDGLDataBuffer;
class RVDGLFrameBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWAnimParameterGroup;
class SWAnimatedBuild;
class SWBuildCrumbleSystem;
class SWBuildSmokeSystem;

class SWBuildCrumble : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    static constexpr double shortestDuration = 0.1;

    static Ref<SWBuildCrumble> make();
    ~SWBuildCrumble() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.Crumble"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildCrumble-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    static void upgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}
    static void downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic,
                                    uint64_t);

    // The fourth root of the object's share of the slide, the share held to 0…1 (0 for no area).
    static double objectShare(GFSize object, GFSize slide);
    // The shadow frame buffer's size for an effect rectangle: a quarter of each side, rounded.
    static GFSize shadowSize(GFSize effectSize);

    void initWithAnimationContext(SWAnimationContext* context) override;
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void teardown();

    SWBuildCrumbleSystem* shatterSystem() const noexcept { return _shatterSystem.get(); }
    SWBuildSmokeSystem* smokeSystem() const noexcept { return _smokeSystem.get(); }
    RVDGLFrameBuffer* shadowFramebuffer() const noexcept { return _shadowFramebuffer.get(); }
    GFRect animationRect() const noexcept { return _animationRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildCrumble() = default;
    void p_setupMVPMatricesWithContext(SWAnimationPluginContext* context);
    void p_setupShadersWithContext(SWAnimationPluginContext* context);
    void p_setupParticleSystemsWithImage_animatedBuild(RVDTexturedRectangle* texture, SWAnimatedBuild* build);
    void p_drawPieces(double percent, double opacity, bool shadow);

    Ref<SWAnimParameterGroup> _parameterGroup;
    Ref<SWBuildCrumbleSystem> _shatterSystem;
    Ref<RVDGLShader> _shatterSystemShader;
    Ref<SWBuildSmokeSystem> _smokeSystem;
    Ref<RVDGLShader> _smokeSystemShader;
    Ref<RVDGLTextureInfo> _smokeTextureInfo;
    Ref<RVDGLShader> _fboShader;
    Ref<RVDGLDataBuffer> _fboDataBuffer;
    Ref<RVDGLDataBuffer> _blurDataBuffer;
    Ref<RVDGLFrameBuffer> _shadowFramebuffer;
    Ref<RVDGLShader> _blurShader;
    UXTransform3D _projectionMatrix{};
    UXTransform3D _shadowFBOProjectionMatrix{};
    GFRect _drawableFrame{};
    GFRect _animationRect{};
    std::array<int32_t, 4> _oldViewportRect{};
    bool _oldViewportRectInitialized = false;
    Ref<RVDTexturedRectangle> _texture;
};
