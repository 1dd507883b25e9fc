/*
 * Draws a build-in effect in which the slide object fades in while fireworks burst over the slide.
 * frameOfEffectWithFrame_context must run first, because animationWillBeginWithContext sizes its
 * shaders, buffers and firework systems from the stored _frameRect and does nothing when that is
 * empty. Each rendered frame draws the object, then adds new sparks to a dimmed copy of the last
 * frame's trails in an off-screen buffer, and finally puts trails and sparkling sparks on screen,
 * through the bloom effect if it is on. The frames are linked by _previousPercent, the two
 * alternating trails textures and each system's flag for its flash, so the picture depends on the
 * frames drawn before it. The look comes from the "Fireworks" parameter group. The GL objects are
 * torn down when the animation ends.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFireworks.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFireworksSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLBloomEffect.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildFireworks);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildFireworks";

// Needs a current GL context, since the result of current() is dereferenced unchecked. Methods
// with a local variable named gl hide this function, hence their ::gl() calls.
GLFunctions& gl() { return GLContext::current()->gl(); }

// clamp((p − from) ÷ (1 − from)): a ramp that starts at `from` and ends at 1; from 1 on it steps at 1.
double rampFrom(double p, double from) {
    // Written as a negated comparison so that a NaN start also takes the step and the division
    // below never sees zero. For example, from = 0.25 and p = 0.5 give 0.25 ÷ 0.75, about 0.33.
    if (!(from < 1)) return p >= 1 ? 1 : 0;
    return RVUClamp((p - from) / (1 - from), 0, 1);
}

// clamp((p − begin) ÷ (end − begin)); a window without length steps at its begin.
double rampBetween(double p, double begin, double end) {
    // Equal, reversed or NaN bounds end up here instead of dividing by zero or by a negative
    // length.
    if (!(end > begin)) return p >= begin ? 1 : 0;
    return RVUClamp((p - begin) / (end - begin), 0, 1);
}

// A failed load is reported and comes back as null. Callers carry on with a zero image size,
// texture name 0 or no flash, so a missing image does not stop the build.
Ref<RVDGLTextureInfo> loadImage(const char* name, int line) {
    Ref<OBError> error;
    Ref<RVDGLTextureInfo> info =
        RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource(name, "png"), false, &error);
    if (!info)
        SWBuildReportFailure("-[SWBuildFireworks p_setupParticleTexture]", kSourcePath, line,
                             obStringWithFormat("%@", error ? error->localizedDescription() : std::string(name)));
    return info;
}

// Frees the GL objects at once through teardown() and then drops the reference. An empty reference
// is skipped, so tearing down twice, or after a begin that stopped early, does no harm.
template <class T>
void tearDown(Ref<T>& object) {
    if (object) object->teardown();
    object = nullptr;
}

}  // namespace

Ref<SWBuildFireworks> SWBuildFireworks::make() { return adopt(new SWBuildFireworks()); }

// Defined here because the header only forward-declares the types its Ref members hold, while this
// file includes them in full.
SWBuildFireworks::~SWBuildFireworks() = default;

OBValue SWBuildFireworks::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(int64_t(3)));
    return attributes;
}

// Only a conversion to the classic format changes anything: the build is renamed to a dissolve. A
// null name pointer is accepted.
void SWBuildFireworks::downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t,
                                           bool isToClassic, uint64_t) {
    if (isToClassic && animationName) *animationName = "orivane:dissolve";
}

size_t SWBuildFireworks::sparkCount(double particleCount) {
    // Half the kit's particles at most, so that the two fireworks fireworksCount insists on still
    // fit together.
    constexpr size_t most = RVDGLParticleSystem::maximumParticleCount / minimumFireworksCount;
    // Catches NaN as well as zero and negative counts. With 0 sparks,
    // p_fireworksSystemsForTR_build makes no fireworks at all.
    if (!(particleCount >= 1)) return 0;
    // The cap is compared as a double before the cast, because converting a double too large for
    // size_t is undefined.
    return particleCount >= double(most) ? most : size_t(particleCount);
}

// With 3 seconds and 2.5 fireworks per second the product is 7.5, which truncates to 7 if the cap
// allows it. The cap is the kit's maximum divided by the sparks of one firework, rounded down, so
// for a spark count from sparkCount the total never exceeds the kit. Zero sparks skip that
// division.
size_t SWBuildFireworks::fireworksCount(double duration, double fireworksPerSecond, size_t sparks) {
    const size_t most =
        std::max(minimumFireworksCount, sparks ? RVDGLParticleSystem::maximumParticleCount / sparks : minimumFireworksCount);
    const double n = SWBuildDurationAtLeast(duration, shortestDuration) * fireworksPerSecond;
    if (!(n >= double(minimumFireworksCount))) return minimumFireworksCount;
    return n >= double(most) ? most : size_t(n);
}

// Worked example: 1.5 seconds of a 3 second build give d = 0.5. A start share of 0.5 then takes
// half of the remaining 0.5, so the window runs from 0.25 to 0.75. The result is {start, length},
// not {start, end}, and p_drawParticleSystems… divides by the length, which the lower clamp keeps
// above zero.
std::array<float, 2> SWBuildFireworks::lifeSpanForFirework(double seconds, double duration, double startShare,
                                                           bool first) {
    const double ratio = seconds / SWBuildDurationAtLeast(duration, shortestDuration);
    const double d = std::isnan(ratio) ? 0.999 : RVUClamp(ratio, 0.001, 0.999);
    const double share = std::isfinite(startShare) ? RVUClamp(startShare, 0, 1) : 0;
    // A start of at least 0.001 keeps the progress negative at percent 0, so the very first frame
    // shows no firework.
    const double start = std::max(first ? 0 : share * (1 - d), 0.001);
    return {float(start), float(d)};
}

// The fade stays at its minimum until half the shortest firework's share of the build has passed,
// then rises to the maximum with the square of the ramp. With FireworkDurationMin = 1 and a 4
// second build, a is 0.125; at percent 0.5625 the ramp is 0.5, and its square puts the fade a
// quarter of the way up. Needs _parameterGroup to be loaded.
double SWBuildFireworks::trailsFade(double percent, double duration) const {
    const SWAnimParameterGroup& g = *_parameterGroup;
    const double T = SWBuildDurationAtLeast(duration, shortestDuration);
    const double a = std::min(g.valueForConstant("FireworkDurationMin") / T * 0.5, 1.0);
    const double f = rampFrom(percent, a);
    return RVDMixFloats(g.valueForConstant("TrailsFadeOutMin"), g.valueForConstant("TrailsFadeOutMax"), f * f);
}

// The fade-out waits until one longest firework's share of the build has passed. With
// FireworkDurationMax = 1.5 and a 3 second build it starts at 0.5, so percent 0.75 reads the
// transparency curve at its middle. The curve gives transparency, hence the subtraction from 1.
double SWBuildFireworks::trailsOpacity(double percent, double duration) const {
    const SWAnimParameterGroup& g = *_parameterGroup;
    const double T = SWBuildDurationAtLeast(duration, shortestDuration);
    const double b = std::min(g.valueForConstant("FireworkDurationMax") / T, 0.999);
    return 1 - g.valueForAnimationCurve_atPercent("ParticleTransparency", rampFrom(percent, b));
}

void SWBuildFireworks::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    _parameterGroup = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Fireworks"));
}

// Keeps the object's frame for the particle systems but returns the whole slide, since the sparks
// leave the object's area. A zero _frameRect makes animationWillBeginWithContext return before any
// setup, which leaves renderFrameWithContext with nothing but its clear.
GFRect SWBuildFireworks::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    _drawableFrame = frame;
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : GFRectZero;
    // An object or slide without a finite area gives nothing to draw: the renderer makes no layer and ends.
    const bool drawable = SWBuildRectIsFinite(frame) && SWBuildRectIsFinite(slide) && frame.size.width > 0 && frame.size.height > 0 &&
                          slide.size.width > 0 && slide.size.height > 0;
    _frameRect = drawable ? slide : GFRectZero;
    return _frameRect;
}

void SWBuildFireworks::p_setupParticleTexture() {
    // The images are kept until teardown() clears the references, so a repeated begin without a
    // teardown does not load them again.
    if (_particleTextureInfo) return;
    _particleTextureInfo = loadImage("SWBuildFireworks", 252);
    _centerBurstTextureInfo = loadImage("SWBuildFireworks_CenterBurst", 256);
}

// Builds the fireworks with their random size, place and time. If one system cannot be made or set
// up, the loop stops and the ones finished so far are kept, so the result may be shorter than n or
// empty. _particleTextureInfo, _fireworksShader, _frameRect and _duration must be set before the
// call.
std::vector<Ref<SWBuildFireworksSystem>> SWBuildFireworks::p_fireworksSystemsForTR_build(RVDTexturedRectangle* texture,
                                                                                         SWAnimatedBuild* build) {
    std::vector<Ref<SWBuildFireworksSystem>> fireworks;
    const SWAnimParameterGroup& g = *_parameterGroup;
    const size_t sparks = sparkCount(g.valueForConstant("ParticleCount"));
    if (sparks == 0) return fireworks;
    const double T = _duration;
    const size_t n = fireworksCount(T, g.valueForConstant("FireworksCount"), sparks);
    // Picks the one firework whose window opens at the very start, so the build does not begin
    // with an idle wait. n is at least 2, so n - 1 cannot wrap around.
    const size_t first = size_t(RVURandomBetween(0, double(n - 1)));
    const GFSize slide = _frameRect.size, object = _drawableFrame.size;
    // Spark sizes and distances are tied to the slide's shorter side, so the look scales with the
    // slide. On a 1024 × 768 slide a ParticleSizeMin of 2 becomes 2 × 768 ÷ 100 = 15.36.
    const double S = std::min(slide.width, slide.height);
    const GFSize spark = _particleTextureInfo ? GFSizeMake(double(_particleTextureInfo->width()),
                                                           double(_particleTextureInfo->height()))
                                              : GFSizeZero;
    fireworks.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        gl().glBindTexture(GL_TEXTURE_2D, texture->singleTextureName());
        Ref<SWBuildFireworksSystem> s = SWBuildFireworksSystem::makeWithParticleSize(
            GFSizeMake(1, 1), GFSizeMake(double(sparks), 1), object, slide, T, build ? build->direction() : 0,
            _fireworksShader.get());
        if (!s) break;
        s->setRandomParticleSizeMinMax(RVDMultiplySizeScalar(
            GFSizeMake(g.valueForConstant("ParticleSizeMin"), g.valueForConstant("ParticleSizeMax")), S / 100));
        s->setMaxDistance(S * RVURandomBetween(g.valueForConstant("FireworkSizeMin"), g.valueForConstant("FireworkSizeMax")));
        s->setColorRandomness(g.valueForConstant("ParticleColorRandomness"));
        s->setLifeSpanMinDuration(g.valueForConstant("ParticleLifeSpanMinDuration"));
        s->setRandomParticleSpeedMinMax(GFPointMake(g.valueForConstant("FireworkSpeedMin"), g.valueForConstant("FireworkSpeedMax")));
        // Even and odd fireworks take turns in the left and right halves of the position range,
        // which spreads them out. The first two are pinned to its ends, 0 and 1, and ignore the
        // number drawn here.
        const double x = i % 2 == 0 ? RVURandomBetween(0, 0.5) : RVURandomBetween(0.5, 1);
        s->setFireworkStartingPositionX(i == 0 ? 0 : i == 1 ? 1 : x);
        const double seconds = RVURandomBetween(g.valueForConstant("FireworkDurationMin"), g.valueForConstant("FireworkDurationMax"));
        s->setLifeSpan(lifeSpanForFirework(seconds, T, i == first ? 0 : RVURandom(), i == first));
        s->setCenterBurstScale(RVURandomBetween(g.valueForConstant("CenterBurstScaleMin"), g.valueForConstant("CenterBurstScaleMax")));
        if (!s->setupWithTexture(texture, spark, false)) break;
        fireworks.push_back(std::move(s));
    }
    return fireworks;
}

// Makes the two textures that p_drawTrails alternates between. _oldViewportRect must already hold
// the screen's viewport, because it is set again at the end.
void SWBuildFireworks::p_setupFBOWithSize(GFSize size) {
    if (_framebuffer) return;
    // Sides are rounded down but kept at 1 or more, as half of a very small slide could otherwise
    // give a size of zero.
    _framebuffer = RVDGLFrameBuffer::makeWithSize(GFSizeMake(std::max(1.0, std::floor(size.width)),
                                                             std::max(1.0, std::floor(size.height))),
                                                  2);
    if (!_framebuffer) return;
    _framebuffer->setupFramebufferIfNecessary();
    // Both trails textures start empty: the first frame reads one of them as the last frame's trails.
    const GLuint screen = RVDGLFrameBuffer::currentGLFramebuffer();
    for (size_t i = 0; i < _framebuffer->textureCount(); ++i) {
        _framebuffer->bindFramebuffer();
        gl().glClearColor(0, 0, 0, 0);
        gl().glClear(GL_COLOR_BUFFER_BIT);
        _framebuffer->setCurrentTextureToNext();
    }
    _framebuffer->unbindFramebufferAndBindGLFramebuffer(screen);
    gl().glViewport(_oldViewportRect[0], _oldViewportRect[1], _oldViewportRect[2], _oldViewportRect[3]);
}

// The order of the steps matters. The viewport is saved before anything that restores it, the
// images are loaded before the systems that take the spark size, and the fireworks shader is made
// before the systems that receive it. When a check near the top returns early, a fresh effect has
// no _objectShader, and renderFrameWithContext takes that as the sign to draw nothing.
void SWBuildFireworks::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    const RVDCapabilities* capabilities = mAnimationContext ? mAnimationContext->capabilities() : nullptr;
    // Bloom is on unless the capabilities say the renderer is of the older class; missing
    // capabilities leave it on.
    _shouldApplyBloomEffect = !(capabilities && capabilities->isRendererH5OrBelow());
    const auto& textures = context->textures();
    // A wrong number of textures is only reported. The effect goes on with the last one, and gives
    // up only if there is none.
    if (textures.size() != 1)
        SWBuildReportFailure("-[SWBuildFireworks animationWillBeginWithContext:]", kSourcePath, 363,
                             obStringWithFormat("Effect expects one texture. Passed (%lu) textures.",
                                                (unsigned long)textures.size()));
    if (textures.empty() || !textures.back() || !_parameterGroup) return;
    if (!(_frameRect.size.width > 0 && _frameRect.size.height > 0)) return;
    RVDTexturedRectangle* texture = textures.back().get();
    SWAnimatedBuild* build = context->animatedBuild();
    // An animated build's own duration takes precedence over the context's. The value is held in
    // _duration so that the systems and all later frames use the same one.
    _duration = SWBuildDurationAtLeast(build ? build->duration() : context->duration(), shortestDuration);
    const SWAnimParameterGroup& g = *_parameterGroup;
    GLFunctions& gl = ::gl();

    GLint viewport[4] = {0, 0, 0, 0};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    std::copy(viewport, viewport + 4, _oldViewportRect.begin());
    gl.glActiveTexture(GL_TEXTURE0);
    texture->setupSingleTexture();
    gl.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_setupParticleTexture();

    const GFRect onCanvas = texture->frameOnCanvas();
    // Turns the object's canvas position into an offset from the slide's corner, with y measured
    // back from the slide's largest y. For a 1024 × 768 slide at the origin and an object at (100,
    // 200), tx is 100 and ty is 568.
    const double tx = onCanvas.origin.x - GFRectGetMinX(_frameRect), ty = GFRectGetMaxY(_frameRect) - onCanvas.origin.y;
    _baseOrthoTransform = RVDTransform3DMakeOrtho(0, _frameRect.size.width, 0, _frameRect.size.height, -1, 1);
    // Puts the origin at the object. The object's quad and the flashes use this matrix, while the
    // trails quad covers the slide and uses the plain _baseOrthoTransform.
    _baseTransform = UXTransform3DTranslate(_baseOrthoTransform, tx, ty, 0);

    _objectShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    _objectShader->setMat4WithTransform3D_forUniform(_baseTransform, kRVDGLShaderUniformMVPMatrix);
    _objectShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _objectDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(texture->frame().size), RVDRectUnit());

    // Besides the look's own uniforms, each firework's size in points ("SpeedMax"); the attributes are those
    // the particle system fills and the shader reads.
    _fireworksShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildFireworks_Particles", SWBundle(),
        {"Gravity", "ParticleBurstTiming", "PreviousParticleBurstTiming", "PreviousPercent", "ShouldSparkle",
         "SparklePeriod", "StartScale", kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformParticleTexture,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformOpacity, kRVDGLShaderUniformSpeedMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeSpeed,
         kRVDGLShaderAttributeLifeSpan, "Scale", kRVDGLShaderAttributeColor},
        {});
    // An error is reported but does not end the setup. The particle pass checks isValid() on this
    // shader and skips the sparks, so the object still fades in.
    SWBuildReportShaderError(_fireworksShader.get(), "-[SWBuildFireworks animationWillBeginWithContext:]", kSourcePath);
    _fireworksShader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    const UXTransform3D projection = mAnimationContext ? mAnimationContext->slideProjectionMatrix() : UXTransform3D{};
    _fireworksShader->setMat4WithTransform3D_forUniform(UXTransform3DTranslate(projection, tx, ty, 0),
                                                        kRVDGLShaderUniformMVPMatrix);

    _fireworksSystems = p_fireworksSystemsForTR_build(texture, build);
    // Without bloom the trails are kept at half the slide's width and height, a quarter of the
    // pixels, and stretched over the slide when drawn. The projection is in slide units, so only
    // the viewport differs between the two sizes.
    p_setupFBOWithSize(_shouldApplyBloomEffect ? _frameRect.size : RVDMultiplySizeScalar(_frameRect.size, 0.5));

    _fboShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildFireworks_Trails", SWBundle(),
        {"NoiseAmount", "NoiseMax", "NoiseSeed", kRVDGLShaderUniformOpacity, kRVDGLShaderUniformTexture,
         kRVDGLShaderUniformMVPMatrix},
        {}, {});
    SWBuildReportShaderError(_fboShader.get(), "-[SWBuildFireworks animationWillBeginWithContext:]", kSourcePath);
    _fboShader->setMat4WithTransform3D_forUniform(_baseOrthoTransform, kRVDGLShaderUniformMVPMatrix);
    _fboShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _fboDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(_frameRect.size), RVDRectUnit(), false);

    _centerBurstShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    _centerBurstShader->setGLfloat_forUniform(1, kRVDGLShaderUniformOpacity);
    _centerBurstShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    const GFSize burst = _centerBurstTextureInfo ? GFSizeMake(double(_centerBurstTextureInfo->width()),
                                                              double(_centerBurstTextureInfo->height()))
                                                 : GFSizeZero;
    // The quad has the image's own size; p_drawCenterBurst scales it to the slide for each
    // firework.
    _centerBurstDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(burst), RVDRectUnit(), false);

    if (_shouldApplyBloomEffect) {
        _bloomEffect = RVDGLBloomEffect::makeWithEffectSize(_frameRect.size, g.valueForConstant("BloomBlurScale"));
        gl.glViewport(_oldViewportRect[0], _oldViewportRect[1], _oldViewportRect[2], _oldViewportRect[3]);
    }
    // The dither's own seed: frames derive theirs from it and the percent.
    _noiseSeed = GFPointMake(RVURandom(), RVURandom());
    _previousPercent = 0;

    // Later drawing relies on this state: the transparent clear colour serves every glClear in the
    // frame, blending stays enabled, and passes that change the blend function set it back to this
    // one.
    gl.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    gl.glClearColor(0, 0, 0, 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDisable(GL_DEPTH_TEST);
}

void SWBuildFireworks::p_drawObject_withContext(RVDTexturedRectangle* texture, SWAnimationPluginContext* context) {
    if (!_objectShader || !_objectDataBuffer) return;
    const SWAnimParameterGroup& g = *_parameterGroup;
    const double t = rampBetween(context->percent(), g.valueForConstant("TextOpacityBeginTime"),
                                 g.valueForConstant("TextOpacityEndTime"));
    _objectShader->setGLfloat_forUniform(
        GLfloat(texture->singleTextureOpacity() * g.valueForAnimationCurve_atPercent("TextOpacityTiming", t)),
        kRVDGLShaderUniformOpacity);
    GLFunctions& gl = ::gl();
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    _objectDataBuffer->drawWithShader(_objectShader.get());
    gl.glUseProgram(0);
}

void SWBuildFireworks::p_drawCenterBurst(const SWBuildFireworksSystem& firework) {
    if (!_centerBurstShader || !_centerBurstDataBuffer || !_centerBurstTextureInfo || _centerBurstTextureInfo->height() <= 0)
        return;
    const SWAnimParameterGroup& g = *_parameterGroup;
    const double w = double(_centerBurstTextureInfo->width()), h = double(_centerBurstTextureInfo->height());
    // Makes the flash's height centerBurstScale times the slide's height, whatever the image size.
    // For a 768 high slide, a 256 high image and a scale of 0.5, k is 3 × 0.5 = 1.5 and the flash
    // is 384 high.
    const double k = _frameRect.size.height / h * firework.centerBurstScale();
    const GFPoint at = firework.startingPoint();
    UXTransform3D mvp = UXTransform3DTranslate(_baseTransform, at.x, at.y, 0);
    // The shift by half the scaled size centres the flash on the firework's starting point;
    // without it a corner of the image would sit there.
    mvp = UXTransform3DScale(UXTransform3DTranslate(mvp, -k * w * 0.5, -k * h * 0.5, 0), k, k, 1);
    GLFunctions& gl = ::gl();
    gl.glBindTexture(GL_TEXTURE_2D, _centerBurstTextureInfo->name());
    _centerBurstShader->setGLfloat_forUniform(GLfloat(g.valueForConstant("CenterBurstOpacity")), kRVDGLShaderUniformOpacity);
    _centerBurstShader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    // The flash needs its colour multiplied by its alpha while blending. The usual function is
    // restored below for the sparks drawn next.
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _centerBurstDataBuffer->drawWithShader(_centerBurstShader.get());
    gl.glUseProgram(0);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Runs twice a frame: once without sparkles into the trails buffer, once with sparkles for the
// visible picture. The opacity argument counts only without sparkles; with them, each firework
// fades by its own progress. Both passes must come before _previousPercent moves on, so that they
// see the same step.
void SWBuildFireworks::p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity_context(
    double percent, bool sparkles, double opacity, SWAnimationPluginContext* context) {
    if (!_fireworksShader || !_fireworksShader->isValid()) return;
    const SWAnimParameterGroup& g = *_parameterGroup;
    const bool warmingUp = context->isWarmingUp();
    GLFunctions& gl = ::gl();
    const GLuint spark = _particleTextureInfo ? _particleTextureInfo->name() : 0;
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, spark);
    _fireworksShader->setGLfloat_forUniform(sparkles ? 1.0f : 0.0f, "ShouldSparkle");
    for (const Ref<SWBuildFireworksSystem>& ref : _fireworksSystems) {
        SWBuildFireworksSystem& firework = *ref;
        const auto [s, d] = firework.lifeSpan();
        // Progress within the firework's own window. With a start of 0.25 and a length of 0.5,
        // percent 0.35 gives q = 0.2.
        double q = (percent - s) / d;
        if (!drawsFirework(q, warmingUp)) continue;
        // While warming up, fireworks outside their window are drawn too, so q can lie outside the
        // range the curves are read in.
        q = RVUClamp(q, 0, 1);
        // Progress at the last visible frame, but at least half of q. When a firework has just
        // begun, the last frame lies before its window: a previous percent of 0.2 in the example
        // above gives -0.1, which is raised to 0.1 for q = 0.2.
        const double prev = RVUClamp((_previousPercent - s) / d, q * 0.5, 1);
        const double o = sparkles ? 1 - g.valueForAnimationCurve_atPercent("ParticleTransparency", q) : opacity;
        RVDGLShader& shader = *_fireworksShader;
        shader.setGLfloat_forUniform(GLfloat(g.valueForAnimationCurve_atPercent("ParticleBurstTiming", q)), "ParticleBurstTiming");
        shader.setGLfloat_forUniform(GLfloat(g.valueForAnimationCurve_atPercent("ParticleBurstTiming", prev)),
                                     "PreviousParticleBurstTiming");
        shader.setGLfloat_forUniform(GLfloat(prev), "PreviousPercent");
        shader.setGLfloat_forUniform(GLfloat(firework.speedMax()), kRVDGLShaderUniformSpeedMax);
        // A visible flash is drawn once, into the trails buffer, and then dies away with the
        // trails. The flag sits in the system and is not reset here; a new begin makes new systems
        // and so new flashes.
        if ((warmingUp || !sparkles) && !firework.didDrawCenterBurst()) {
            p_drawCenterBurst(firework);
            gl.glBindTexture(GL_TEXTURE_2D, spark);  // the sparks are drawn with their own image, not the flash's
            // The warm-up frame is never seen: its flash leaves the firework's to come.
            if (!warmingUp) firework.setDidDrawCenterBurst(true);
        }
        firework.drawGLSLWithPercent_opacity(q, o);
    }
    gl.glUseProgram(0);
}

// Reads one texture while writing the other, then leaves the new one current for
// renderFrameWithContext to show. Uses the blend function left by p_drawObject_withContext, and
// _oldViewportRect must hold this frame's viewport.
void SWBuildFireworks::p_drawTrails(double p, double T, bool warmingUp, SWAnimationPluginContext* context) {
    if (!_framebuffer || !_fboShader || !_fboDataBuffer) return;
    const SWAnimParameterGroup& g = *_parameterGroup;
    GLFunctions& gl = ::gl();
    const GLuint screen = RVDGLFrameBuffer::currentGLFramebuffer();
    // Taken before the switch to the next texture. Afterwards currentGLTexture() is the one being
    // drawn into, and sampling a texture while rendering to it is undefined in GL.
    const GLuint lastTrails = _framebuffer->currentGLTexture();
    _framebuffer->setCurrentTextureToNext();
    _framebuffer->bindFramebuffer();
    gl.glClear(GL_COLOR_BUFFER_BIT);
    const GFSize size = _framebuffer->size();
    gl.glViewport(0, 0, GLsizei(size.width), GLsizei(size.height));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, lastTrails);

    // Last frame's trails, dimmed and dithered, land in the new texture.
    const double fade = trailsFade(p, T);
    // The dimming builds up frame by frame: with a fade of 0.1, a trail is at 0.9 after one frame
    // and about 0.73 after three. The length of the trails therefore depends on the number of
    // frames drawn, not only on time.
    _fboShader->setGLfloat_forUniform(GLfloat(1 - fade), kRVDGLShaderUniformOpacity);
    _fboShader->setGLfloat_forUniform(GLfloat(g.valueForConstant("ParticleTrailsDitherAmount")), "NoiseAmount");
    _fboShader->setGLfloat_forUniform(GLfloat(g.valueForConstant("ParticleTrailsDitherMax")), "NoiseMax");
    const double fp = std::isfinite(p) ? p : 0;
    // Keeps only the fraction, so the seed changes with the percent yet is the same whenever a
    // percent repeats. A seed of 0.5 at percent 0.1 gives 0.5 + 0.731 = 1.231, so 0.231.
    _fboShader->setPoint2D_forUniform(GFPointMake(std::fmod(_noiseSeed.x + fp * 7.31, 1.0), std::fmod(_noiseSeed.y + fp * 3.17, 1.0)),
                                      "NoiseSeed");
    _fboDataBuffer->drawWithShader(_fboShader.get());
    gl.glUseProgram(0);

    p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity_context(p, false, 1, context);
    // Empties the texture while it is still bound, so that sparks from the warm-up frame do not
    // show up as trails in the first visible one.
    if (warmingUp) gl.glClear(GL_COLOR_BUFFER_BIT);

    gl.glViewport(_oldViewportRect[0], _oldViewportRect[1], _oldViewportRect[2], _oldViewportRect[3]);
    _framebuffer->unbindFramebufferAndBindGLFramebuffer(screen);
}

void SWBuildFireworks::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = ::gl();
    const auto& textures = context->textures();
    RVDTexturedRectangle* texture = textures.empty() ? nullptr : textures.back().get();
    // Read every frame: a warm-up frame may be drawn into a view of another size.
    GLint viewport[4] = {0, 0, 0, 0};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    std::copy(viewport, viewport + 4, _oldViewportRect.begin());
    const GLuint screen = RVDGLFrameBuffer::currentGLFramebuffer();
    // Runs before the checks, so an effect that was not set up, or is already torn down, still
    // gives an empty frame rather than old pixels.
    gl.glClear(GL_COLOR_BUFFER_BIT);
    if (!texture || !_objectShader || !_parameterGroup) return;
    const SWAnimParameterGroup& g = *_parameterGroup;
    // A percent that is not finite counts as 0, so the curves, the dither seed and
    // _previousPercent stay within range.
    const double p = std::isfinite(context->percent()) ? RVUClamp(context->percent(), 0, 1) : 0;
    const double T = _duration;
    const bool warmingUp = context->isWarmingUp();
    p_drawObject_withContext(texture, context);

    const double S = std::min(_frameRect.size.width, _frameRect.size.height);
    if (_fireworksShader) {
        // Set once here for both particle passes. Gravity grows with the slide's shorter side and
        // the duration: S = 768, a Gravity of 10 and 3 seconds give 768 × 0.001 × 10 × 3 = 23.04.
        _fireworksShader->setGLfloat_forUniform(GLfloat(S * 0.001 * g.valueForConstant("Gravity") * T), "Gravity");
        _fireworksShader->setGLfloat_forUniform(GLfloat(S * g.valueForConstant("ParticleSizeStart") / 100), "StartScale");
        _fireworksShader->setGLfloat_forUniform(GLfloat(g.valueForConstant("SparklePeriod")), "SparklePeriod");
    }
    // Must come before the trails are shown below, which read the texture this call has just
    // filled.
    p_drawTrails(p, T, warmingUp, context);

    const double o = trailsOpacity(p, T);
    const bool bloom = _shouldApplyBloomEffect && _bloomEffect;
    if (bloom) {
        // From here trails and sparks go into the bloom buffer. The object was already drawn to
        // the screen, so it takes no part in the glow.
        _bloomEffect->bindFramebuffer();
        gl.glClear(GL_COLOR_BUFFER_BIT);
        if (_fboShader) {
            // Replaces the dimming and dither values p_drawTrails left in the same shader. Without
            // bloom those values stay in force for the draw below.
            _fboShader->setGLfloat_forUniform(GLfloat(o), kRVDGLShaderUniformOpacity);
            _fboShader->setGLfloat_forUniform(0, "NoiseAmount");
        }
    }
    if (_framebuffer && _fboShader && _fboDataBuffer) {
        gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, _framebuffer->currentGLTexture());
        _fboDataBuffer->drawWithShader(_fboShader.get());
        gl.glUseProgram(0);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity_context(p, true, o, context);
    if (bloom) {
        _bloomEffect->unbindFramebufferAndBindGLFramebuffer(screen);
        // Adds the glow to what is on the screen instead of covering it, so the object stays
        // visible beneath. The usual blend function and the viewport are put back afterwards.
        gl.glBlendFunc(GL_ONE, GL_ONE);
        _bloomEffect->drawBloomEffectWithMVPMatrix_bloomAmount_currentGLFramebuffer(
            _baseOrthoTransform, g.valueForConstant("BloomPower"), screen);
        gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glViewport(_oldViewportRect[0], _oldViewportRect[1], _oldViewportRect[2], _oldViewportRect[3]);
    }
    // The warm-up frame is never seen: the next frame's trails follow from the last visible one.
    if (!warmingUp) _previousPercent = p;
}

// Needs a current GL context. Clearing the references also matters for a later begin:
// p_setupParticleTexture and p_setupFBOWithSize skip their work while theirs are still set.
void SWBuildFireworks::teardown() {
    tearDown(_fireworksShader);
    tearDown(_objectShader);
    tearDown(_objectDataBuffer);
    if (_centerBurstTextureInfo) _centerBurstTextureInfo->releaseTexture();
    _centerBurstTextureInfo = nullptr;
    if (_particleTextureInfo) _particleTextureInfo->releaseTexture();
    _particleTextureInfo = nullptr;
    tearDown(_framebuffer);
    tearDown(_fboDataBuffer);
    tearDown(_centerBurstShader);
    tearDown(_centerBurstDataBuffer);
    tearDown(_fboShader);
    _bloomEffect = nullptr;
    // The fireworks stay with the effect; their GL buffers go now.
    for (const Ref<SWBuildFireworksSystem>& firework : _fireworksSystems)
        if (RVDGLDataBuffer* buffer = firework->dataBuffer()) buffer->teardown();
}

void SWBuildFireworks::animationDidEndWithContext(SWAnimationPluginContext* context) {
    // GL objects can only be deleted with a context current, so without one nothing is torn down
    // here and the references stay.
    if (!GLContext::current()) return;
    // Tolerates a null context or an empty texture list and then unbinds the plain 2D target.
    const RVDTexturedRectangle* last = context && !context->textures().empty() ? context->textures().back().get() : nullptr;
    const GLenum target = last ? last->singleTextureTarget() : GLenum(GL_TEXTURE_2D);
    gl().glBindTexture(target, 0);
    teardown();
}

void SWBuildFireworks::obRegister(OBRegistry& r) {
    using F = SWBuildFireworks;
    // Each name is paired with its member by hand, and the compiler does not check that the two
    // agree.
    SWBuildRegisterFrameBuild<F>(r.def<F, SWAnimationEffect>("SWBuildFireworks"))
        .ivar("_drawableFrame", &F::_drawableFrame)
        .ivar("_frameRect", &F::_frameRect)
        .ivar("_baseOrthoTransform", &F::_baseOrthoTransform)
        .ivar("_baseTransform", &F::_baseTransform)
        .ivar("_previousPercent", &F::_previousPercent)
        .ivar("_shouldApplyBloomEffect", &F::_shouldApplyBloomEffect)
        .exposed("teardown", &F::teardown);
}
