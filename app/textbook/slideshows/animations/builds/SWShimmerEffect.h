#pragma once
// What the Shimmer build draws through: the object's pieces drifting, turning and fading, and the glints
// riding them. Set up once by its initialiser; a frame sets a few uniforms and issues two draws.

#include "app/textbook/slideshows/animations/SWAnimationOpenGLEffect.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

class RVDGLShader;
class RVDGLTextureInfo;
class RVDTexturedRectangle;
class SWAnimationContext;
class SWShimmerObjectSystem;
class SWShimmerParticleSystem;

class SWShimmerEffect : public OBObject, public SWAnimationOpenGLEffect {
public:
    // "initWithAnimationContext:texture:destinationRect:translate:duration:direction:buildType:".
    static Ref<SWShimmerEffect> make(SWAnimationContext* context, RVDTexturedRectangle* texture, GFRect destinationRect,
                                     const UXTransform3D& translate, double duration, uint64_t direction,
                                     int32_t buildType);
    ~SWShimmerEffect() override;

    // The systems' percent at the build's percent: 1 → 0 while building in, 0 → 1 while building out.
    static double systemPercent(int32_t buildType, double percent);
    // The pieces' opacity before their own fade: a sine ease of (p − 0.2) / 0.4.
    static double objectOpacity(int32_t buildType, double percent);

    void setupEffectIfNecessary() override;
    void renderEffectAtPercent(double percent) override;
    void teardownEffectWithTextures(const OBArray& textures) override;
    size_t p_numberOfParticlesForTR_slideRect_duration(RVDTexturedRectangle* texture, GFRect slideRect, double duration) const;
    Ref<SWShimmerObjectSystem> objectSystemForTR_slideRect_duration(RVDTexturedRectangle* texture, GFRect slideRect,
                                                                    double duration);
    Ref<SWShimmerParticleSystem> particleSystemForTR_slideRect_duration(RVDTexturedRectangle* texture, GFRect slideRect,
                                                                        double duration);

    SWShimmerObjectSystem* objectSystem() const noexcept { return mObjectSystem.get(); }
    SWShimmerParticleSystem* particleSystem() const noexcept { return mParticleSystem.get(); }
    double duration() const noexcept { return mDuration; }

    static void obRegister(OBRegistry&);

private:
    SWShimmerEffect() = default;

    Ref<SWShimmerObjectSystem> mObjectSystem;
    Ref<RVDGLShader> mObjectSystemShader;
    Ref<SWShimmerParticleSystem> mParticleSystem;
    Ref<RVDGLShader> mParticleSystemShader;
    Ref<RVDGLTextureInfo> mShimmerTexture;
    Ref<RVDTexturedRectangle> mTexture;
    GFRect mDestinationRect{};
    double mDuration = 0;
    uint64_t mDirection = 0;
    int32_t mBuildType = 1;
    SWAnimationContext* mAnimationContext = nullptr;
    UXTransform3D mTranslate{};
    bool mIsSetup = false;
};
