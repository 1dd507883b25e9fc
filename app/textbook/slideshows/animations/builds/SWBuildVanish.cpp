/*
 * Plays a build-out in two overlapping phases, a flare drawn from blurred copies of the object and
 * then a particle cloud. initWithAnimationContext has to run first, since it loads the parameter
 * group that setup and drawing read, and frameOfEffectWithFrame_context next, since the projection
 * is built from the rectangle it stores. animationWillBeginWithContext then makes the GL
 * resources, renderFrameWithContext draws from them by percent and duration, and
 * animationDidEndWithContext gives them up through teardown. Setup and drawing need a current GL
 * context.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildVanish.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWBuildVanishBlurTexture.h"
#include "app/textbook/slideshows/animations/builds/SWBuildVanishParticleSystem.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFilterContext.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureLoader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildVanish);

namespace {
constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildVanish";
constexpr double kDefaultDuration = 2;
}  // namespace

Ref<SWBuildVanish> SWBuildVanish::make() { return adopt(new SWBuildVanish()); }

SWBuildVanish::~SWBuildVanish() = default;

// The duration offered here is the same constant effectiveDuration falls back to, so a build with
// no usable duration plays like a new one.
OBValue SWBuildVanish::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(kDefaultDuration));
    return attributes;
}

// Only a downgrade to the classic format swaps the name, and only when the caller passes one; the
// attributes stay as they are.
void SWBuildVanish::downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t, bool isToClassic,
                                        uint64_t) {
    if (isToClassic && animationName) *animationName = "orivane:dissolve";
}

// The fourth root keeps small objects dense: 256 × 192 on a 1024 × 768 slide is 1/16 of the area,
// its fourth root is 0.5, and the count is 5000. Sizes whose area is zero, negative, infinite or
// NaN give 0, which means no particle system.
size_t SWBuildVanish::particleCountForObject(GFSize object, GFSize slide) {
    const double slideArea = slide.width * slide.height, area = object.width * object.height;
    if (!(area > 0) || !(slideArea > 0) || !std::isfinite(area) || !std::isfinite(slideArea)) return 0;
    const double share = std::min(area / slideArea, 1.0);
    return std::min(maximumParticleCount, size_t(std::floor(double(maximumParticleCount) * std::pow(share, 0.25))));
}

double SWBuildVanish::effectiveDuration(double duration) {
    return std::isfinite(duration) && duration > 0 ? duration : kDefaultDuration;
}

double SWBuildVanish::blurCurvePercent(double percent, double duration) {
    const double seconds = percent * duration;
    return seconds < 0.1 ? seconds / 0.1 : 0;
}

void SWBuildVanish::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    mParameterGroup = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Vanish"));
}

// The margin, 1.2 times the longer side, leaves room for particles to fly. A 200 × 100 object at
// (400, 300) gets 240 on every side, so the rectangle is (160, 60) with size 680 × 580. With an
// animation context it is cut to the slide. The stored copy also sizes the projection, so this has
// to run before the build begins.
GFRect SWBuildVanish::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    const double m = 1.2 * std::max(frame.size.width, frame.size.height);
    const GFRect grown = GFRectInset(frame, -m, -m);
    mAnimationRect = GFRectIntegral(mAnimationContext ? GFRectIntersection(grown, mAnimationContext->slideRect()) : grown);
    return mAnimationRect;
}

void SWBuildVanish::p_setupBlurTexturesWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildVanish p_setupBlurTexturesWithContext:]";
    // A second begin without an end in between is reported, then the earlier resources are
    // released before new ones replace them.
    if (mTablesMade) {
        SWBuildReportFailure(method, kSourcePath, 253, "_blurTextures is not nil! Probably leaking textures or something!");
        SWBuildReportFailure(method, kSourcePath, 258, "_dataBuffers is not nil!");
        teardown();
    }
    // Set apart from mEntries, so that a begin with no textures is also remembered.
    mTablesMade = true;
    mEntries.reserve(context->textures().size());
    Ref<RVDGLFilterContext> filters = RVDGLFilterContext::makeWithGLContext(RVDGLGetCurrentContext(), false);
    const size_t steps = SWBlurStepsFromConstant(mParameterGroup->valueForConstant("Blur Steps"));
    const double radius = mParameterGroup->valueForConstant("Blur Radius Max");
    for (const Ref<RVDTexturedRectangle>& texture : context->textures()) {
        // Null textures get no entry, so indexes in mEntries can differ from those in the context.
        // The last entry still belongs to the last texture whenever that one is not null, which is
        // what renderFrameWithContext relies on.
        if (!texture) continue;
        texture->setupSingleTexture();
        Entry entry{texture.get(), {}, nullptr};
        GFRect all{};
        // Each level a quarter larger on every side than its blur's extent.
        for (SWBlurLevel& level : SWBlurLevelsForTexture(texture.get(), filters.get(), steps, radius, 0.25, &all))
            entry.levels.push_back(SWBuildVanishBlurTexture::makeWithTexture(std::move(level.texture), level.frame, level.blurAmount));
        // One quad, covering the union of the level frames, serves all levels of a texture. Each
        // level therefore keeps where its own frame lies within that union, which is complete only
        // once the levels have been made.
        for (const Ref<SWBuildVanishBlurTexture>& level : entry.levels)
            level->setBounds(SWBuildBoundsWithinRect(SWBuildPointsRectOfImageRect(level->frame(), *texture),
                                                     SWBuildPointsRectOfImageRect(all, *texture)));
        // With no levels the quad stays null, and both drawing and teardown check for that.
        if (!entry.levels.empty())
            entry.quad = RVDGLDataBuffer::makeWithVertexRect(SWBuildPointsRectOfImageRect(all, *texture), RVDRectUnit(), false);
        mEntries.push_back(std::move(entry));
    }
}

// A loaded image is kept until teardown. A failed load is reported and leaves the pointer null;
// setup then goes on with a zero image size, and drawing binds texture 0.
void SWBuildVanish::p_setupParticleTexture() {
    if (mParticleTextureInfo) return;
    Ref<OBError> error;
    mParticleTextureInfo = RVDGLTextureLoader::textureWithContentsOfFile(SWBundle()->pathForResource("SWBuildVanish", "png"),
                                                                         false, &error);
    if (!mParticleTextureInfo)
        SWBuildReportFailure("-[SWBuildVanish p_setupParticleTexture]", kSourcePath, 434,
                             obStringWithFormat("%@", error ? error->localizedDescription() : std::string("no particle image")));
}

// Maps points to the effect rectangle's frame buffer with the origin at its lower left. Slide y
// grows downward, so the object's canvas y is subtracted from the rectangle's lower edge. For the
// rectangle (160, 60, 680, 580) and a canvas origin of (400, 400), the object moves by 400 - 160 =
// 240 across and 640 - 400 = 240 up.
void SWBuildVanish::p_setupMVPMatricesWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    const GFRect onCanvas = textures.empty() || !textures.front() ? GFRectZero : textures.front()->frameOnCanvas();
    mProjectionMatrix = UXTransform3DTranslate(
        RVDTransform3DMakeOrtho(0, mAnimationRect.size.width, 0, mAnimationRect.size.height, -1, 1),
        onCanvas.origin.x - GFRectGetMinX(mAnimationRect), GFRectGetMaxY(mAnimationRect) - onCanvas.origin.y, 0);
}

void SWBuildVanish::p_setupShadersWithContext(SWAnimationPluginContext*) {
    static const char* method = "-[SWBuildVanish p_setupShadersWithContext:]";
    mShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildVanish_Object", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformTexture2,
         kRVDGLShaderUniformOpacity, kRVDGLShaderUniformPercent, "TextureBounds", "Texture2Bounds"},
        {}, {});
    SWBuildReportShaderError(mShader.get(), method, kSourcePath);
    // The flare samples two textures at once, from units 0 and 1; animationDidEndWithContext
    // clears both units.
    mShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mShader->setGLint_forUniform(1, kRVDGLShaderUniformTexture2);
    mShader->setMat4WithTransform3D_forUniform(mProjectionMatrix, kRVDGLShaderUniformMVPMatrix);

    // The percent and speed the particle system sets, and the velocity multiplier of each frame, besides the
    // look's own uniforms; the attributes are those the particle system fills and the shader reads.
    mVanishParticleShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildVanish_Particles", SWBundle(),
        {"ParticleScalePercent", "ShouldSparkle", "SparklePeriod", "RotationMatrix", kRVDGLShaderUniformMVPMatrix,
         kRVDGLShaderUniformParticleTexture, kRVDGLShaderUniformOpacity, kRVDGLShaderUniformPercent,
         kRVDGLShaderUniformSpeedMax, "VelocityMultiplier"},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeParticleTexCoord, kRVDGLShaderAttributeCenter,
         kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeLifeSpan, "Scale", kRVDGLShaderAttributeColor},
        {});
    SWBuildReportShaderError(mVanishParticleShader.get(), method, kSourcePath);
    RVDGLShader& p = *mVanishParticleShader;
    // Unit 0 is where renderFrameWithContext binds the particle image.
    p.setGLint_forUniform(0, kRVDGLShaderUniformParticleTexture);
    p.setGLfloat_forUniform(GLfloat(mParameterGroup->valueForConstant("Should Sparkle")), "ShouldSparkle");
    p.setMat4WithTransform3D_forUniform(mProjectionMatrix, kRVDGLShaderUniformMVPMatrix);
    p.setGLfloat_forUniform(GLfloat(mParameterGroup->valueForConstant("SparklePeriod")), "SparklePeriod");
    p.setMat3WithAffineTransform_forUniform(GFAffineTransformMakeRotation(0), "RotationMatrix");
}

void SWBuildVanish::p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, double duration) {
    // Without an animation context the object counts as the whole slide, so its share is 1 and it
    // gets the maximum number of particles.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : texture->frame();
    const size_t count = particleCountForObject(texture->frame().size, slide.size);
    if (count == 0) return;
    mVanishParticleSystem = SWBuildVanishParticleSystem::makeWithNumberOfParticles(
        count, texture->frame().size, slide.size, duration, 0, mVanishParticleShader.get());
    if (!mVanishParticleSystem) return;
    SWBuildVanishParticleSystem& s = *mVanishParticleSystem;
    // These have to be set before setupWithTexture, because the per-particle speed and scale
    // functions read them.
    s.minScale = mParameterGroup->valueForConstant("Particle Min Scale");
    s.maxScale = mParameterGroup->valueForConstant("Particle Max Scale");
    s.randomParticleSpeedMax = mParameterGroup->valueForConstant("Random Max Speed");
    s.maxSpeed = mParameterGroup->valueForConstant("Max Speed");
    const GFSize image = mParticleTextureInfo
                             ? GFSizeMake(double(mParticleTextureInfo->width()), double(mParticleTextureInfo->height()))
                             : GFSizeZero;
    s.setupWithTexture(texture, image, false);
    // speedMax is a fraction of the slide's longer side, and multiplying by that side turns it
    // into points. For a Max Speed of 2 and a 200 × 100 object on a 1024 × 768 slide, 2 × 100 /
    // 1024 × 1024 gives 200.
    mVanishParticleShader->setGLfloat_forUniform(GLfloat(s.speedMax() * std::max(slide.size.width, slide.size.height)),
                                                 kRVDGLShaderUniformSpeedMax);
}

void SWBuildVanish::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = GLContext::current()->gl();
    // Frames start fully transparent and hold premultiplied colour, which is why the source blend
    // factor is one.
    gl.glClearColor(0, 0, 0, 0);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The order matters. The blur step may call teardown, which would also release shaders or a
    // particle image made before it. The shaders upload the projection matrix, so that comes
    // before them, and the particle system needs both the image's size and the particle shader.
    p_setupBlurTexturesWithContext(context);
    p_setupParticleTexture();
    p_setupMVPMatricesWithContext(context);
    p_setupShadersWithContext(context);
    const auto& textures = context->textures();
    SWAnimatedBuild* build = context->animatedBuild();
    // A missing build record passes 0, which effectiveDuration turns into the default.
    if (!textures.empty() && textures.back())
        p_setupParticleSystemWithImage_build(textures.back().get(), effectiveDuration(build ? build->duration() : 0));
}

void SWBuildVanish::p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity(double percent, bool,
                                                                                    double opacity) {
    // There is no system when the object's area gave no particles or the grid could not be made;
    // the frame then goes without them.
    if (!mVanishParticleSystem || !mVanishParticleShader) return;
    GLFunctions& gl = GLContext::current()->gl();
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    mVanishParticleShader->use();
    mVanishParticleSystem->drawGLSLWithPercent_opacity(percent, opacity);
    gl.glUseProgram(0);
}

void SWBuildVanish::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = GLContext::current()->gl();
    // Clearing comes before the check for shaders, so a frame asked for after teardown comes out
    // empty and does not keep the previous picture.
    gl.glClear(GL_COLOR_BUFFER_BIT);
    if (!mShader || !mVanishParticleShader) return;
    SWAnimatedBuild* build = context->animatedBuild();
    const double p = context->percent();
    const double duration = effectiveDuration(build ? build->duration() : 0);
    const SWAnimParameterGroup& g = *mParameterGroup;

    const double q = 1 - p;
    // The particle scale blends q with 15p by a power of q. At p = 0 the weight is 1 and picks 15
    // × 0 = 0; at p = 1, with a positive power, the weight is 0 and picks q = 0. The cloud thus
    // grows quickly from nothing and shrinks back to nothing.
    mVanishParticleShader->setGLfloat_forUniform(GLfloat(RVUMix(q, 15 * p, std::pow(q, g.valueForConstant("ParticleScale Pow")))),
                                                 "ParticleScalePercent");
    // A curve value of 0 gives a multiplier of 2, and a value of 1 gives 1.
    mVanishParticleShader->setGLfloat_forUniform(GLfloat(2 - g.valueForAnimationCurve_atPercent("Velocity Curve", p)),
                                                 "VelocityMultiplier");
    const double fade = g.valueForAnimationCurve_atPercent("Opacity Fade", p);
    const double blur = g.valueForAnimationCurve_atPercent("Blur Radius Curve", blurCurvePercent(p, duration));

    const auto& textures = context->textures();
    RVDTexturedRectangle* object = textures.empty() ? nullptr : textures.back().get();
    // For a 2 s build the flare draws while p is below 0.1 and the particles from 0.05, so both
    // draw in between, with the particles on top.
    if (drawsObject(p, duration) && object && !mEntries.empty() && mEntries.back().quad) {
        const Entry& entry = mEntries.back();
        mShader->use();
        // Additive blending makes overlapping levels brighten each other. The particle pass sets
        // its own blend function again.
        gl.glBlendFunc(GL_ONE, GL_ONE);
        SWBuildDrawBlurLevels(mShader.get(), entry.levels, *entry.quad, blur, (1 - fade) * object->singleTextureOpacity());
        gl.glUseProgram(0);
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, mParticleTextureInfo ? mParticleTextureInfo->name() : 0);
    if (drawsParticles(p, duration))
        p_drawParticleSystemsWithPercent_sparkles_particleSystemOpacity(
            p, true, 1 - g.valueForAnimationCurve_atPercent("ParticleTransparency", p));
    // Restores the blend set at the start even when the flare was the only thing drawn.
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SWBuildVanish::animationDidEndWithContext(SWAnimationPluginContext*) {
    // The textures are unbound before teardown releases them, ending with unit 0 active. With no
    // current context the unbinding is skipped, but teardown still runs.
    if (GLContext* current = GLContext::current()) {
        GLFunctions& gl = current->gl();
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    teardown();
}

// Runs at the end of the build and also from a repeated begin. Clearing mTablesMade lets the next
// begin pass without a report, and the null particle shader makes renderFrameWithContext stop
// after its clear.
void SWBuildVanish::teardown() {
    for (Entry& entry : mEntries) {
        for (const Ref<SWBuildVanishBlurTexture>& level : entry.levels) level->teardown();
        if (entry.quad) entry.quad->teardown();
    }
    mEntries.clear();
    mTablesMade = false;
    if (mShader) mShader->teardown();
    if (mVanishParticleShader) mVanishParticleShader->teardown();
    mVanishParticleShader = nullptr;
    if (mParticleTextureInfo) mParticleTextureInfo->releaseTexture();
    mParticleTextureInfo = nullptr;
}

void SWBuildVanish::obRegister(OBRegistry& r) {
    using F = SWBuildVanish;
    SWBuildRegisterFrameBuild<F>(r.def<F, SWAnimationEffect>("SWBuildVanish"))
        .ivar("_animationRect", &F::mAnimationRect)
        .ivar("_projectionMatrix", &F::mProjectionMatrix)
        .exposed("teardown", &F::teardown);
}
