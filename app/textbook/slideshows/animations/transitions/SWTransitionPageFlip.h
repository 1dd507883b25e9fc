#pragma once
// The Page Flip transition: the outgoing slide turns over like a book's page. A corner lifts, the fold line
// sweeps across while the lifted part rolls over a shrinking cylinder and lies back over the page, and the
// page fades out in the last quarter, showing the incoming slide that lay flat underneath from the start.
// Where the renderer is not of the older class, the page is drawn with motion blur.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWTransitionDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

class RVDGLDataBuffer;
class RVDGLMotionBlurEffect;
class RVDGLShader;
class RVDTexturedRectangle;

class SWTransitionPageFlip : public SWAnimationEffect, public SWFrameAnimator, public SWAnimationPluginArchiving {
public:
    // 11 left to right (from the bottom left corner), 12 right to left (bottom right), 13 top to bottom (top
    // right), 14 bottom to top (bottom left).
    enum Direction : uint64_t { LeftToRight = 11, RightToLeft = 12, TopToBottom = 13, BottomToTop = 14 };

    // The curl at one percent: eased progress e, fold angle a, fold offset c, cylinder radius R and wrap angle θ.
    struct Curl {
        double e, a, c, R, theta;
    };

    static Ref<SWTransitionPageFlip> make();
    ~SWTransitionPageFlip() override;

    static OBValue animationName() { return OBValue("orivane:pageflip"); }
    static int32_t animationCategory() { return 202; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 4; }
    static double thumbnailImageDurationFractionForType(int32_t) { return 0.6666666666666666; }
    static void upgradeAttributes(OBValue* attributes, std::string animationName, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* animationName, std::string* warning,
                                    int32_t type, bool isToClassic, uint64_t version);

    static Curl curlAtPercent(double percent, uint64_t direction);
    // Full until 0.75, then falling linearly to 0 at 1.
    static float pageOpacity(double percent);

    void initWithAnimationContext(SWAnimationContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    bool shouldDrawMotionBlur() const noexcept { return _shouldDrawMotionBlur; }
    // Chosen at creation from the renderer's class; may be changed before the begin.
    void setShouldDrawMotionBlur(bool value) noexcept { _shouldDrawMotionBlur = value; }
    RVDGLDataBuffer* colorDataBuffer() const noexcept { return _colorDataBuffer.get(); }
    RVDGLDataBuffer* velocityDataBuffer() const noexcept { return _velocityDataBuffer.get(); }
    RVDGLDataBuffer* quadDataBuffer() const noexcept { return _quadDataBuffer.get(); }
    RVDGLMotionBlurEffect* motionBlurEffect() const noexcept { return _motionBlurEffect.get(); }

    static void obRegister(OBRegistry&);

private:
    SWTransitionPageFlip() = default;
    void createArrays(RVDTexturedRectangle* texture);
    void update_withPercent_direction(double percent, uint64_t direction);
    void p_drawFlipWithVelocity_percent_texture(bool velocity, double percent, RVDTexturedRectangle* texture);
    void p_teardown();

    Ref<RVDGLMotionBlurEffect> _motionBlurEffect;
    Ref<RVDGLShader> _colorShader;
    Ref<RVDGLDataBuffer> _colorDataBuffer;
    Ref<RVDGLShader> _velocityShader;
    Ref<RVDGLDataBuffer> _velocityDataBuffer;
    swtransition::Attributes _colorBufferAttributes, _velocityBufferAttributes;
    uint64_t _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 0, _colorNormalAttributeIndex = 0;
    uint64_t _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 0;
    Ref<RVDGLShader> _quadShader;
    Ref<RVDGLDataBuffer> _quadDataBuffer;
    int64_t _numPoints = 30;
    bool _shouldDrawMotionBlur = false;

    std::vector<RVDGLDataBufferAttribute*> mSheetUpdate, mVelocityUpdate;
    GFSize mMeshSize{};
};
