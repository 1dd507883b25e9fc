#pragma once
// The iris, shared by the transition (the incoming slide shows through a circle over the outgoing one) and the
// build (one object comes into view or goes out of it the same way): a soft-edged circle centred on the picture
// that opens from the centre or closes in from beyond the corners. Two ring meshes around the centre, made once,
// carry each vertex's direction and a radius selector; the iris shaders place them at the frame's radii.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "platform/draw/GFGeometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;

class SWIrisBase : public SWAnimationEffect, public SWAnimationPluginArchiving {
public:
    // The outer radius at full size is 15/13 of half the diagonal; the band is 2/13 of it wide.
    static constexpr double outerRadiusFactor = 1.1538461538461537;
    static constexpr double bandFactor = 0.15384615384615385;

    ~SWIrisBase() override;

    static OBValue animationName() { return OBValue("orivane:wipe-iris"); }
    static int32_t animationCategory() { return 201; }
    static uint64_t directionType() { return 7; }
    // The base is abstract: reported, then false.
    static bool isTransition();
    // Classic 172 plays as 41 (closing), anything else as 42 (opening); a build out's the other way round.
    static void upgradeAttributes(OBValue* attributes, std::string animationName, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* animationName, std::string* warning, int32_t type,
                                    bool isToClassic, uint64_t version);

    // How far the iris has opened at the percent: RVUSineMap(p), run backwards for direction 41.
    static double p_openingForPercent_direction(double percent, uint64_t direction);
    // The band's inner and outer radius (x, y) at the opening s over a rectangle of the size.
    static GFPoint p_fadeMinMaxForOpening_size(double s, GFSize size);

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context);
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    // The direction of the rectangle's corner in quadrant 0 (upper right) … 3 (lower right), y up.
    double p_angleFromQuadrant_inRect(size_t quadrant, GFRect rect) const;
    // The larger angle between neighbouring corners, over the divisions per quadrant.
    double p_largestDividedAngleInRect(GFRect rect) const;
    void p_setupDataBuffersWithFrameRect_openFromCenter(GFRect rect, bool openFromCenter);

    RVDGLDataBuffer* opaqueDataBuffer() const noexcept { return mOpaqueDataBuffer.get(); }
    RVDGLDataBuffer* fadeDataBuffer() const noexcept { return mFadeDataBuffer.get(); }
    GFRect frameRect() const noexcept { return _frameRect; }
    bool opensFromCenter() const noexcept { return mOpensFromCenter; }
    bool isBuildOut() const noexcept { return _isBuildOut; }

    static void obRegister(OBRegistry&);

protected:
    SWIrisBase() = default;
    virtual bool p_isTransition() const { return isTransition(); }
    void p_setupShaders();
    void p_teardown();
    void p_teardownBuffers();

    Ref<RVDGLShader> mQuadShader;
    Ref<RVDGLDataBuffer> mQuadDataBuffer;
    Ref<RVDGLShader> mOpaqueShader;
    Ref<RVDGLDataBuffer> mOpaqueDataBuffer;
    Ref<RVDGLShader> mFadeShader;
    Ref<RVDGLDataBuffer> mFadeDataBuffer;
    uint64_t mNumDivisionsPerQuadrant = 10;
    bool _isBuildOut = false;
    GFRect _frameRect{};
    bool mOpensFromCenter = false;
    uint64_t mDirection = 41;
};
