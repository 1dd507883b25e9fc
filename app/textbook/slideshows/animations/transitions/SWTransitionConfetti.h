#pragma once
// The Confetti transition: the outgoing slide bursts into 10,000 spinning pieces that fly apart and fade
// out, while the incoming slide grows from three quarters of its size to full size beneath them. With
// direction 121 the pieces also fall down the slide; 122 (and any other) scatters them in place.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <string>

class RVDGLDataBuffer;
class RVDGLShader;
class RVDTexturedRectangle;
class SWBuildConfettiSystem;

class SWTransitionConfetti : public SWAnimationEffect, public SWFrameAnimator, public SWAnimationPluginArchiving {
public:
    static Ref<SWTransitionConfetti> make();
    ~SWTransitionConfetti() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVConfetti"); }
    static int32_t animationCategory() { return 201; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 7; }
    static OBValue defaultAttributes();
    static OBValue customAttributes() { return {}; }
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWTransitionConfetti-thumbnail"); }
    static void upgradeAttributes(OBValue* attributes, std::string name, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* name, std::string* warning, int32_t type,
                                    bool isToClassic, uint64_t version);

    // The incoming slide's scale at percent p: 0.75 + 0.25 (1 − (1 − p)⁴).
    static double quadScale(double p);
    // How far the pieces have fallen with direction 121: the slide's height × p².
    static double fallDistance(double p, double slideHeight) { return slideHeight * p * p; }

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;
    void p_setupParticleSystemWithImage_direction_duration(RVDTexturedRectangle* texture, uint64_t direction,
                                                           double duration);

    SWBuildConfettiSystem* particleSystem() const noexcept { return mParticleSystem.get(); }

    static void obRegister(OBRegistry&);

private:
    SWTransitionConfetti() = default;
    GFSize p_slideSize() const;
    void p_teardown();

    Ref<RVDGLShader> mShader;
    Ref<SWBuildConfettiSystem> mParticleSystem;
    Ref<RVDGLDataBuffer> mQuadDataBuffer;
    Ref<RVDGLShader> mQuadShader;
    UXTransform3D mProjection{};
};
