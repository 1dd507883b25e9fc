#pragma once
// The Twist transition: the slide turns over about its horizontal centre line like a twisted ribbon. Every
// column turns by half a turn, the columns starting one after another from one edge to the other, so the
// slide is a twisted sheet with the outgoing slide on one side and the incoming one on the other, lit by its
// normals with a highlight that swells and fades. Where the renderer is not of the older class, the sheet is
// drawn with motion blur.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWFrameAnimator.h"
#include "app/textbook/slideshows/animations/transitions/SWTransitionDrawing.h"

#include <cstdint>
#include <vector>

class RVDGLDataBuffer;
class RVDGLMotionBlurEffect;
class RVDGLShader;
class RVDTexturedRectangle;

class SWTransitionTwist : public SWAnimationEffect, public SWFrameAnimator {
public:
    // 11: the twist runs from the left edge to the right; 12 and every other code, from the right.
    enum Direction : uint64_t { LeftToRight = 11, RightToLeft = 12 };
    static constexpr double defaultTwistyness = 3.25;
    static constexpr const char* twistAttributeKey = "com.orivane.Deskora.Showdeck.QEVTwist.twist";

    static Ref<SWTransitionTwist> make();
    ~SWTransitionTwist() override;

    static OBValue animationName() { return OBValue("com.orivane.Deskora.Showdeck.QEVTwist"); }
    static int32_t animationCategory() { return 202; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 2; }

    // How far the column at x (0 at the leading edge, 1 at the trailing one) has turned at percent p, 0 … 1.
    double fx_withPercent(double x, double percent) const;
    double twistyness() const noexcept { return _twistyness; }

    void initWithAnimationContext(SWAnimationContext* context) override;
    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context) override;
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    bool shouldDrawMotionBlur() const noexcept { return _shouldDrawMotionBlur; }
    // Chosen at creation from the renderer's class; may be changed before the begin.
    void setShouldDrawMotionBlur(bool value) noexcept { _shouldDrawMotionBlur = value; }
    RVDGLDataBuffer* colorDataBuffer() const noexcept { return _colorDataBuffer.get(); }
    RVDGLDataBuffer* velocityDataBuffer() const noexcept { return _velocityDataBuffer.get(); }
    RVDGLMotionBlurEffect* motionBlurEffect() const noexcept { return _motionBlurEffect.get(); }
    // The normals of the mesh from its positions as they stand (the sum of the neighbour pairs' cross
    // products, normalised and negated).
    void p_updateNormals();

    static void obRegister(OBRegistry&);

private:
    SWTransitionTwist() = default;
    void createArrays(RVDTexturedRectangle* texture);
    void update_withPercent_direction(double percent, uint64_t direction);
    void drawGrid(RVDTexturedRectangle* texture);
    void p_drawTwistWithVelocity_percent_texture_oldTexture(bool velocity, double percent, RVDTexturedRectangle* texture,
                                                            RVDTexturedRectangle* oldTexture);
    void p_drawSide(bool incoming, RVDTexturedRectangle* texture);
    void p_teardown();

    Ref<RVDGLMotionBlurEffect> _motionBlurEffect;
    Ref<RVDGLShader> _colorShader;
    Ref<RVDGLShader> _velocityShader;
    Ref<RVDGLDataBuffer> _colorDataBuffer;
    Ref<RVDGLDataBuffer> _velocityDataBuffer;
    swtransition::Attributes _colorBufferAttributes, _velocityBufferAttributes;
    uint64_t _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 0, _colorNormalAttributeIndex = 0;
    uint64_t _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 0;
    int64_t _numPoints = 19;
    double _twistyness = defaultTwistyness;
    bool _shouldDrawMotionBlur = false;

    std::vector<RVDGLDataBufferAttribute*> mSheetUpdate, mVelocityUpdate;
    GFSize mMeshSize{};
};
