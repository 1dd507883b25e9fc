#pragma once
// The soft-edged wipe along one of eight directions, shared by the transition (the incoming slide wiped in over
// the outgoing one, drawn whole underneath) and the build (one object wiped in, or out in the opposite direction
// from 1 to 0). The strips live in SWWipeDataBuffer; the class answers and the classic direction conversion are
// the family's.

#include "app/textbook/slideshows/animations/SWAnimationEffect.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginArchiving.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <string>

class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;
class RVDTexturedRectangle;
class SWWipeDataBuffer;

class SWWipeBase : public SWAnimationEffect, public SWAnimationPluginArchiving {
public:
    // The band is 2/13 of the picture's width.
    static constexpr double blurFraction = 0.15384615384615385;

    ~SWWipeBase() override;

    static OBValue animationName() { return OBValue("orivane:wipe"); }
    static int32_t animationCategory() { return 201; }
    static OBValue supportedTypes() { return OBValue::array({OBValue(int32_t(3))}); }
    static uint64_t directionType() { return 0; }
    // The base is abstract: reported, then false.
    static bool isTransition();
    // Classic 20 … 27 become 11, 12, 13, 14, 21, 22, 23, 24 (anything else 11), a build out's turned round.
    static void upgradeAttributes(OBValue* attributes, std::string animationName, std::string* warning, int32_t type,
                                  bool isFromClassic, uint64_t version);
    static void downgradeAttributes(OBValue* attributes, std::string* animationName, std::string* warning, int32_t type,
                                    bool isToClassic, uint64_t version);

    void animationWillBeginWithContext(SWAnimationPluginContext* context) override;
    void renderFrameWithContext(SWAnimationPluginContext* context);
    void animationDidEndWithContext(SWAnimationPluginContext* context) override;

    SWWipeDataBuffer* wipeDataBuffer() const noexcept { return mWipeDataBuffer.get(); }
    GFRect frameRect() const noexcept { return _frameRect; }
    bool isBuildOut() const noexcept { return _isBuildOut; }

    static void obRegister(OBRegistry&);

protected:
    SWWipeBase() = default;
    // The class's own answer, which decides between transition and build behaviour.
    virtual bool p_isTransition() const { return isTransition(); }
    void p_teardown();
    // The texture's place in the effect rectangle (y up).
    GFPoint p_offsetOfTexture(const RVDTexturedRectangle* texture) const;

    Ref<SWWipeDataBuffer> mWipeDataBuffer;
    Ref<RVDGLDataBuffer> mPreviousDataBuffer;
    Ref<RVDGLShader> mPreviousShader;
    GFRect _frameRect{};
    bool _isBuildOut = false;
};
