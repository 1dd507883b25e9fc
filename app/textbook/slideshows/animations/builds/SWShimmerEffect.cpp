/*
 * Prepares and draws two particle systems that share one percent and one transform. make() stores
 * the arguments and runs the set-up, which loads the glint image, builds the pieces with their
 * shader, and then builds the glints from the finished pieces. Each frame turns the build's
 * percent into the systems' percent, draws the pieces with the object's texture and then the
 * glints with their own. Teardown releases the GL resources and drops the texture, after which
 * neither a frame nor another set-up does anything.
 */
#include "app/textbook/slideshows/animations/builds/SWShimmerEffect.h"

#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerObjectSystem.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerParticleSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

OB_REGISTERS(SWShimmerEffect);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildShimmer";

// Dereferences the current context, so one must exist; set-up and teardown check for it before
// calling.
GLFunctions& gl() { return GLContext::current()->gl(); }

// A missing texture counts as an empty size, so callers need no null check of their own.
GFSize textureSize(RVDTexturedRectangle* texture) { return texture ? texture->frame().size : GFSizeZero; }

// The pieces and glints are attributes the kit binds only when told of them.
const std::vector<std::string>& systemAttributes() {
    // Built once and handed to both shaders, so the pieces and the glints bind the same
    // attributes.
    static const std::vector<std::string> names = {
        kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord, kRVDGLShaderAttributeParticleTexCoord,
        kRVDGLShaderAttributeCenter,   kRVDGLShaderAttributeSpeed,    kRVDGLShaderAttributeLifeSpan,
        "Scale",                       kRVDGLShaderAttributeColor};
    return names;
}

}  // namespace

// Always returns an effect, even when the set-up could not run for want of a texture or a current
// context. Frames then draw nothing, and setupEffectIfNecessary() can be called again once a
// context is current.
Ref<SWShimmerEffect> SWShimmerEffect::make(SWAnimationContext* context, RVDTexturedRectangle* texture,
                                           GFRect destinationRect, const UXTransform3D& translate, double duration,
                                           uint64_t direction, int32_t buildType) {
    Ref<SWShimmerEffect> effect = adopt(new SWShimmerEffect());
    // A plain pointer that is not kept alive here; set-up reads the slide rectangle through it.
    effect->mAnimationContext = context;
    effect->mTexture = texture;
    effect->mDestinationRect = destinationRect;
    effect->mTranslate = translate;
    effect->mDuration = SWBuildDurationAtLeast(duration, SWShimmerSystem::shortestDuration);
    effect->mDirection = direction;
    effect->mBuildType = buildType;
    effect->setupEffectIfNecessary();
    return effect;
}

// Defined here because the header only forward-declares the types its references hold; the
// includes above complete them.
SWShimmerEffect::~SWShimmerEffect() = default;

double SWShimmerEffect::systemPercent(int32_t buildType, double percent) {
    // Only type 2 runs backwards; any other type is treated as building in. At percent 0.25,
    // building in gives 0.75² = 0.5625 and building out gives 0.25² = 0.0625, so the pieces leave
    // slowly at first and settle gently at the end.
    const double p = buildType == 2 ? 1 - percent : percent;
    return (1 - p) * (1 - p);
}

double SWShimmerEffect::objectOpacity(int32_t buildType, double percent) {
    const double p = buildType == 2 ? 1 - percent : percent;
    // Building in, the ease starts at 0.2 and is complete at 0.6; building out, it runs from
    // percent 0.4 to 0.8. The clamp holds it steady outside that span. The constants are floats
    // widened to double, so 0.2f is about 0.200000003; plain double literals would shift the
    // results slightly.
    return RVUSineMap(RVUClamp((p - double(0.2f)) / double(0.4f), 0, 1));
}

size_t SWShimmerEffect::p_numberOfParticlesForTR_slideRect_duration(RVDTexturedRectangle* texture, GFRect slideRect,
                                                                   double) const {
    // The count depends on the destination, slide and texture sizes; the duration is accepted but
    // plays no part.
    return SWShimmerSystem::pieceCount(mDestinationRect, slideRect, textureSize(texture));
}

Ref<SWShimmerObjectSystem> SWShimmerEffect::objectSystemForTR_slideRect_duration(RVDTexturedRectangle* texture,
                                                                                 GFRect slideRect, double duration) {
    const size_t count = p_numberOfParticlesForTR_slideRect_duration(texture, slideRect, duration);
    if (count == 0) return nullptr;  // no area: nothing to draw
    Ref<SWShimmerObjectSystem> system = SWShimmerObjectSystem::makeWithNumberOfParticles(
        count, textureSize(texture), slideRect.size, duration, mObjectSystemShader.get());
    // A system that cannot be set up is reported as null, like an empty object, so callers have
    // one case to handle. No separate particle image is used, hence the zero size.
    if (!system || !system->setupWithTexture_particleTextureSize_reverseDrawOrder(texture, GFSizeZero, false)) return nullptr;
    return system;
}

Ref<SWShimmerParticleSystem> SWShimmerEffect::particleSystemForTR_slideRect_duration(RVDTexturedRectangle* texture,
                                                                                     GFRect slideRect, double duration) {
    // The glints take their size and number from the pieces, so the object system has to be built
    // and stored first.
    if (!mObjectSystem) {
        SWBuildReportFailure("-[SWShimmerEffect particleSystemForTR:slideRect:duration:]", kSourcePath, 317,
                             "Need to set up object system first!");
        return nullptr;
    }
    const size_t pieces = p_numberOfParticlesForTR_slideRect_duration(texture, slideRect, duration);
    // The number of visible pieces enters the count as well as the total, which is why the pieces
    // must already be set up.
    const size_t count = SWShimmerSystem::glintCount(pieces, mObjectSystem->visibleParticleCount());
    Ref<SWShimmerParticleSystem> system = SWShimmerParticleSystem::makeWithParticleSize(
        mObjectSystem->particleSize(), count, textureSize(texture), slideRect.size, duration, mParticleSystemShader.get());
    if (!system) return nullptr;
    system->setObjectSystem(mObjectSystem.get());
    // With no glint image the size is zero; the system may still be built, but the frame skips it.
    const GFSize image = mShimmerTexture ? GFSizeMake(double(mShimmerTexture->width()), double(mShimmerTexture->height()))
                                         : GFSizeZero;
    if (!system->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, image, false)) return nullptr;
    return system;
}

void SWShimmerEffect::setupEffectIfNecessary() {
    static const char* method = "-[SWShimmerEffect setupEffectIfNecessary]";
    // Returning here leaves mIsSetup false, so a call that came too early can be repeated, while a
    // finished set-up is not done twice.
    if (mIsSetup || !mTexture || !GLContext::current()) return;
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    mTexture->setupSingleTexture();

    // A glint image that does not load leaves the glints undrawn; the pieces still are.
    mShimmerTexture = RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource("SWBuildShimmer", "png"),
                                                                     false, nullptr);
    mObjectSystemShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildShimmerObject", SWBundle(),
        {"RotationMatrix", kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformOpacity, kRVDGLShaderUniformTexture,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax},
        systemAttributes(), {});
    SWBuildReportShaderError(mObjectSystemShader.get(), method, kSourcePath);
    // Sampler 0 means texture unit 0, the unit each frame makes active before binding.
    mObjectSystemShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // The transform is fixed for the life of the effect, so it is uploaded once here and not with
    // each frame.
    mObjectSystemShader->setMat4WithTransform3D_forUniform(mTranslate, kRVDGLShaderUniformMVPMatrix);

    // Without an animation context the object's own rectangle stands in for the slide.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : mDestinationRect;
    mObjectSystem = objectSystemForTR_slideRect_duration(mTexture.get(), slide, mDuration);
    // Glints need pieces to ride. If there are none to draw, the second shader is not loaded
    // either and both members stay null, which the frame and the teardown check for.
    if (mObjectSystem && mObjectSystem->shouldDraw()) {
        mParticleSystemShader = RVDGLShader::makeWithShaderFileName(
            "SWBuildShimmerParticle", SWBundle(),
            {"ParticleScalePercent", "RotationMatrix", kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformOpacity,
             kRVDGLShaderUniformParticleTexture, kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax},
            systemAttributes(), {});
        SWBuildReportShaderError(mParticleSystemShader.get(), method, kSourcePath);
        mParticleSystemShader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
        mParticleSystemShader->setMat4WithTransform3D_forUniform(mTranslate, kRVDGLShaderUniformMVPMatrix);
        // Comes after the shader is made, because the factory passes mParticleSystemShader to the
        // system it builds.
        mParticleSystem = particleSystemForTR_slideRect_duration(mTexture.get(), slide, mDuration);
    }

    g.glBindTexture(mTexture->singleTextureTarget(), mTexture->singleTextureName());
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    // These factors suit premultiplied colour: the source is added as it is and the background is
    // scaled by what the source leaves uncovered.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without a depth test the order of drawing decides, so glints drawn after the pieces land on
    // top.
    g.glDisable(GL_DEPTH_TEST);
    mIsSetup = true;
}

void SWShimmerEffect::renderEffectAtPercent(double percent) {
    if (!mIsSetup || !mTexture) return;
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(GL_TEXTURE_2D, mTexture->singleTextureName());
    // Both systems get the same q, which keeps the glints in step with their pieces.
    const double q = systemPercent(mBuildType, percent);
    const bool clockwise = mBuildType == 1;
    // The object's own opacity scales both draws, so a translucent object has equally fainter
    // glints.
    const double opacity = mTexture->singleTextureOpacity();
    if (mObjectSystem) mObjectSystem->drawGLSLWithPercent_opacity_rotation_clockwise(q, objectOpacity(mBuildType, percent) * opacity, 0, clockwise);
    // The pieces are already drawn at this point, so a missing glint image costs only the glints.
    if (!mParticleSystem || !mShimmerTexture) return;
    g.glBindTexture(GL_TEXTURE_2D, mShimmerTexture->name());
    // Glints get half the object's opacity and skip objectOpacity(). At percent 0.1 of a build in,
    // the pieces are still passed the start of their ease while the glints already have their
    // half.
    mParticleSystem->drawGLSLWithPercent_opacity_rotation_clockwise(q, opacity * 0.5, 0, clockwise);
}

void SWShimmerEffect::teardownEffectWithTextures(const OBArray&) {
    // GL names can only be released with a context current; the references below are dropped
    // either way.
    if (GLContext::current()) {
        gl().glDisable(GL_BLEND);
        if (mObjectSystemShader) mObjectSystemShader->teardown();
        if (mParticleSystemShader) mParticleSystemShader->teardown();
        // Name 0 stands for no texture in GL, so there is nothing to release.
        if (mShimmerTexture && mShimmerTexture->name() != 0) mShimmerTexture->releaseTexture();
    }
    mIsSetup = false;
    mTexture = nullptr;
    mParticleSystem = nullptr;  // before the pieces it points into
    mObjectSystem = nullptr;
    mObjectSystemShader = nullptr;
    mParticleSystemShader = nullptr;
    mShimmerTexture = nullptr;
}

void SWShimmerEffect::obRegister(OBRegistry& r) {
    using E = SWShimmerEffect;
    // Only fields held by value are registered; the systems, shaders, textures and the context
    // pointer are not reachable by name.
    SWRegisterOpenGLEffectHooks(r.def<E, OBObject>("SWShimmerEffect")
        .ivar("mDestinationRect", &E::mDestinationRect)
        .ivar("mDuration", &E::mDuration)
        .ivar("mDirection", &E::mDirection)
        .ivar("mBuildType", &E::mBuildType)
        .ivar("mTranslate", &E::mTranslate)
        .ivar("mIsSetup", &E::mIsSetup));
}
