/*
 * Drops one textured object onto its place on the slide, shakes it, and draws smoke and specks
 * around the landing. The frame rectangle is worked out first, since the begin step builds the
 * base transform from it; the begin step also loads images and shaders and makes both particle
 * systems. After that a frame is computed from the context's percent and the build's duration
 * alone, so percents may arrive in any order. Object and particles share one moving transform, and
 * the timing helpers split the duration into fall, shake and smoke.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildAnvil.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSmokeSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSpecksSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildAnvil);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildAnvil";
constexpr const char* kMethod = "-[SWBuildAnvil animationWillBeginWithContext:]";

// Dereferences the current context, so callers need one to exist; animationDidEndWithContext tests
// for it first.
GLFunctions& gl() { return GLContext::current()->gl(); }

// Method and path are constants, so a failure inside a helper is still reported under the begin
// message; the line is whatever number the caller passes.
void fail(int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(kMethod, kSourcePath, line, message);
}

// A failed load is reported and yields null. imageSize then gives a zero size and p_drawSystem
// skips that image, so the object can still fall without it.
Ref<RVDGLTextureInfo> loadImage(const char* name, int line) {
    Ref<OBError> error;
    Ref<RVDGLTextureInfo> image = RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource(name, "png"),
                                                                                false, &error);
    if (!image) fail(line, error ? error->localizedDescription() : std::string(name));
    return image;
}

Ref<RVDGLShader> particleShader(const char* name) {
    Ref<RVDGLShader> shader = RVDGLShader::makeWithShaderFileName(
        name, SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformOpacity, kRVDGLShaderUniformParticleTexture,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax, kRVDGLShaderUniformRotationMax},
        // The kit binds only the attributes it is told of.
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeCenter,
         kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation, kRVDGLShaderAttributeLifeSpan, "Scale"},
        {});
    // An invalid shader is reported but still returned. The sampler is then pointed at texture
    // unit 0, the unit drawObject makes active before the particles are drawn.
    if (!shader->isValid() && shader->error()) fail(291, shader->error()->localizedDescription());
    shader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    return shader;
}

GFSize imageSize(const RVDGLTextureInfo* image) {
    return image ? GFSizeMake(double(image->width()), double(image->height())) : GFSizeZero;
}

}  // namespace

Ref<SWBuildAnvil> SWBuildAnvil::make() { return adopt(new SWBuildAnvil()); }

SWBuildAnvil::~SWBuildAnvil() = default;

OBValue SWBuildAnvil::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(1.5));
    return attributes;
}

double SWBuildAnvil::smashDuration(double duration) {
    return std::min(0.4 * SWBuildDurationAtLeast(duration, SWBuildAnvilSystem::shortestDuration), 0.2);
}

// Capped from the same duration of 0.5 as the smash. Together they take at most 0.9 of the build,
// so the shake has died out before the end.
double SWBuildAnvil::shakeDuration(double duration) {
    return std::min(0.5 * SWBuildDurationAtLeast(duration, SWBuildAnvilSystem::shortestDuration), 0.25);
}

// The smash is at most 0.4 of t, so the divisor stays at 0.6 t or more. With duration 1.5 and
// percent 0.5 this is (0.75 - 0.2) / 1.3, about 0.42; before the landing the clamp holds it at 0.
double SWBuildAnvil::smokeProgress(double percent, double duration) {
    const double t = SWBuildDurationAtLeast(duration, SWBuildAnvilSystem::shortestDuration);
    const double s = smashDuration(t);
    return RVUClamp((percent * t - s) / (t - s), 0, 1);
}

// The doubling brings the opacity to 0 once the mapped progress reaches one half, and the clamp
// holds it there.
double SWBuildAnvil::specksOpacity(double progress) { return RVUClamp(1 - 2 * RVUSineMap(progress), 0, 1); }

// Must run before animationWillBeginWithContext, which reads _frameRect, and before the fall is
// computed, which reads _drawableFrame. Without an animation context the object's own frame stands
// in for the slide and clips the result.
GFRect SWBuildAnvil::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext*) {
    _drawableFrame = r;
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        _frameRect = GFRectZero;  // nothing to drop: the renderer ends without drawing
        return _frameRect;
    }
    // Up to the slide's top, through which the object falls.
    const double m = std::max({r.size.width, r.size.height, 128.0});
    // The margin leaves room for particles but is cut at the slide's edges. A 200 by 100 object at
    // (300, 400) on a 1024 by 768 slide has m = 200, giving x from 100 to 700 and y from 0 to 600.
    const double left = std::max(GFRectGetMinX(r) - m, GFRectGetMinX(slide));
    const double right = std::min(GFRectGetMaxX(r) + m, GFRectGetMaxX(slide));
    const double top = GFRectGetMinY(slide);
    const double bottom = std::min(GFRectGetMaxY(r) + 0.5 * m, GFRectGetMaxY(slide));
    // An object lying further than the margin beside the slide leaves right at or below left,
    // which gives the empty answer.
    _frameRect = right > left && bottom > top ? GFRectIntegral(RVDRectWithPoints({left, top}, {right, bottom})) : GFRectZero;
    return _frameRect;
}

const SWBuildAnvil::ShakePoints& SWBuildAnvil::p_cameraShakePoints() {
    if (_hasShakePoints) return _cameraShakePoints;
    // The strength falls as a square: 1 at k = 0, 0.25 at k = 5 and 0 at k = 10, so the shake ends
    // exactly at rest. The vertical part changes sign from point to point; the horizontal part is
    // random and at most 0.4 as large.
    for (size_t k = 0; k < _cameraShakePoints.size(); ++k) {
        const double q = (1 - double(k) / 10) * (1 - double(k) / 10);
        _cameraShakePoints[k] = GFPointMake(q * RVURandomBetween(-1, 1) * 0.025 * 0.4, q * (k % 2 ? -1 : 1) * 0.025);
    }
    _hasShakePoints = true;
    return _cameraShakePoints;
}

// Takes the smash duration as a divisor, so s must be above 0, and T must be the duration s was
// derived from. Positive y is up, matching the projection set at the begin.
GFPoint SWBuildAnvil::p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(double p, double T,
                                                                                          double s, GFRect R) {
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : GFRectZero;
    GFPoint offset = GFPointZero;
    // Progress through the shake, with the same length as shakeDuration. For T = 1.5, s = 0.2 and
    // p = 0.22 it is 0.13 / 0.25 = 0.52, so k = 5.2 and the offset lies a fifth of the way from
    // point 5 to point 6.
    const double g = (p * T - s) / std::min(0.5 * T, 0.25);
    // The upper bound keeps std::ceil(k) at 10 or less, the last index of the 11 points.
    if (g > 0 && g < 1) {
        const ShakePoints& points = p_cameraShakePoints();
        const double k = 10 * g, f = k - std::floor(k);
        const GFPoint a = points[size_t(std::floor(k))], b = points[size_t(std::ceil(k))];
        offset = GFPointMake(slide.size.width * RVDMixFloats(a.x, b.x, f), slide.size.height * RVDMixFloats(a.y, b.y, f));
    }
    // Squaring the time gives the growing speed: halfway through the smash three quarters of the
    // height is still left. An object 100 high at y = 400 on a slide starting at 0 begins 505
    // above its place and is then 378.75 above it. The clamp keeps this term at 0 after the
    // landing.
    const double fall = RVUClamp(p * T / s, 0, 1);
    offset.y += (1 - fall * fall) * (slide.origin.y + GFRectGetMaxY(R) + _drawableFrame.origin.y + 5);
    return offset;
}

// A count other than one is reported, yet the last texture is still used if there is one. With
// none, _objectTexture is not set here, and renderFrameWithContext returns early while it is null.
void SWBuildAnvil::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    if (textures.size() != 1)
        fail(269, obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    _objectTexture = textures.back();
    RVDTexturedRectangle* texture = _objectTexture.get();
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    texture->setupSingleTexture();
    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    // GL's default minifying filter samples mipmaps; linear filtering needs none and smooths the
    // object at the fractional positions of fall and shake.
    g.glTexParameteri(texture->singleTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(texture->singleTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    _smokeTexture = loadImage("SWBuildAnvil-Smoke", 282);
    _specksTexture = loadImage("SWBuildAnvil-Specks", 285);
    _smokeShader = particleShader("SWBuildAnvilSmoke");
    _specksShader = particleShader("SWBuildAnvilSpecks");
    _objectShader = RVDGLShader::makeDefaultTextureAndOpacityShader();

    // In show points, whatever the image's pixel size.
    const GFSize object = texture->frame().size;
    // Without an animation context the slide counts as being as large as the object, which gives
    // the particle scale its lowest factor, 0.75.
    const GFSize slide = mAnimationContext ? mAnimationContext->slideRect().size : object;
    SWAnimatedBuild* build = context->animatedBuild();
    const double duration = build ? build->duration() : 0;
    _smokeSystem = SWBuildAnvilSmokeSystem::make(imageSize(_smokeTexture.get()), object, slide, duration, _smokeShader.get());
    _specksSystem =
        SWBuildAnvilSpecksSystem::make(imageSize(_specksTexture.get()), object, slide, duration, _specksShader.get());
    // Particle speeds and turns are stored as fractions; these uniforms carry the factors they
    // were divided by. Either system may be null, hence the checks.
    if (_smokeSystem) {
        _smokeShader->setGLfloat_forUniform(GLfloat(_smokeSystem->speedMax()), kRVDGLShaderUniformSpeedMax);
        _smokeShader->setGLfloat_forUniform(GLfloat(_smokeSystem->rotationMax()), kRVDGLShaderUniformRotationMax);
    }
    if (_specksSystem) _specksShader->setGLfloat_forUniform(GLfloat(_specksSystem->speedMax()), kRVDGLShaderUniformSpeedMax);
    // Drawn now, so no frame takes a random draw.
    p_cameraShakePoints();

    const GFRect onCanvas = texture->frameOnCanvas();
    // Moves the origin from the canvas to the frame rectangle and turns y to grow upwards: with a
    // frame rectangle of (100, 0, 600, 600) and an object origin of (300, 400) the shift is (200,
    // 200).
    _baseTransform = UXTransform3DTranslate(
        RVDTransform3DMakeOrtho(0, _frameRect.size.width, 0, _frameRect.size.height, -1, 1),
        onCanvas.origin.x - GFRectGetMinX(_frameRect), GFRectGetMaxY(_frameRect) - onCanvas.origin.y, 0);
    _objectShader->setMat4WithTransform3D_forUniform(_baseTransform, kRVDGLShaderUniformMVPMatrix);
    _objectShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _objectDataBuffer = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(0, 0, object.width, object.height), RVDRectUnit());

    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    // Clear colour and blending are set here once and relied on by the frames. The blend suits
    // premultiplied colours: a source with alpha 0.25 is added whole over 0.75 of what lies below.
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Binds to whichever texture unit is active, so drawObject has to run first in the frame. The flag
// smoke must match the shader and image passed, as it alone picks the system drawn.
void SWBuildAnvil::p_drawSystem(RVDGLShader* shader, RVDGLTextureInfo* image, const UXTransform3D& mvp, double percent,
                                double opacity, bool smoke) {
    if (!shader || !image) return;
    gl().glBindTexture(GL_TEXTURE_2D, image->name());
    shader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    shader->use();
    if (smoke && _smokeSystem) _smokeSystem->drawGLSLWithPercent_opacity(percent, opacity);
    if (!smoke && _specksSystem) _specksSystem->drawGLSLWithPercent_opacity(percent, opacity);
    gl().glUseProgram(0);
}

void SWBuildAnvil::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!_objectTexture || !_objectShader || !_objectDataBuffer) return;
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    const double p = context->percent();
    SWAnimatedBuild* build = context->animatedBuild();
    const double T = SWBuildDurationAtLeast(build ? build->duration() : 0, SWBuildAnvilSystem::shortestDuration);
    const GFSize object = _objectTexture->frame().size;
    // Binds the object's texture anew because p_drawSystem leaves a particle image bound from the
    // previous frame.
    auto drawObject = [&](const UXTransform3D& mvp) {
        g.glActiveTexture(GL_TEXTURE0);
        g.glBindTexture(_objectTexture->singleTextureTarget(), _objectTexture->singleTextureName());
        _objectShader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
        _objectShader->setGLfloat_forUniform(GLfloat(_objectTexture->singleTextureOpacity()), kRVDGLShaderUniformOpacity);
        _objectDataBuffer->drawWithShader(_objectShader.get());
    };
    // The last thousandth shows the object exactly at its place, with no offset and no particles.
    if (p > 0.999) {
        drawObject(_baseTransform);
        return;
    }
    const double s = smashDuration(T);
    // The rectangle passed has a zero origin, so its lower edge is just the object's height; the
    // position is added from _drawableFrame.
    const GFPoint o = p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(
        p, T, s, GFRectMake(0, 0, object.width, object.height));
    const UXTransform3D m = UXTransform3DTranslate(_baseTransform, o.x, o.y, 0);
    drawObject(m);

    const double u = smokeProgress(p, T);
    // The cloud settles by a fourteenth of the object's width, growing with the square of the
    // progress: for a width of 280 it is 5 down at u = 0.5 and 20 at the end.
    const double sink = u * (object.width / -7 * 0.5 * u);
    _smokeShader->setGLfloat_forUniform(GLfloat(u), kRVDGLShaderUniformPercent);
    // During the fall u is 0 and smokeOpacity returns 0, which hides the puffs until the landing.
    // The specks stop at half the smoke's progress, at time 0.85 for a duration of 1.5.
    p_drawSystem(_smokeShader.get(), _smokeTexture.get(), UXTransform3DTranslate(m, 0, sink, 0), u, smokeOpacity(u), true);
    if (u < 0.5) p_drawSystem(_specksShader.get(), _specksTexture.get(), m, u, specksOpacity(u), false);
}

// Unbinds the object's texture target. Shaders, textures and systems stay referenced until the
// next begin replaces them or the effect is destroyed.
void SWBuildAnvil::animationDidEndWithContext(SWAnimationPluginContext* context) {
    if (!GLContext::current()) return;
    const auto& textures = context->textures();
    const GLenum target = textures.empty() || !textures.back() ? GLenum(GL_TEXTURE_2D) : textures.back()->singleTextureTarget();
    gl().glBindTexture(target, 0);
}

void SWBuildAnvil::obRegister(OBRegistry& r) {
    using F = SWBuildAnvil;
    // Renderers send the begin, frame and end messages by name, so SWRegisterFrameHooks has to
    // wrap this builder for the effect to draw at all.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildAnvil")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .ivar("_baseTransform", &F::_baseTransform)
        .ivar("_drawableFrame", &F::_drawableFrame)
        .ivar("_frameRect", &F::_frameRect)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage)
        .exposed("p_objectTranslationAtPercent:duration:objectSmashDuration:objectFrame:",
                 &F::p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame));
}
