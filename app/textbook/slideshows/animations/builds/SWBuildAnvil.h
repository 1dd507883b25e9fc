#pragma once
// The Anvil build (build in only): the object drops from above the slide with growing speed, lands, shakes
// briefly with its particles, and throws up a cloud of smoke and a spray of specks from its lower edge.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <array>

class RVDGLDataBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWBuildAnvilSmokeSystem;
class SWBuildAnvilSpecksSystem;

class SWBuildAnvil : public SWAnimationEffect, public SWFrameBuildAnimator {
public:
    using ShakePoints = std::array<GFPoint, 11>;

    static Ref<SWBuildAnvil> make();
    ~SWBuildAnvil() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QEVAnvil"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildAnvil-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }

    // The timings of a build of the duration (the shortest counted for one that is not above it): the
    // smash, which ends as the object lands, and the shake after it.
    static double smashDuration(double duration);
    static double shakeDuration(double duration);
    // How far the smoke has got at the percent: 0 until the landing, 1 at the end.
    static double smokeProgress(double percent, double duration);
    static double smokeOpacity(double progress) { return progress == 0 ? 0 : 1 - progress * progress; }
    // The specks' opacity, drawn only while the progress is below ½.
    static double specksOpacity(double progress);

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    // 11 offsets, fractions of the slide, decaying and alternating up and down; made once.
    const ShakePoints& p_cameraShakePoints();
    // The object's offset from its place at the percent: the fall, then the shake.
    GFPoint p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(double percent, double duration,
                                                                                  double smashDuration, GFRect frame);

    SWBuildAnvilSmokeSystem* smokeSystem() const noexcept { return _smokeSystem.get(); }
    SWBuildAnvilSpecksSystem* specksSystem() const noexcept { return _specksSystem.get(); }
    GFRect frameRect() const noexcept { return _frameRect; }

    static void obRegister(OBRegistry&);

private:
    SWBuildAnvil() = default;
    void p_drawSystem(RVDGLShader* shader, RVDGLTextureInfo* image, const UXTransform3D& mvp, double percent,
                      double opacity, bool smoke);

    Ref<SWBuildAnvilSmokeSystem> _smokeSystem;
    Ref<SWBuildAnvilSpecksSystem> _specksSystem;
    Ref<RVDGLShader> _smokeShader, _specksShader;
    Ref<RVDGLTextureInfo> _smokeTexture, _specksTexture;
    ShakePoints _cameraShakePoints{};
    bool _hasShakePoints = false;
    UXTransform3D _baseTransform{};
    Ref<RVDGLShader> _objectShader;
    Ref<RVDGLDataBuffer> _objectDataBuffer;
    GFRect _drawableFrame{};
    GFRect _frameRect{};
    Ref<RVDTexturedRectangle> _objectTexture;
};
