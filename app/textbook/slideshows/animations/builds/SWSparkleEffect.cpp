/*
 * Draws an object being swept in or out by a moving edge, then its sparkles on top. The object is
 * a four-vertex quad with its own shader, and the sparkles come from a particle system with
 * another. Set-up creates both, each frame turns the percent into an edge position and rewrites
 * the quad, and teardown releases everything. All GL work needs a current context. Teardown also
 * drops the object's texture, so neither set-up nor drawing does anything afterwards.
 */
#include "app/textbook/slideshows/animations/builds/SWSparkleEffect.h"

#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "app/textbook/slideshows/animations/builds/SWBuildSparkleSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>

OB_REGISTERS(SWSparkleEffect);

namespace {

// Needs a current context: set-up and teardown test for one first, while drawing a frame takes it
// as given.
GLFunctions& gl() { return GLContext::current()->gl(); }

}  // namespace

Ref<SWSparkleEffect> SWSparkleEffect::make(SWAnimationContext* context, RVDTexturedRectangle* texture,
                                           GFRect destinationRect, const UXTransform3D& translate, double duration,
                                           uint64_t direction, int32_t buildType) {
    Ref<SWSparkleEffect> effect = adopt(new SWSparkleEffect());
    // The context is held as a plain pointer, so it must outlive any later set-up, which reads its
    // slide rectangle.
    effect->mAnimationContext = context;
    effect->mTexture = texture;
    effect->mDestinationRect = destinationRect;
    effect->mTranslate = translate;
    effect->mDuration = SWBuildDurationAtLeast(duration, SWBuildSparkleSystem::shortestDuration);
    // An unknown direction both draws and places its sparkles like 11.
    effect->mDirection = SWBuildSparkleSystem::knownDirection(direction);
    effect->mBuildType = buildType;
    // Runs last because it reads the fields stored above. Without a current context it returns
    // with mIsSetUp still false, so a later call can do the work.
    effect->setupEffectIfNecessary();
    return effect;
}

SWSparkleEffect::~SWSparkleEffect() = default;

// Dividing by 1 − sparkleLife makes the sweep finish early enough for the last sparkles to live
// out their time. If that life were 0.2 and the duration 2, the edge would stay at 0 until 0.08,
// stand at 0.4 at percent 0.4 and reach 1 at 0.88. The clamp covers the time before and after.
double SWSparkleEffect::edgeAtPercent(double percent, double duration) {
    const double T = SWBuildDurationAtLeast(duration, SWBuildSparkleSystem::shortestDuration);
    return RVUClamp(percent / (1 - SWBuildSparkleSystem::sparkleLife(T)) - 0.2 / T, 0, 1);
}

// A build in shows what the edge has passed, a build out what it has yet to reach. With direction
// 11, a width of 200 and the edge at 0.25, that is 0 to 50 going in and 200 to 50 going out. The
// start may thus exceed the end, but the texture coordinates come from the same points, so the
// image stays in place. A side of zero length gets coordinate 0 instead of a division by zero.
SWSparkleEffect::Visible SWSparkleEffect::visiblePart(bool in, uint64_t direction, double c, GFSize size) {
    const double w = size.width, h = size.height;
    GFPoint from{0, 0}, to{w, h};
    switch (SWBuildSparkleSystem::knownDirection(direction)) {
    case 11: from.x = in ? 0 : w, to.x = w * c; break;
    case 12: from.x = in ? w : 0, to.x = w - w * c; break;
    case 13: from.y = in ? h : 0, to.y = h - h * c; break;
    default: from.y = in ? 0 : h, to.y = h * c; break;
    }
    // The texture's rows run bottom-up, so its coordinates are the positions over the object's size.
    auto unit = [&](GFPoint p) { return GFPointMake(w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0); };
    return {from, to, unit(from), unit(to)};
}

GFSize SWSparkleEffect::p_objectSize() const { return mTexture ? mTexture->frame().size : GFSizeZero; }

// The texture argument is ignored and the object's size comes from mTexture. The sparkle image and
// shader must already be loaded, as both are used here. Null means no sparkles, because of a zero
// count, an object without area or a failed set-up, and the effect then draws just the object.
Ref<SWBuildSparkleSystem> SWSparkleEffect::p_sparkleSystemForTR_slideRect_duration_direction(
    RVDTexturedRectangle*, GFRect slideRect, double duration, uint64_t direction) {
    const GFSize object = p_objectSize();
    const size_t count = SWBuildSparkleSystem::sparkleCount(mDestinationRect, slideRect, duration);
    if (count == 0 || !(object.width > 0 && object.height > 0)) return nullptr;
    const GFSize image = mSparkleTexture ? GFSizeMake(double(mSparkleTexture->width()), double(mSparkleTexture->height()))
                                         : GFSizeZero;
    Ref<SWBuildSparkleSystem> system = SWBuildSparkleSystem::makeWithParticleSize(
        image, count, object, slideRect.size, duration, direction, mSparkleShader.get());
    if (!system || !system->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, image, false)) return nullptr;
    return system;
}

void SWSparkleEffect::setupEffectIfNecessary() {
    // Returning before the flag is set leaves set-up open to another try once a context is
    // current.
    if (mIsSetUp || !mTexture || !GLContext::current()) return;
    mIsSetUp = true;
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    mTexture->setupSingleTexture();

    // A sparkle image that does not load leaves the sparkles undrawn; the object still is.
    mSparkleTexture = RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource("SWBuildSparkle", "png"),
                                                                    false, nullptr);
    mSparkleShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildSparkle", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformParticleTexture, kRVDGLShaderUniformOpacity, "Color",
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax},
        // The kit binds only the attributes it is told of.
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeCenter,
         kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeLifeSpan, "Scale"},
        {});
    // A sampler uniform takes the number of a texture unit, not a texture's name. Both shaders
    // read unit 0, so drawing swaps the bound texture between them.
    mSparkleShader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    mSparkleShader->setPoint4D_forUniform(1, 1, 1, 1, "Color");

    // Without an animation context the object's own rectangle stands in for the slide, as if the
    // object filled it.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : mDestinationRect;
    mSparkleSystem = p_sparkleSystemForTR_slideRect_duration_direction(mTexture.get(), slide, mDuration, mDirection);
    // The top speed belongs to the system and is set once, while opacity and matrix are set again
    // for each frame.
    if (mSparkleSystem)
        mSparkleShader->setGLfloat_forUniform(GLfloat(mSparkleSystem->speedMax()), kRVDGLShaderUniformSpeedMax);

    mObjectShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    mObjectShader->setMat4WithTransform3D_forUniform(mTranslate, kRVDGLShaderUniformMVPMatrix);
    mObjectShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    auto attribute = [](const char* name) {
        return RVDGLDataBufferAttribute::make(name, GL_STREAM_DRAW, GL_FLOAT, false, 2);
    };
    // A 2 × 2 mesh has four vertices, one for each corner of the visible part. They are streamed
    // because each frame overwrites them.
    mObjectDataBuffer = RVDGLDataBuffer::makeWithMeshSize(
        {attribute(kRVDGLShaderAttributePosition), attribute(kRVDGLShaderAttributeTexCoord)}, GFSizeMake(2, 2));

    g.glActiveTexture(GL_TEXTURE0);
    // The filters apply to whatever is bound, so the object's texture is bound first, through its
    // own target, which need not be GL_TEXTURE_2D.
    g.glBindTexture(mTexture->singleTextureTarget(), mTexture->singleTextureName());
    g.glTexParameteri(mTexture->singleTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(mTexture->singleTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    // This blending expects colours already multiplied by their alpha. It stays enabled between
    // frames until teardown turns it off.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SWSparkleEffect::renderEffectAtPercent(double percent) {
    if (!mIsSetUp || !mTexture) return;
    GLFunctions& g = gl();
    const double opacity = mTexture->singleTextureOpacity();
    g.glActiveTexture(GL_TEXTURE0);
    // Bound again for each frame, since the sparkle pass below binds its own image on the same
    // unit.
    g.glBindTexture(mTexture->singleTextureTarget(), mTexture->singleTextureName());

    if (mObjectDataBuffer && mObjectShader) {
        // Build type 1 is a build in and any other value a build out.
        const Visible v = visiblePart(mBuildType == 1, mDirection, edgeAtPercent(percent, mDuration), p_objectSize());
        RVDGLDataBufferAttribute* position = mObjectDataBuffer->vertexAttributeNamed(kRVDGLShaderAttributePosition);
        RVDGLDataBufferAttribute* texCoord = mObjectDataBuffer->vertexAttributeNamed(kRVDGLShaderAttributeTexCoord);
        // The corners go row by row, x changing first, each position paired with its texture
        // coordinate. At edge 0 a build in collapses to a quad without area and shows nothing.
        const GFPoint corners[4][2] = {{{v.from.x, v.from.y}, {v.textureFrom.x, v.textureFrom.y}},
                                       {{v.to.x, v.from.y}, {v.textureTo.x, v.textureFrom.y}},
                                       {{v.from.x, v.to.y}, {v.textureFrom.x, v.textureTo.y}},
                                       {{v.to.x, v.to.y}, {v.textureTo.x, v.textureTo.y}}};
        for (size_t i = 0; i < 4; ++i) {
            mObjectDataBuffer->setGLPoint2D_forAttribute_atIndex(corners[i][0], position, i);
            mObjectDataBuffer->setGLPoint2D_forAttribute_atIndex(corners[i][1], texCoord, i);
        }
        mObjectShader->setMat4WithTransform3D_forUniform(mTranslate, kRVDGLShaderUniformMVPMatrix);
        mObjectShader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
        mObjectDataBuffer->drawWithShader(mObjectShader.get());
    }

    // The object is already drawn here, so a missing sparkle part costs only the sparkles.
    if (!mSparkleSystem || !mSparkleShader || !mSparkleTexture) return;
    mSparkleShader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
    g.glBindTexture(GL_TEXTURE_2D, mSparkleTexture->name());
    mSparkleShader->setMat4WithTransform3D_forUniform(mTranslate, kRVDGLShaderUniformMVPMatrix);
    mSparkleShader->use();
    mSparkleSystem->drawGLSLWithPercent_opacity(percent, 1);
    // Unbinds the program so that later drawing does not pick up the sparkle shader by accident.
    g.glUseProgram(0);
}

void SWSparkleEffect::teardownEffectWithTextures(const OBArray&) {
    // GL objects can be freed only while a context is current, but the references below are
    // dropped either way. The object's texture is just let go, not torn down.
    if (GLContext::current()) {
        gl().glDisable(GL_BLEND);
        if (mSparkleShader) mSparkleShader->teardown();
        if (mObjectShader) mObjectShader->teardown();
        if (mObjectDataBuffer) mObjectDataBuffer->teardown();
        if (mSparkleTexture) mSparkleTexture->releaseTexture();
    }
    mTexture = nullptr;
    // The system was given the shader as a plain pointer, so it goes before the shader does.
    mSparkleSystem = nullptr;
    mSparkleShader = nullptr;
    mSparkleTexture = nullptr;
    mObjectShader = nullptr;
    mObjectDataBuffer = nullptr;
    mIsSetUp = false;
}

void SWSparkleEffect::obRegister(OBRegistry& r) {
    using E = SWSparkleEffect;
    // The fields registered by name are the plain stored values; the texture, the context and the
    // GL objects are not among them.
    SWRegisterOpenGLEffectHooks(r.def<E, OBObject>("SWSparkleEffect")
        .ivar("mDuration", &E::mDuration)
        .ivar("mDirection", &E::mDirection)
        .ivar("mBuildType", &E::mBuildType)
        .ivar("mDestinationRect", &E::mDestinationRect)
        .ivar("mTranslate", &E::mTranslate));
}
