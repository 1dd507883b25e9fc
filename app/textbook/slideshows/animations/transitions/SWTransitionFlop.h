#pragma once
// The Flop transition: one half of the outgoing slide turns over the centre line like a book's leaf, a
// bending sheet showing that half of the outgoing slide on one side and the matching half of the incoming
// slide on the other. The other half of the outgoing slide stays until the sheet lands on it, the uncovered
// half of the incoming slide lies underneath, and a soft shadow darkens the static half as the sheet comes
// down. Where the renderer is not of the older class, the sheet is drawn with motion blur.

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

class SWTransitionFlop : public SWAnimationEffect, public SWFrameAnimator, public SWAnimationPluginArchiving {
public:
    // 11 left half onto the right, 12 right onto left, 13 top onto bottom, 14 bottom onto top.
    enum Direction : uint64_t { LeftToRight = 11, RightToLeft = 12, TopToBottom = 13, BottomToTop = 14 };

    static Ref<SWTransitionFlop> make();
    ~SWTransitionFlop() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QEVFlop"); }
    static int32_t animationCategory() { return 202; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 4; }
    static OBValue defaultAttributes();
    static double thumbnailImageDurationFractionForType(int32_t) { return 0.6; }
    static void upgradeAttributes(OBValue* attributes, std::string animationName, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* animationName, std::string* warning,
                                    int32_t type, bool isToClassic, uint64_t version);

    // The direction a code plays as: one of the table, the first for any other code.
    static uint64_t playedDirection(uint64_t direction);
    // The angle a vertex has turned by at percent p, t being 1 at the hinge and 0 at the free edge.
    static double sheetAngle(double t, double percent, uint64_t direction);

    void initWithAnimationContext(SWAnimationContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    bool shouldDrawMotionBlur() const noexcept { return _shouldDrawMotionBlur; }
    // Chosen at creation from the renderer's class; may be changed before the begin.
    void setShouldDrawMotionBlur(bool value) noexcept { _shouldDrawMotionBlur = value; }
    RVDGLDataBuffer* colorDataBuffer() const noexcept { return _colorDataBuffer.get(); }
    RVDGLDataBuffer* velocityDataBuffer() const noexcept { return _velocityDataBuffer.get(); }
    RVDGLDataBuffer* shadowDataBuffer() const noexcept { return _shadowDataBuffer.get(); }
    RVDGLDataBuffer* quadDataBuffer() const noexcept { return _quadDataBuffer.get(); }
    RVDGLDataBuffer* nextQuadDataBuffer() const noexcept { return _nextQuadDataBuffer.get(); }
    RVDGLMotionBlurEffect* motionBlurEffect() const noexcept { return _motionBlurEffect.get(); }

    static void obRegister(OBRegistry&);

private:
    SWTransitionFlop() = default;
    void createArrays_direction(RVDTexturedRectangle* texture, uint64_t direction);
    void p_createBackgrounds(RVDTexturedRectangle* texture, uint64_t direction);
    void updateFlop_withPercent_direction(double percent, uint64_t direction);
    void updateShadowWithPercent_direction(double percent, uint64_t direction);
    void p_drawShadow(double percent, uint64_t direction);
    void p_drawBackground(RVDGLDataBuffer* quad, RVDTexturedRectangle* texture);
    void p_drawFlopWithVelocity_isVertical_texture_oldTexture(bool velocity, bool isVertical,
                                                              RVDTexturedRectangle* texture,
                                                              RVDTexturedRectangle* oldTexture);
    void p_teardown();

    Ref<RVDGLShader> _flopShader;
    Ref<RVDGLShader> _flopVelocityShader;
    Ref<RVDGLDataBuffer> _colorDataBuffer;
    Ref<RVDGLDataBuffer> _velocityDataBuffer;
    swtransition::Attributes _colorBufferAttributes, _velocityBufferAttributes, _shadowBufferAttributes;
    uint64_t _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 0, _colorNormalAttributeIndex = 0;
    uint64_t _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 0;
    uint64_t _shadowPositionAttributeIndex = 0, _shadowAlphaAttributeIndex = 0;
    Ref<RVDGLShader> _shadowShader;
    Ref<RVDGLDataBuffer> _shadowDataBuffer;
    Ref<RVDGLDataBuffer> _quadDataBuffer;
    Ref<RVDGLDataBuffer> _nextQuadDataBuffer;
    Ref<RVDGLShader> _quadShader;
    Ref<RVDGLMotionBlurEffect> _motionBlurEffect;
    int64_t _numPoints = 13;
    bool _shouldDrawMotionBlur = false;

    // The records each frame's batch updates send, gathered once.
    std::vector<RVDGLDataBufferAttribute*> mSheetUpdate, mVelocityUpdate, mShadowUpdate;
    GFSize mMeshSize{};
};
