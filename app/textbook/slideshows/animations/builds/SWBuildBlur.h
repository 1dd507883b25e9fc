#pragma once
// The Blur build: the object comes into focus as it fades in, or blurs away as it fades out. At begin each
// texture is pre-blurred at a few radii, sharp to the most blurred; each frame draws the object once as the mix
// of the two levels that bracket the blur of the moment.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <string>
#include <vector>

class RVDGLDataBuffer;
class RVDGLShader;
class RVDTexturedRectangle;
class SWAnimParameterGroup;
class SWBuildBlurTexture;

class SWBuildBlur : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    static Ref<SWBuildBlur> make();
    ~SWBuildBlur() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.Blur"); }
    static int32_t animationCategory() { return 201; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildBlur-thumbnail"); }
    static bool requiresSingleTexturePerStage() { return true; }
    static void upgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}
    // Converting to the classic format plays a dissolve.
    static void downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic, uint64_t);

    void initWithAnimationContext(SWAnimationContext* context) override;
    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void teardown();

    SWAnimParameterGroup* parameterGroup() const noexcept { return mParameterGroup.get(); }
    GFRect animationRect() const noexcept { return mAnimationRect; }
    // The levels made for a textured rectangle, sharpest first.
    const std::vector<Ref<SWBuildBlurTexture>>* levelsForTexture(const RVDTexturedRectangle* texture) const;
    // a of the frame: 1 − percent for a build in, the percent for a build out.
    static double blurPercent(double percent, bool buildIn) { return buildIn ? 1 - percent : percent; }

    static void obRegister(OBRegistry&);

private:
    SWBuildBlur() = default;
    void p_setupBlurTexturesWithContext(SWAnimationPluginContext* context);
    void p_setupMVPMatricesWithContext(SWAnimationPluginContext* context);
    void p_setupShadersWithContext(SWAnimationPluginContext* context);

    // One textured rectangle's levels and quad; the rectangle itself is the renderer's.
    struct Entry {
        const RVDTexturedRectangle* texture;
        std::vector<Ref<SWBuildBlurTexture>> levels;
        Ref<RVDGLDataBuffer> quad;
    };
    const Entry* entryFor(const RVDTexturedRectangle* texture) const;

    Ref<SWAnimParameterGroup> mParameterGroup;
    Ref<RVDGLShader> mShader;
    std::vector<Entry> mEntries;
    bool mTablesMade = false;
    UXTransform3D mProjectionMatrix{};
    GFRect mAnimationRect{};
};
