/*
 * Breaks a slide object into falling pieces, with a blurred shadow beneath them and smoke puffs on
 * top. The effect rect is worked out first, and the start of the animation depends on it: it takes
 * the texture, makes the shadow framebuffer, then builds matrices, shaders and particle systems in
 * that order, since each step reads the one before. Every frame draws the shadow into a small
 * framebuffer, blurs it, spreads it over the view, and then draws the pieces and the smoke. Parts
 * that could not be made stay null and are skipped while drawing. The end of the animation turns
 * blending off and releases the GL objects.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildCrumble.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildCrumbleSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWBuildSmokeSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildCrumble);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildCrumble";
constexpr const char* kBeginMethod = "-[SWBuildCrumble animationWillBeginWithContext:]";
// Radians in one degree: a parameter of 180 becomes about 3.14159. The rotation limits are
// multiplied by this before they reach the particle systems.
constexpr double kDegrees = 0.017453292519943295;

// Dereferences the current context without a test, so a caller needs one to be current. The end of
// the animation checks for that before it calls this.
GLFunctions& gl() { return GLContext::current()->gl(); }

// Counts from the parameter file and the object's share, held to what a system holds.
size_t boundedCount(double share, double perSlide, size_t maximum) {
    // With a share of 0.5 and 900 per slide this gives 450; with 1 per slide it gives 0.5, which
    // counts as none.
    const double n = share * perSlide;
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
    if (!(n >= 1)) return 0;
    // The limit is compared as a double before the cast, because converting a double too large for
    // size_t is undefined.
    return n >= double(maximum) ? maximum : size_t(n);
}

// A vertical Gaussian over the quarter-size shadow. The quad carries no texture coordinates: they come
// from where the vertex lands in the view, which the orthographic matrix maps to the whole frame buffer.
constexpr const char* kBlurVertex = R"(uniform mat4 MVPMatrix;
attribute vec4 Position;
varying vec2 vTexCoord;
void main() {
    gl_Position = MVPMatrix * Position;
    vTexCoord = gl_Position.xy * 0.5 + 0.5;
}
)";
// Nine samples in one column, the outermost 4 x 1.5 = 6 texels from the centre. The weights add up
// to 1 (0.2270 + 2 x 0.3865), so the blur spreads the shadow without making it lighter or darker
// overall. Changing one weight means rebalancing the others.
constexpr const char* kBlurFragment = R"(precision mediump float;
uniform sampler2D Texture;
uniform vec2 TextureSize;
varying vec2 vTexCoord;
void main() {
    vec2 step = vec2(0.0, TextureSize.y * 1.5);
    vec4 sum = texture2D(Texture, vTexCoord) * 0.2270270270;
    sum += (texture2D(Texture, vTexCoord + step) + texture2D(Texture, vTexCoord - step)) * 0.1945945946;
    sum += (texture2D(Texture, vTexCoord + 2.0 * step) + texture2D(Texture, vTexCoord - 2.0 * step)) * 0.1216216216;
    sum += (texture2D(Texture, vTexCoord + 3.0 * step) + texture2D(Texture, vTexCoord - 3.0 * step)) * 0.0540540541;
    sum += (texture2D(Texture, vTexCoord + 4.0 * step) + texture2D(Texture, vTexCoord - 4.0 * step)) * 0.0162162162;
    gl_FragColor = sum;
}
)";

// Skips null references, so teardown also works after a start that stopped halfway. The reference
// itself is left set.
template <class T>
void tearDown(const Ref<T>& object) {
    if (object) object->teardown();
}

}  // namespace

Ref<SWBuildCrumble> SWBuildCrumble::make() { return adopt(new SWBuildCrumble()); }

SWBuildCrumble::~SWBuildCrumble() = default;

OBValue SWBuildCrumble::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(2.5));
    return attributes;
}

// Only the name changes, and only on the way to the classic format; the attributes are left as
// they are. A null name pointer is tolerated.
void SWBuildCrumble::downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic,
                                         uint64_t) {
    if (isToClassic && animationName) *animationName = "orivane:dissolve";
}

// Turns the part of the slide the object covers into a factor from 0 to 1 that scales the particle
// counts.
double SWBuildCrumble::objectShare(GFSize object, GFSize slide) {
    // Object area over slide area: 256 x 192 on a 1024 x 768 slide is 256 x 0.25 / 1024 = 0.0625.
    const double share = (object.width * (object.height / slide.height)) / slide.width;
    // An empty object gives 0, and 0/0 from a slide without height gives NaN; both mean no
    // particles.
    if (!(share > 0) || std::isnan(share)) return 0;
    // The fourth root keeps small objects from getting too few pieces: a share of 0.0625 becomes
    // 0.5, half the full count for a sixteenth of the area. An object larger than the slide is
    // held to 1.
    return std::pow(std::min(share, 1.0), 0.25);
}

// A quarter of each side, rounded to whole pixels: 1001 x 402 becomes 250 x 101. The smaller
// target costs less to fill and makes the blur reach further once it is stretched back.
GFSize SWBuildCrumble::shadowSize(GFSize effect) {
    return GFSizeMake(std::round(effect.width * 0.25), std::round(effect.height * 0.25));
}

// Loads the parameter group that the later setup dereferences freely. If it is null, the start of
// the animation returns before reaching that code.
void SWBuildCrumble::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    _parameterGroup = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Crumble"));
}

// Has to run before the animation begins: the matrices, the gravity and the shadow size are all
// taken from the rect stored here.
GFRect SWBuildCrumble::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext*) {
    _drawableFrame = r;
    // Without a context the object's own frame stands in for the slide, so the clipping below
    // brings the result back to that frame.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        _animationRect = GFRectZero;  // nothing to break: the renderer ends without drawing
        return _animationRect;
    }
    // Wide enough for the pieces to fly sideways, and down to the slide's bottom edge they fall to.
    const double m = std::max(r.size.width, r.size.height);
    // A 200 x 100 object at (100, 100) on a 1024 x 768 slide has m = 200, so this spans x -100 to
    // 500 and y 0 to 868. Clipped to a slide at the origin, it becomes 500 x 768.
    const GFRect grown = RVDRectWithPoints({GFRectGetMinX(r) - m, GFRectGetMinY(r) - m / 2},
                                           {GFRectGetMaxX(r) + m, GFRectGetMaxY(slide) + m / 2});
    const GFRect clipped = GFRectIntersection(grown, slide);
    // If the grown rect misses the slide altogether, the result is the zero rect, which also stops
    // the start of the animation early.
    _animationRect = clipped.size.width > 0 && clipped.size.height > 0 ? GFRectIntegral(clipped) : GFRectZero;
    return _animationRect;
}

// Needs the texture and the effect rect to be set already. The perspective matrix serves the
// pieces and the smoke, the orthographic one the flat blur and shadow quads.
void SWBuildCrumble::p_setupMVPMatricesWithContext(SWAnimationPluginContext*) {
    const double fov = mAnimationContext ? mAnimationContext->fieldOfViewInRadians() : SWAnimationContext::fieldOfView;
    _projectionMatrix = SWBuildPerspectiveMatrix(_animationRect, _texture->frameOnCanvas(), fov);
    // Measured in the points of the effect rect, not in framebuffer pixels. A quad of that size
    // therefore fills the quarter-size framebuffer and the full view alike.
    _shadowFBOProjectionMatrix =
        RVDTransform3DMakeOrtho(0, _animationRect.size.width, 0, _animationRect.size.height, -1, 1);
}

// Runs after the matrices and the shadow framebuffer exist, because both are copied into uniforms
// here. Values that depend on the particle systems are set later, once those have been built.
void SWBuildCrumble::p_setupShadersWithContext(SWAnimationPluginContext*) {
    const SWAnimParameterGroup& g = *_parameterGroup;
    _shatterSystemShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildCrumble_Crumble", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformOpacity,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformRotationMax, kRVDGLShaderUniformSpeedMax, "CrackAmount",
         "CrackStartTime", "Gravity", "IsShadow", "ShadowOpacity", "ShadowOpacityRampUp"},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeTexCoord,
         kRVDGLShaderAttributeRotation, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeLifeSpan},
        {});
    SWBuildReportShaderError(_shatterSystemShader.get(), kBeginMethod, kSourcePath);
    // The puffs swell by their own scale, so the kit is told of that attribute too.
    _smokeSystemShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildCrumble_Smoke", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformParticleTexture, kRVDGLShaderUniformOpacity,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformRotationMax, kRVDGLShaderUniformSpeedMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeParticleTexCoord,
         kRVDGLShaderAttributeRotation, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeLifeSpan, "Scale"},
        {});
    SWBuildReportShaderError(_smokeSystemShader.get(), kBeginMethod, kSourcePath);
    // Sampler 0 means texture unit 0, the unit made active before the textures are bound.
    _smokeSystemShader->setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    _shatterSystemShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);

    RVDGLShader& s = *_shatterSystemShader;
    // Gravity follows the height of the effect rect, so the fall looks alike at any size: a height
    // of 600 gives 900.
    s.setGLfloat_forUniform(GLfloat(_animationRect.size.height * 1.5), "Gravity");
    s.setMat4WithTransform3D_forUniform(_projectionMatrix, kRVDGLShaderUniformMVPMatrix);
    _smokeSystemShader->setMat4WithTransform3D_forUniform(_projectionMatrix, kRVDGLShaderUniformMVPMatrix);
    s.setGLfloat_forUniform(GLfloat(g.valueForConstant("Shadow Opacity Ramp Up")), "ShadowOpacityRampUp");
    // The file holds this amount in thousandths: 20 there reaches the shader as 0.02.
    s.setGLfloat_forUniform(GLfloat(g.valueForConstant("Crack Amount") / 1000), "CrackAmount");
    // The sign is flipped on the way to the shader, so a start time of 0.2 in the file arrives as
    // -0.2.
    s.setGLfloat_forUniform(GLfloat(-g.valueForConstant("Crack Start Time")), "CrackStartTime");
    s.setGLfloat_forUniform(GLfloat(g.valueForConstant("Shadow Opacity")), "ShadowOpacity");

    _fboShader = RVDGLShader::makeDefaultTextureShader();
    _fboShader->setMat4WithTransform3D_forUniform(_shadowFBOProjectionMatrix, kRVDGLShaderUniformMVPMatrix);
    _fboShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _blurShader = RVDGLShader::makeWithSources(
        kBlurVertex, kBlurFragment,
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformTextureSize},
        {kRVDGLShaderAttributePosition});
    _blurShader->setMat4WithTransform3D_forUniform(_shadowFBOProjectionMatrix, kRVDGLShaderUniformMVPMatrix);
    _blurShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // Without a framebuffer a size of 1 x 1 stands in, which avoids a null dereference; the blur
    // is not drawn in that case.
    const GFSize fb = _shadowFramebuffer ? _shadowFramebuffer->size() : GFSizeMake(1, 1);
    // Despite the uniform's name this is the size of one texel, not of the texture. For 250 x 100
    // it is (0.004, 0.01), and the blur then steps 0.01 x 1.5 = 0.015 at a time.
    _blurShader->setPoint2D_forUniform(GFPointMake(1 / fb.width, 1 / fb.height), kRVDGLShaderUniformTextureSize);
}

// Builds both particle systems from the same share, duration, direction and delay, so smoke and
// pieces keep in step. Needs the shaders, the parameter group and the smoke texture to have been
// dealt with first. Either system may end up null without affecting the other.
void SWBuildCrumble::p_setupParticleSystemsWithImage_animatedBuild(RVDTexturedRectangle* texture,
                                                                   SWAnimatedBuild* build) {
    const SWAnimParameterGroup& g = *_parameterGroup;
    const GFSize slide = mAnimationContext ? mAnimationContext->slideRect().size : texture->frame().size;
    // In show points, whatever the image's pixel size.
    const GFSize object = texture->frame().size;
    // The shorter side of the slide is the yardstick for speeds and puff size, so the motion
    // scales with the slide.
    const double S = std::min(slide.width, slide.height);
    const double f = objectShare(object, slide);
    const double T = SWBuildDurationAtLeast(build ? build->duration() : 0, shortestDuration);
    uint64_t d = build ? build->direction() : 11;
    // The direction is turned round for a build-out, and also when there is no build and the
    // default of 11 is used. The delay below is chosen by the direction after this turn.
    if (!build || !build->isBuildIn()) d = SWBuildOppositeDirection(d);
    const double delay = g.valueForConstant(d == 91 ? "LifeSpan Delay For Random" : "LifeSpan Delay");

    // Cleared first, so a system from an earlier start cannot survive when the conditions below
    // fail.
    _smokeSystem = nullptr;
    const size_t puffs = boundedCount(f, g.valueForConstant("Smoke Particles Count"), RVDGLParticleSystem::maximumParticleCount);
    if (puffs > 0 && _smokeTextureInfo && _smokeTextureInfo->width() > 0) {
        const double iw = double(_smokeTextureInfo->width()), ih = double(_smokeTextureInfo->height());
        // The image width cancels out, leaving puffs S x Begin wide with the image's proportions.
        // For a 128 x 64 image, S = 768 and Begin = 0.25, the scale is 1.5 and a puff measures 192
        // x 96.
        const double scale = S / iw * g.valueForConstant("Smoke Scale Begin");
        _smokeSystem = SWBuildSmokeSystem::make(GFSizeMake(iw * scale, ih * scale), GFSizeMake(double(puffs), 1), object,
                                                slide, T, d, _smokeSystemShader.get());
    }
    if (_smokeSystem) {
        SWBuildSmokeSystem& s = *_smokeSystem;
        s.setRotationMax(g.valueForConstant("Smoke Rotation Max") * kDegrees);
        s.setScaleMax(g.valueForConstant("Smoke Scale Max"));
        s.setLifeSpanDelay(delay);
        s.setSpeedMax(S * g.valueForConstant("Smoke Speed Max"));
        // A failed setup drops the system, and the frame code then leaves the smoke out. The
        // reference s is dangling after that, so nothing may use it below this point.
        if (!s.setupWithTexture_particleTextureSize_reverseDrawOrder(
                nullptr, GFSizeMake(double(_smokeTextureInfo->width()), double(_smokeTextureInfo->height())), false))
            _smokeSystem = nullptr;
    }
    // Tested again because the setup above may have cleared it. The limits are read back from the
    // system, so the shader works with the same values as the particles.
    if (_smokeSystem) {
        _smokeSystemShader->setGLfloat_forUniform(GLfloat(_smokeSystem->speedMax()), kRVDGLShaderUniformSpeedMax);
        _smokeSystemShader->setGLfloat_forUniform(GLfloat(_smokeSystem->rotationMax()), kRVDGLShaderUniformRotationMax);
    }

    _shatterSystem = nullptr;
    // For an object covering a sixteenth of the slide the share is 0.5, so a parameter of 400 asks
    // for 200 points.
    const size_t points = boundedCount(f, g.valueForConstant("Crumble Points"), RVDGLParticleSystem::maximumParticleCount);
    if (points > 0)
        _shatterSystem = SWBuildCrumbleSystem::make(points, object, slide, T, d, _shatterSystemShader.get(),
                                                    g.valueForConstant("Crumble Cells Split"));
    if (_shatterSystem) {
        SWBuildCrumbleSystem& s = *_shatterSystem;
        s.setRotationMax(g.valueForConstant("Rotation Max") * kDegrees);
        s.setLifeSpanRandomness(g.valueForConstant("LifeSpan Randomness"));
        s.setLifeSpanDelay(delay);
        s.setSpeedMax(S * g.valueForConstant("Crumble Speed Max"));
        s.setSpeedMaxLimiter(g.valueForConstant("Crumble Speed Max Limiter"));
        // As with the smoke, a failed setup leaves null here; the pieces and their shadow are then
        // both skipped.
        if (!s.setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, GFSizeZero, false)) _shatterSystem = nullptr;
    }
    if (_shatterSystem) {
        _shatterSystemShader->setGLfloat_forUniform(GLfloat(_shatterSystem->speedMax()), kRVDGLShaderUniformSpeedMax);
        _shatterSystemShader->setGLfloat_forUniform(GLfloat(_shatterSystem->rotationMax()), kRVDGLShaderUniformRotationMax);
    }
}

void SWBuildCrumble::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    // A wrong count is reported but does not by itself stop the effect: with several textures the
    // last one is used.
    if (textures.size() != 1)
        SWBuildReportFailure(kBeginMethod, kSourcePath, 440,
                             obStringWithFormat("Effect expects one texture. Passed (%lu) textures.",
                                                (unsigned long)textures.size()));
    // Without a texture or parameters nothing is set up. Frame drawing tests for the texture and
    // the shader, so it returns early if neither was ever made.
    if (textures.empty() || !textures.back() || !_parameterGroup) return;
    if (!(_animationRect.size.width > 0 && _animationRect.size.height > 0)) return;
    _texture = textures.back();
    RVDTexturedRectangle* texture = _texture.get();
    texture->setupSingleTexture();

    Ref<OBError> error;
    _smokeTextureInfo = RVDGLTextureLoader::textureWithContentsOfFile(
        SWBundle()->pathForResource("SWBuildAnvil-Smoke", "png"), false, &error);
    // The smoke is optional. With no texture info, the particle setup makes no puffs and the
    // pieces are still drawn.
    if (!_smokeTextureInfo)
        SWBuildReportFailure(kBeginMethod, kSourcePath, 448,
                             "Error loading smoke texture: " + (error ? error->localizedDescription() : std::string()));

    const GFSize w = _animationRect.size;
    // Two textures are needed because the blur reads one while writing the other; sampling a
    // texture that is being rendered into is undefined in GL.
    _shadowFramebuffer = RVDGLFrameBuffer::makeWithSize(shadowSize(w), 2, &error);
    if (_shadowFramebuffer) _shadowFramebuffer->setupFramebufferIfNecessary();

    p_setupMVPMatricesWithContext(context);
    p_setupShadersWithContext(context);
    p_setupParticleSystemsWithImage_animatedBuild(texture, context->animatedBuild());

    _fboDataBuffer = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(0, 0, w.width, w.height), RVDRectUnit(), false);
    _blurDataBuffer = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(0, 0, w.width, w.height), GFRectZero);

    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    g.glTexParameteri(texture->singleTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(texture->singleTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Transparent black adds nothing under the blending below, so shadow texels that no piece
    // touches leave the view unchanged.
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    // Blending for premultiplied colours: the source is added as it is, and what lies behind is
    // dimmed by the source's alpha.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Called twice a frame, once for the shadow and once for the visible pieces, with the same percent
// so that both match.
void SWBuildCrumble::p_drawPieces(double percent, double opacity, bool shadow) {
    if (!_shatterSystem || !_shatterSystemShader) return;
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    // Bound on every call, since the blur, the shadow quad and the smoke bind other textures in
    // between.
    g.glBindTexture(_texture->singleTextureTarget(), _texture->singleTextureName());
    // Both passes share one shader and a uniform keeps its last value, so this has to be set each
    // time.
    _shatterSystemShader->setGLfloat_forUniform(shadow ? 1.0f : 0.0f, "IsShadow");
    _shatterSystem->drawGLSLWithPercent_opacity(percent, opacity);
}

void SWBuildCrumble::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!_texture || !_shatterSystemShader) return;
    GLFunctions& g = gl();
    const double p = context->percent();
    const double o = _texture->singleTextureOpacity();
    // The target in use need not be framebuffer 0, so its name is kept and bound again after the
    // shadow passes.
    const GLuint screen = RVDGLFrameBuffer::currentGLFramebuffer();
    g.glClear(GL_COLOR_BUFFER_BIT);

    // If any part of the shadow chain is missing, the shadow is left out and the pieces are still
    // drawn.
    if (_shadowFramebuffer && _fboShader && _blurShader && _fboDataBuffer && _blurDataBuffer) {
        // Read every frame, not only the first: the renderer may draw the warm-up frame into a view of
        // another size, and a viewport kept from it would shrink every later frame.
        GLint viewport[4] = {0, 0, 0, 0};
        g.glGetIntegerv(GL_VIEWPORT, viewport);
        for (size_t i = 0; i < 4; ++i) _oldViewportRect[i] = viewport[i];
        _oldViewportRectInitialized = true;
        // The shadow, drawn small and flat, then blurred into the other texture.
        _shadowFramebuffer->setCurrentTextureToNext();
        _shadowFramebuffer->bindFramebuffer();
        g.glClear(GL_COLOR_BUFFER_BIT);
        // Pieces replace each other here instead of blending, so the shadow does not grow darker
        // where they overlap.
        g.glBlendFunc(GL_ONE, GL_ZERO);
        p_drawPieces(p, o, true);
        g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Taken before the switch below, after which the current texture is the other one.
        const GLuint shadow = _shadowFramebuffer->currentGLTexture();
        _shadowFramebuffer->setCurrentTextureToNext();
        g.glBindTexture(GL_TEXTURE_2D, shadow);
        // Clears the second texture, which still holds the result of an earlier frame. On this
        // empty ground the normal blending leaves the blurred values as they are.
        g.glClear(GL_COLOR_BUFFER_BIT);
        _blurDataBuffer->drawWithShader(_blurShader.get());

        // The caller's viewport is put back before drawing to its framebuffer, so the shadow quad
        // and the pieces fill the view and not just a quarter-size corner.
        g.glViewport(_oldViewportRect[0], _oldViewportRect[1], _oldViewportRect[2], _oldViewportRect[3]);
        _shadowFramebuffer->unbindFramebufferAndBindGLFramebuffer(screen);
        g.glBindTexture(GL_TEXTURE_2D, _shadowFramebuffer->currentGLTexture());
        // Stretches the small blurred shadow over the whole effect rect, which softens it further.
        // It comes before the pieces so that it lies beneath them.
        _fboDataBuffer->drawWithShader(_fboShader.get());
    }

    p_drawPieces(p, o, false);

    // Smoke comes last, over the pieces. Its opacity comes from the parameter file, not from the
    // texture's opacity that the pieces use.
    if (_smokeSystem && _smokeTextureInfo && _parameterGroup) {
        g.glBindTexture(_smokeTextureInfo->target(), _smokeTextureInfo->name());
        _smokeSystem->drawGLSLWithPercent_opacity(p, _parameterGroup->valueForConstant("Smoke Opacity"));
    }
}

// Needs a current GL context. The object's own texture is not released here, only what the effect
// made or loaded for itself.
void SWBuildCrumble::teardown() {
    tearDown(_shatterSystemShader);
    tearDown(_smokeSystemShader);
    if (_smokeTextureInfo) _smokeTextureInfo->releaseTexture();
    tearDown(_shadowFramebuffer);
    tearDown(_fboShader);
    tearDown(_fboDataBuffer);
    tearDown(_blurDataBuffer);
    tearDown(_blurShader);
}

void SWBuildCrumble::animationDidEndWithContext(SWAnimationPluginContext* context) {
    // With no current context no GL call can be made, so this returns without releasing anything.
    if (!GLContext::current()) return;
    const auto& textures = context->textures();
    // The binding is cleared on the target the texture used; with no texture to ask, GL_TEXTURE_2D
    // is assumed.
    const GLenum target = textures.empty() || !textures.back() ? GLenum(GL_TEXTURE_2D) : textures.back()->singleTextureTarget();
    // Undoes the blending enabled at the start, so it does not carry over into later drawing in
    // the same context.
    gl().glDisable(GL_BLEND);
    gl().glBindTexture(target, 0);
    teardown();
}

// Registers the class under SWAnimationEffect and makes a few fields and the teardown reachable by
// name. The strings are separate from the C++ names, so renaming a member does not change them.
void SWBuildCrumble::obRegister(OBRegistry& r) {
    using F = SWBuildCrumble;
    SWBuildRegisterFrameBuild<F>(r.def<F, SWAnimationEffect>("SWBuildCrumble"))
        .ivar("_projectionMatrix", &F::_projectionMatrix)
        .ivar("_shadowFBOProjectionMatrix", &F::_shadowFBOProjectionMatrix)
        .ivar("_drawableFrame", &F::_drawableFrame)
        .ivar("_animationRect", &F::_animationRect)
        .ivar("_oldViewportRectInitialized", &F::_oldViewportRectInitialized)
        .exposed("teardown", &F::teardown);
}
