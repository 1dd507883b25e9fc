#pragma once
// The From Darkness build: the object grows from a smaller scale to its own size while a gradient band lifts
// the darkness from top to bottom, a bevel lit from a turning direction lights its edges and a band of shine
// crosses it, each on its own curve of the "FromDarkness" parameters. A build out plays the build in
// backwards. One shader over one quad; the bevel reads the edge distance field made at begin.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <string>

class RVDGLDataBuffer;
class RVDGLEdgeDistanceField;
class RVDGLShader;
class RVDTexturedRectangle;
class SWAnimParameterGroup;

class SWBuildFromDarkness : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    static Ref<SWBuildFromDarkness> make();
    ~SWBuildFromDarkness() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.FromDarkness"); }
    static int32_t animationCategory() { return 201; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildFromDarkness-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    static void upgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}
    static void downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic, uint64_t);

    void initWithAnimationContext(SWAnimationContext* context) override;
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    // What a frame sets, computed from the parameters at the build's progress p.
    struct Uniforms {
        double scale, opacity, bevelOpacity, shineOpacity, shineSize, gradientAffectsHighlights;
        float gradientTop, gradientBottom;
        float bevelDirectionX, bevelDirectionY;
        float shinePoint1X, shinePoint1Y, shinePoint2X, shinePoint2Y;
    };
    Uniforms uniformsAtProgress(double p, double textureWidth, double textureOpacity) const;
    // The build's progress at a percent: the percent, or 1 − percent for a build out.
    static double progress(double percent, bool buildOut) { return buildOut ? 1 - percent : percent; }
    double bevelSizeUniform() const noexcept { return mBevelSize; }
    SWAnimParameterGroup* parameterGroup() const noexcept { return mParameterGroup.get(); }

    static void obRegister(OBRegistry&);

private:
    SWBuildFromDarkness() = default;

    GFRect mFrameRect{};
    UXTransform3D mBaseTransform{};
    Ref<SWAnimParameterGroup> mParameterGroup;
    Ref<RVDGLShader> mShader;
    Ref<RVDGLDataBuffer> mDataBuffer;
    // The edge distance texture's owner; its name is what the shader reads on unit 1.
    Ref<RVDGLEdgeDistanceField> mEdgeField;
    Ref<RVDTexturedRectangle> mTexture;
    double mBevelSize = 0;
};
