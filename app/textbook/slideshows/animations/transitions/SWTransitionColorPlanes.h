#pragma once
// The Color Planes transition: the slide drawn as three copies masked by red, green and blue and added together,
// which part in depth and meet again while the slide turns half a turn about its vertical (11, 12) or horizontal
// (13, 14) centre line; the outgoing slide for the first half, the incoming one, mirrored back, for the second.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <array>
#include <cstdint>
#include <string>

class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;
class RVDTexturedRectangle;

class SWTransitionColorPlanes : public SWAnimationEffect, public SWFrameAnimator, public SWAnimationPluginArchiving {
public:
    static constexpr uint64_t colorCount = 3;

    static Ref<SWTransitionColorPlanes> make();
    ~SWTransitionColorPlanes() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QLVColorPlanes"); }
    static int32_t animationCategory() { return 202; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 4; }
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return OBValue("SWTransitionColorPlanes-thumbnail"); }
    // A classic transition's attributes carry over as they are.
    static void upgradeAttributes(OBValue* attributes, std::string animationName, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue*, std::string*, std::string*, int32_t, bool, uint64_t) {}

    // The mask of copy i: hue i ÷ count at full saturation and brightness, alpha 1 ÷ count.
    static RVDGLPoint4D p_colorMaskAtIndex(uint64_t index);
    // How far the copies part (d) and the common depth (z) at the percent, for the slide's extent e along the turn.
    static double p_separationForPercent_extent(double percent, double extent);
    static double p_depthForPercent_extent(double percent, double extent);

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    UXTransform3D p_mvpMatrixWithTexture_direction_percent_colorIndex(const RVDTexturedRectangle* texture,
                                                                      uint64_t direction, double percent,
                                                                      uint64_t colorIndex) const;
    void p_drawWithContext_isVelocity(SWAnimationPluginContext* context, bool isVelocity);

    // The direction the transition plays (one of the table's, the first for any other).
    uint64_t direction() const noexcept { return mDirection; }
    // Copies drawn by the last frame.
    uint64_t drawnCopies() const noexcept { return mDrawnCopies; }

    static void obRegister(OBRegistry&);

private:
    SWTransitionColorPlanes() = default;
    void p_teardown();

    Ref<RVDGLShader> _colorShader;
    Ref<RVDGLDataBuffer> _colorDataBuffer;
    uint64_t _colorCount = colorCount;
    std::array<RVDGLPoint4D, colorCount> mColorMasks{};
    uint64_t mDirection = 11;
    uint64_t mDrawnCopies = 0;
};
