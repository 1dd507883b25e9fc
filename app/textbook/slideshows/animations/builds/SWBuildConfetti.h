#pragma once
// The Confetti build: the object breaks into a grid of small square pieces that fly apart over a dome,
// spinning, and fade out (build out), or fly together and settle into the object (build in). With
// direction 121 the pieces also fall towards the slide's bottom; 122 (and any other) scatters in place.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameBuildAnimator.h"
#include "platform/ui/UXTransform3D.h"

#include <cstddef>
#include <string>
#include <string_view>

class RVDGLShader;
class RVDTexturedRectangle;
class SWBuildConfettiSystem;

class SWBuildConfetti : public SWAnimationEffect, public SWFrameBuildAnimator, public SWAnimationPluginArchiving {
public:
    static constexpr uint64_t directionFall = 121;
    static constexpr uint64_t directionScatter = 122;

    static Ref<SWBuildConfetti> make();
    ~SWBuildConfetti() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVConfetti"); }
    static int32_t animationCategory() { return 203; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(1)), OBValue(int32_t(2))}); }
    static OBValue defaultAttributes();
    static OBValue customAttributes() { return {}; }
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWBuildConfetti-thumbnail"); }
    static void upgradeAttributes(OBValue* attributes, std::string name, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* name, std::string* warning, int32_t type,
                                    bool isToClassic, uint64_t version);

    // The classic direction conversions, shared with the Confetti transition. Upgrade: under the key, 12
    // becomes 121 and any other value 122. Downgrade, under "direction": 122 → 11, 121 → 12, else 122.
    static void upgradeDirection(OBValue* attributes, std::string_view key);
    static void downgradeDirection(OBValue* attributes);
    // Classic files are converted only up to this version.
    static bool convertsClassicVersion(bool isClassic, uint64_t version) { return isClassic && version <= 99999999999ull; }

    // The pieces' eased progress at p: 0.5 (p + p²(1 − q²) + (1 − p²)(1 − q³)), q = 1 − p.
    static double pieceProgress(double p);
    // The system percent and the pieces' opacity (before the texture's own) at the build's percent.
    static double systemPercent(bool buildIn, double percent);
    static double pieceOpacity(bool buildIn, double percent);
    // How far the pieces have fallen with direction 121 at the percent: 2 h p² (1 − f/2), f the fourth root
    // of the object's share of the slide.
    static double fallDistance(bool buildIn, double percent, GFSize object, GFSize slide);

    GFRect frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build);

    SWBuildConfettiSystem* particleSystem() const noexcept { return mParticleSystem.get(); }
    RVDGLShader* shader() const noexcept { return mShader.get(); }
    GFRect frameRect() const noexcept { return mFrameRect; }
    const UXTransform3D& baseTransform() const noexcept { return mBaseTransform; }

    static void obRegister(OBRegistry&);

private:
    SWBuildConfetti() = default;
    GFSize p_slideSize() const;

    Ref<RVDGLShader> mShader;
    Ref<SWBuildConfettiSystem> mParticleSystem;
    UXTransform3D mBaseTransform{};
    GFRect mFrameRect{};
    GFRect mDrawableFrame{};
    Ref<RVDTexturedRectangle> mObjectTexture;
};
