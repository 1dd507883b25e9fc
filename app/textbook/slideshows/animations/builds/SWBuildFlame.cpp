/*
 * Builds an object in or out behind flames. The renderer first asks for the effect's frame, which
 * is stored and used to lay out everything made when the animation begins: shaders, quads, the
 * particle system and a half-size framebuffer. Each render draws the object at its current
 * opacity, then the flames into that framebuffer, then the framebuffer stretched over the frame.
 * If the flame parts could not be made, the object is still drawn alone.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFlame.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFlameSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildFlame);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildFlame";

// Hands the message to the current assertion handler under the given method name and line. It
// decides nothing itself: each caller chooses whether to return or carry on.
void fail(const char* method, int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(method, kSourcePath, line, message);
}

// Dereferences the current context, so one has to be current before any call.
GLFunctions& gl() { return GLContext::current()->gl(); }

}  // namespace

Ref<SWBuildFlame> SWBuildFlame::make() { return adopt(new SWBuildFlame()); }

SWBuildFlame::~SWBuildFlame() = default;

OBValue SWBuildFlame::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(2.5));
    return attributes;
}

size_t SWBuildFlame::p_particleCountForDuration(double duration, GFSize objectSize) {
    // A negative, NaN or infinite duration counts as 0, which still gives one unit's worth of
    // particles below.
    const double d = std::isfinite(duration) && duration > 0 ? duration : 0;
    const double aspect = objectSize.height > 0 ? objectSize.width / objectSize.height : 0;
    // Wider objects get more particles: 240 × 160 has an aspect of 1.5, so 225 per unit. The clamp
    // keeps an extreme aspect within the limit before it is multiplied.
    const double perUnit = std::floor(std::clamp(aspect * 150, 0.0, double(SWBuildFlameSystem::maximumParticleCount)));
    // Builds under 2 s get extra particles so the flames don't look thin. At 1 s the factor is 1 +
    // 0.5, giving 337 of those 225 per unit; at 2.5 s nothing is added and the count is 562.
    const double count = std::floor((d + std::max(0.0, 1 - 0.5 * d)) * perUnit);
    return size_t(std::min(count, double(SWBuildFlameSystem::maximumParticleCount)));
}

double SWBuildFlame::threshold(bool buildOut, double duration) {
    const double t = buildOut ? 0.25 : 0.5;
    const double byDuration = 1 / duration;
    return byDuration <= t ? byDuration : t;
}

double SWBuildFlame::objectOpacity(double a, double t) {
    // Written as a negated test so that NaN also gives 0. It also returns before the division when
    // t is 1 and a is no more than 1.
    if (!(a > t)) return 0;
    // The ramp runs at double speed, so the object is fully shown halfway from t to 1. With t =
    // 0.5, a = 0.625 feeds 0.5 to the sine map and a = 0.75 already feeds 1.
    return RVUSineMap(std::min(2 * (a - t) / (1 - t), 1.0));
}

// Has to run before the animation begins, since the transforms and the framebuffer size are taken
// from the rectangle stored here.
GFRect SWBuildFlame::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    mDrawableFrame = frame;
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : frame;
    const double W = frame.size.width, H = frame.size.height;
    // Smaller objects get relatively more room. For 240 × 160 on a 1024 × 768 slide the roots are
    // about 0.484 and 0.456, so the area grows to 412 × 287; an object as large as the slide grows
    // by 1.2 and 1.25 only.
    const double sw = std::min(std::sqrt(W / slide.size.width), 1.0);
    const double sh = std::min(std::sqrt(H / slide.size.height), 1.0);
    double width = RVURound(W * (1.2 - sw + 1));
    const double height = RVURound(H * (1.25 - sh + 1));
    // Objects taller than wide would otherwise leave little room at the sides, so the width is at
    // least W + H.
    if (W / H < 1) width = std::max(width, W + H);
    GFRect f = RVDCenterRectOverRect(GFRectMake(0, 0, width, height), frame);
    // Moves the area up by a quarter of the added height. Of 127 extra points, 95.25 end up above
    // the object and 31.75 below.
    f.origin.y -= 0.25 * (height - H);
    // Cut to the slide and widened to whole points, so the area may end up off centre near an
    // edge.
    mFrameRect = GFRectIntegral(GFRectIntersection(f, slide));
    return mFrameRect;
}

UXTransform3D SWBuildFlame::p_orthoTransformWithScale_offset(double scale, GFPoint offset) const {
    // The scale multiplies the span of units seen, so a larger one draws things smaller. At 0.5, a
    // quad half the frame's size fills the whole view.
    const UXTransform3D ortho =
        RVDTransform3DMakeOrtho(0, scale * mFrameRect.size.width, 0, scale * mFrameRect.size.height, -1, 1);
    // The y offset is negated because this projection has its zero at the bottom: a negative
    // offset moves things up.
    return UXTransform3DTranslate(ortho, offset.x, -offset.y, 0);
}

// Reads the flame shader and texture, so both must be loaded first. Null means no flames, and
// rendering then draws the object alone.
Ref<SWBuildFlameSystem> SWBuildFlame::p_flameSystemForTR_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build) {
    const double duration = build ? build->duration() : 0;
    const GFSize object = texture->frame().size;
    const GFSize slide = mAnimationContext ? mAnimationContext->slideRect().size : object;
    // The system runs for at least 2 s even in a shorter build, while the particle count still
    // follows the real duration.
    const double systemDuration = std::isfinite(duration) ? std::max(duration, 2.0) : 2.0;
    Ref<SWBuildFlameSystem> system = SWBuildFlameSystem::makeWithNumberOfParticles(
        p_particleCountForDuration(duration, object), object, slide, systemDuration, 0, mFlameShader.get());
    if (!system) return nullptr;
    const GFSize particle = mFlameTexture ? GFSizeMake(double(mFlameTexture->width()), double(mFlameTexture->height()))
                                          : GFSizeZero;
    system->setupWithTexture(texture, particle, false);
    return system;
}

void SWBuildFlame::p_setupFBOWithSize(GFSize size) {
    static const char* method = "-[SWBuildFlame p_setupFBOWithSize:]";
    // Read before the new framebuffer is made, so the renderer's own target can be bound again at
    // the end.
    const GLuint previous = RVDGLFrameBuffer::currentGLFramebuffer();
    if (mFramebuffer) {
        fail(method, 176, "Framebuffer was already set up!");
        return;
    }
    Ref<OBError> error;
    // Rounded down to whole pixels: a frame 411 wide asks for 205.5 and gets 205.
    mFramebuffer = RVDGLFrameBuffer::makeWithSize(GFSizeMake(std::floor(size.width), std::floor(size.height)), 1, &error);
    gl().glBindTexture(GL_TEXTURE_2D, 0);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void SWBuildFlame::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildFlame animationWillBeginWithContext:]";
    const auto& textures = context->textures();
    // A wrong count is reported but does not stop the effect. With two textures the last one is
    // used; with none, nothing is set up and rendering has no object to draw.
    if (textures.size() != 1)
        fail(method, 230, obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    mObjectTexture = textures.back();
    RVDTexturedRectangle* texture = mObjectTexture.get();
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    // The texture is set up before its GL name is read on the next line.
    texture->setupSingleTexture();
    g.glBindTexture(GL_TEXTURE_2D, texture->singleTextureName());
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from blending in texels of the opposite edge along the
    // object's border.
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    Ref<OBError> error;
    mFlameTexture = RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource("SWBuildFlame", "png"),
                                                                  false, &error);
    // A missing image is reported and the setup goes on; the render checks for the texture and
    // leaves the flames out.
    if (!mFlameTexture) fail(method, 246, error ? error->localizedDescription() : std::string("no flame image"));

    const GFRect onCanvas = texture->frameOnCanvas();
    // The object's place relative to the left and bottom edges of the effect's frame. Quads are
    // built at the origin, so this offset alone puts them in position.
    const GFPoint o = GFPointMake(onCanvas.origin.x - GFRectGetMinX(mFrameRect), onCanvas.origin.y - GFRectGetMaxY(mFrameRect));
    mBaseTransform = p_orthoTransformWithScale_offset(1, o);
    mObjectShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    mObjectShader->setMat4WithTransform3D_forUniform(mBaseTransform, kRVDGLShaderUniformMVPMatrix);
    mObjectShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mObjectDataBuffer = RVDGLDataBuffer::makeWithVertexRect(
        GFRectMake(0, 0, texture->frame().size.width, texture->frame().size.height), RVDRectUnit());

    // The particles live in the object quad's space, so they take its offset at twice the scale.
    mFlameShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildFlame", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformParticleTexture, kRVDGLShaderUniformOpacity,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeCenter,
         kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation, kRVDGLShaderAttributeLifeSpan},
        {});
    if (!mFlameShader->isValid() && mFlameShader->error())
        fail(method, 250, mFlameShader->error()->localizedDescription());
    mFlameShader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    mFlameShader->setMat4WithTransform3D_forUniform(p_orthoTransformWithScale_offset(2, o), kRVDGLShaderUniformMVPMatrix);

    // Made only now because it takes the shader and the size of the flame image loaded above.
    mFlameSystem = p_flameSystemForTR_build(texture, context->animatedBuild());

    // Flames are drawn at half size and stretched later, which leaves a quarter of the pixels to
    // fill.
    p_setupFBOWithSize(GFSizeMake(0.5 * mFrameRect.size.width, 0.5 * mFrameRect.size.height));
    mFBOShader = RVDGLShader::makeDefaultTextureShader();
    mFBOShader->setMat4WithTransform3D_forUniform(p_orthoTransformWithScale_offset(0.5, GFPointZero), kRVDGLShaderUniformMVPMatrix);
    mFBOShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mFBODataBuffer = RVDGLDataBuffer::makeWithVertexRect(
        GFRectMake(0, 0, 0.5 * mFrameRect.size.width, 0.5 * mFrameRect.size.height), RVDRectUnit());

    // Setting up the framebuffer left no texture bound, so the object's is bound again.
    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    // The render relies on this state: clearing to transparent, and blending for colours already
    // multiplied by their alpha.
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glDisable(GL_DEPTH_TEST);
}

void SWBuildFlame::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!mObjectTexture || !mObjectShader) return;
    GLFunctions& g = gl();
    const GLuint previous = RVDGLFrameBuffer::currentGLFramebuffer();
    g.glClear(GL_COLOR_BUFFER_BIT);
    const double p = context->percent();
    SWAnimatedBuild* build = context->animatedBuild();
    const bool out = build && build->isBuildOut();
    // How far the object is present, whichever way the build runs. At p = 0.2 a build out has a =
    // 0.8, so one threshold and one ramp serve both directions.
    const double a = out ? 1 - p : p;
    const double t = threshold(out, build ? build->duration() : 0);

    g.glBindTexture(mObjectTexture->singleTextureTarget(), mObjectTexture->singleTextureName());
    if (a > t) {
        mObjectShader->setGLfloat_forUniform(GLfloat(objectOpacity(a, t) * mObjectTexture->singleTextureOpacity()),
                                             kRVDGLShaderUniformOpacity);
        mObjectDataBuffer->drawWithShader(mObjectShader.get());
    }

    // The object is already drawn here, so returning early loses only the flames.
    if (!mFramebuffer || !mFlameSystem || !mFlameSystem->shouldDraw() || !mFlameTexture) return;
    // The flames get a buffer of their own, cleared each frame so that nothing of the previous
    // frame remains.
    g.glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer->framebuffer());
    g.glClear(GL_COLOR_BUFFER_BIT);
    // Additive blending makes overlapping flames brighter and the result independent of the order
    // in which they are drawn.
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    g.glBindTexture(GL_TEXTURE_2D, mFlameTexture->name());
    mFlameShader->use();
    // The flames follow p, not a, so they burn forwards in a build out too. Opacity 0 at both ends
    // keeps them out of the first and last frames.
    mFlameSystem->drawGLSLWithPercent_opacity(p, a == 0 || a == 1 ? 0 : 1);
    g.glUseProgram(0);

    // The renderer's target and the blending set up at the beginning are both restored before the
    // flame picture is laid over the object.
    g.glBindFramebuffer(GL_FRAMEBUFFER, previous);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glBindTexture(GL_TEXTURE_2D, mFramebuffer->currentGLTexture());
    mFBODataBuffer->drawWithShader(mFBOShader.get());
    g.glBindTexture(GL_TEXTURE_2D, 0);
}

void SWBuildFlame::animationDidEndWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    GLenum target = textures.empty() || !textures.back() ? GLenum(GL_TEXTURE_2D) : textures.back()->singleTextureTarget();
    // The context may be gone when the animation ends, and gl() needs one, so it is checked first.
    if (GLContext::current()) gl().glBindTexture(target, 0);
}

void SWBuildFlame::obRegister(OBRegistry& r) {
    using F = SWBuildFlame;
    // The class definition is completed with its factory, fields and class methods before it is
    // passed on for the frame hooks to be added.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildFlame")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .ivar("mDrawableFrame", &F::mDrawableFrame)
        .ivar("mFrameRect", &F::mFrameRect)
        .ivar("mBaseTransform", &F::mBaseTransform)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage));
}
