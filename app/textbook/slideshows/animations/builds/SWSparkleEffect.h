#pragma once
// What the Sparkle build draws through: the visible part of the object behind a hard edge sweeping across
// it in one of four directions, and the sparkles emitted just ahead of the edge. Set up once by its
// initialiser; each frame rewrites the four vertices of the object's quad and draws the sparkles.

#include "app/textbook/slideshows/animations/SWAnimationOpenGLEffect.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

class RVDGLDataBuffer;
class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWAnimationContext;
class SWBuildSparkleSystem;

class SWSparkleEffect : public OBObject, public SWAnimationOpenGLEffect {
public:
    // The part of a w × h object shown: positions (x0, y0) … (x1, y1), y up from the object's lower edge, and
    // the texture coordinates over them.
    struct Visible {
        GFPoint from, to;
        GFPoint textureFrom, textureTo;
    };

    // "initWithAnimationContext:texture:destinationRect:translate:duration:direction:buildType:": stores the
    // arguments and sets the effect up in the current context.
    static Ref<SWSparkleEffect> make(SWAnimationContext* context, RVDTexturedRectangle* texture, GFRect destinationRect,
                                     const UXTransform3D& translate, double duration, uint64_t direction,
                                     int32_t buildType);
    ~SWSparkleEffect() override;

    // Where the edge is at the percent: 0 … 1 across the object, trailing the newest sparkles by 0.2 s.
    static double edgeAtPercent(double percent, double duration);
    static Visible visiblePart(bool buildIn, uint64_t direction, double edge, GFSize objectSize);

    void setupEffectIfNecessary() override;
    void renderEffectAtPercent(double percent) override;
    void teardownEffectWithTextures(const OBArray& textures) override;
    Ref<SWBuildSparkleSystem> p_sparkleSystemForTR_slideRect_duration_direction(RVDTexturedRectangle* texture,
                                                                                GFRect slideRect, double duration,
                                                                                uint64_t direction);

    SWBuildSparkleSystem* sparkleSystem() const noexcept { return mSparkleSystem.get(); }
    uint64_t direction() const noexcept { return mDirection; }
    double duration() const noexcept { return mDuration; }

    static void obRegister(OBRegistry&);

private:
    SWSparkleEffect() = default;
    GFSize p_objectSize() const;

    Ref<SWBuildSparkleSystem> mSparkleSystem;
    Ref<RVDGLShader> mSparkleShader;
    Ref<RVDGLTextureInfo> mSparkleTexture;
    Ref<RVDTexturedRectangle> mTexture;
    SWAnimationContext* mAnimationContext = nullptr;
    double mDuration = 0;
    uint64_t mDirection = 11;
    int32_t mBuildType = 1;
    GFRect mDestinationRect{};
    UXTransform3D mTranslate{};
    Ref<RVDGLShader> mObjectShader;
    Ref<RVDGLDataBuffer> mObjectDataBuffer;
    bool mIsSetUp = false;
};
