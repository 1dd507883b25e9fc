/*
 * Draws the Confetti build frame by frame through GL and converts its direction attribute between
 * classic and current values. A run goes in order: frameOfEffectWithFrame_context stores the
 * effect rectangle, animationWillBeginWithContext uses it to set up the texture, shader, view
 * transform and pieces, renderFrameWithContext draws at a percent, and animationDidEndWithContext
 * takes back blending and the texture binding. The easing, opacity and fall are static functions
 * of the percent alone or of the percent and sizes, so a frame doesn't depend on the one before
 * it. Without a particle system a frame is only cleared, which is how an object without area ends
 * up drawing nothing.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildConfetti.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfettiSystem.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildConfetti);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildConfetti";

// Dereferences the current context, so one must be current at each call;
// animationDidEndWithContext tests for that before it calls this.
GLFunctions& gl() { return GLContext::current()->gl(); }

}  // namespace

Ref<SWBuildConfetti> SWBuildConfetti::make() { return adopt(new SWBuildConfetti()); }

// Defined here because the header only forward declares the shader, particle system and texture
// classes, and releasing their Refs needs the full types.
SWBuildConfetti::~SWBuildConfetti() = default;

OBValue SWBuildConfetti::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(1.5f));
    return attributes;
}

// Only the value 12 is told apart, so 11 and 14 both become 122. A value of 121 put through again
// would also become 122, so attributes that are already upgraded must not come back here. A
// missing direction stays missing.
void SWBuildConfetti::upgradeDirection(OBValue* attributes, std::string_view key) {
    if (!attributes || !attributes->isDictionary()) return;
    const OBValue value = (*attributes)[std::string(key)];
    if (value.isNull()) return;
    OBValue changed = *attributes;  // a copy in the caller's place
    changed.mutableDictionary().set(std::string(key),
                                    OBValue(uint64_t(value.unsignedLongLongValue() == 12 ? directionFall : directionScatter)));
    *attributes = std::move(changed);
}

// Undoes upgradeDirection for the two directions this build plays: 12 becomes 121 and comes back
// as 12. Other classic values don't survive the round trip: 14 becomes 122 and comes back as 11.
void SWBuildConfetti::downgradeDirection(OBValue* attributes) {
    if (!attributes || !attributes->isDictionary()) return;
    const OBValue value = (*attributes)["direction"];
    if (value.isNull()) return;
    const uint64_t d = value.unsignedLongLongValue();
    const uint64_t classic = d == directionScatter ? 11 : d == directionFall ? 12 : directionScatter;
    OBValue changed = *attributes;
    changed.mutableDictionary().set("direction", OBValue(classic));
    *attributes = std::move(changed);
}

// Converts only for types 1 and 2, the ones supportedTypes answers, and leaves the name and
// warning alone. The version limit is inclusive: 99999999999 still converts and 100000000000
// doesn't.
void SWBuildConfetti::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type, bool isFromClassic,
                                        uint64_t version) {
    if ((type == 1 || type == 2) && convertsClassicVersion(isFromClassic, version))
        upgradeDirection(attributes, SWBuildAttributesDirection);
}

void SWBuildConfetti::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type, bool isToClassic,
                                          uint64_t version) {
    if ((type == 1 || type == 2) && convertsClassicVersion(isToClassic, version)) downgradeDirection(attributes);
}

// Averages p itself with a blend of two ease-out curves, 1 − q² weighted by p² and 1 − q³ weighted
// by 1 − p². The ends stay exact, 0 at 0 and 1 at 1. At 0.5 it gives 0.5 × (0.5 + 0.1875 +
// 0.65625) = 0.671875, so the pieces are past halfway by mid-build.
double SWBuildConfetti::pieceProgress(double p) {
    const double q = 1 - p;
    return 0.5 * (p + p * p * (1 - q * q) + (1 - p * p) * (1 - q * q * q));
}

// A build in plays the scatter backwards, from 1 to 0, and squares it, which brings the pieces
// closer to home sooner: at 0.5 it is 0.671875² ≈ 0.451 against 0.671875 for a build out.
double SWBuildConfetti::systemPercent(bool buildIn, double percent) {
    const double e = pieceProgress(buildIn ? 1 - percent : percent);
    return buildIn ? e * e : e;
}

double SWBuildConfetti::pieceOpacity(bool buildIn, double percent) { return buildIn ? percent : 1 - percent; }

// Mirrors the percent for a build in, so the pieces start low and reach no offset at 1. The area
// share stays within 0 and 1, so the full fall lies between one and two object heights: an object
// of 256 × 192 on a 1024 × 768 slide has f = 0.5 and falls 2 × 192 × 0.75 = 288.
double SWBuildConfetti::fallDistance(bool buildIn, double percent, GFSize object, GFSize slide) {
    const double p = buildIn ? 1 - percent : percent;
    const double f = std::pow(SWBuildConfettiSystem::areaShare(object, slide), 0.25);
    return 2 * object.height * p * p * (1 - 0.5 * f);
}

// Without an animation context the size is zero, which makes the area share 0 and the piece count
// 0, so nothing is drawn.
GFSize SWBuildConfetti::p_slideSize() const {
    return mAnimationContext ? mAnimationContext->slideRect().size : GFSizeZero;
}

// Must run before animationWillBeginWithContext, which builds the view from mFrameRect. A missing
// context or build counts as direction 122, and without an animation context the object's own
// rectangle stands in for the slide.
GFRect SWBuildConfetti::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext* context) {
    mDrawableFrame = r;
    SWAnimatedBuild* build = context ? context->animatedBuild() : nullptr;
    const uint64_t direction = build ? build->direction() : directionScatter;
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    // Nothing to break up: an empty rectangle, which the renderer ends without drawing.
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        mFrameRect = GFRectZero;
        return mFrameRect;
    }
    // The larger side is the margin on each side, then the result is cut to the slide. An object
    // of 100 × 50 at (400, 300) gets m = 100 and the rectangle (300, 200) to (600, 450); with
    // direction 121 the bottom goes down to the slide's 768 instead.
    const double m = std::max(r.size.width, r.size.height);
    const double left = std::max(GFRectGetMinX(r) - m, GFRectGetMinX(slide));
    const double top = std::max(GFRectGetMinY(r) - m, GFRectGetMinY(slide));
    const double right = std::min(GFRectGetMaxX(r) + m, GFRectGetMaxX(slide));
    const double bottom = direction == directionFall ? GFRectGetMaxY(slide) : std::min(GFRectGetMaxY(r) + m, GFRectGetMaxY(slide));
    // An object lying wholly beyond the margin from the slide leaves right ≤ left or bottom ≤ top,
    // and that too gives the empty rectangle.
    mFrameRect = right > left && bottom > top ? GFRectIntegral(RVDRectWithPoints({left, top}, {right, bottom})) : GFRectZero;
    return mFrameRect;
}

void SWBuildConfetti::p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build) {
    // Dropped first, so that an early return for a count of 0 can't leave the pieces of an earlier
    // run to be drawn.
    mParticleSystem = nullptr;
    const GFSize slide = p_slideSize();
    // In show points, whatever the image's pixel size; an object larger than the slide counts as the slide.
    const GFSize object = texture->frame().size;
    const size_t count = SWBuildConfettiSystem::pieceCountForObject(object, slide);
    if (count == 0) return;  // no area: nothing is drawn
    mParticleSystem = SWBuildConfettiSystem::makeWithNumberOfParticles(
        count, object, slide, build ? build->duration() : 0, build ? build->direction() : directionScatter, mShader.get());
    // Pieces that couldn't be filled are let go, and renderFrameWithContext then only clears.
    if (mParticleSystem && !mParticleSystem->setupWithTexture(nullptr, GFSizeZero, false)) mParticleSystem = nullptr;
}

void SWBuildConfetti::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildConfetti animationWillBeginWithContext:]";
    const auto& textures = context->textures();
    // A wrong count is reported but doesn't end the setup: the last texture is used and the others
    // are left untouched.
    if (textures.size() != 1)
        RVUAssertionHandler::currentHandler()->report(
            method, kSourcePath, 190,
            obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    mObjectTexture = textures.back();
    RVDTexturedRectangle* texture = mObjectTexture.get();
    // Has to come before the texture's name and target are bound at the end of this method.
    texture->setupSingleTexture();

    mShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildConfetti", SWBundle(),
        {kRVDGLShaderUniformTexture, kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformPercent,
         kRVDGLShaderUniformOpacity, kRVDGLShaderUniformSpeedMax, kRVDGLShaderUniformRotationMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeNormal, kRVDGLShaderAttributeTexCoord,
         kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation},
        {});
    if (!mShader->isValid() && mShader->error())
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, 196, mShader->error()->localizedDescription());
    // Unit 0 here must match the GL_TEXTURE0 that is made active before each bind.
    mShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);

    // The object sits centred on the view axis, at the depth where it shows at its own size.
    const double fw = mFrameRect.size.width, fh = mFrameRect.size.height;
    // Gives the object's place from the effect rectangle's lower left corner, with y turned
    // upwards for GL. For the 100 × 50 object at (400, 300), with a canvas origin y of 350, tx is
    // 100 and ty is 450 − 350 = 100. Less half of 300 × 250 that is (−50, −25), so the object is
    // centred on the axis.
    const GFRect onCanvas = texture->frameOnCanvas();
    const double tx = onCanvas.origin.x - GFRectGetMinX(mFrameRect), ty = GFRectGetMaxY(mFrameRect) - onCanvas.origin.y;
    const double L = std::max(fw, fh);
    const double fov = mAnimationContext ? mAnimationContext->fieldOfViewInRadians() : SWAnimationContext::fieldOfView;
    // At this distance the view is exactly fh high, so one unit is one show point. The near plane
    // is held at 1 or more, since z − 1.5 L can fall below zero, as it does when z equals L.
    const double z = fh / (2 * std::tan(fov / 2));
    if (fw > 0 && fh > 0) {
        const UXTransform3D projection = RVDTransform3DMakeProjection(fov, fw / fh, std::max(z - 1.5 * L, 1.0), 15 * L + z);
        mBaseTransform = UXTransform3DConcat(UXTransform3DMakeTranslation(tx - fw / 2, ty - fh / 2, -z), projection);
    }
    mShader->setMat4WithTransform3D_forUniform(mBaseTransform, kRVDGLShaderUniformMVPMatrix);

    // Comes after the shader is made, because the system is handed mShader and writes its largest
    // speed and turn into it.
    p_setupParticleSystemWithImage_build(texture, context->animatedBuild());

    GLFunctions& g = gl();
    // Clears to transparent and blends premultiplied colour. The clear colour and the blending are
    // set only here, and each later frame relies on them.
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
}

void SWBuildConfetti::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!mObjectTexture || !mShader) return;
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    SWAnimatedBuild* build = context->animatedBuild();
    // Without a build record the frame is drawn as a build in.
    const bool in = !build || build->isBuildIn();
    const double percent = context->percent();
    // The sampler reads unit 0.
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(mObjectTexture->singleTextureTarget(), mObjectTexture->singleTextureName());
    // Comes after the clear, so an object without pieces still gives an empty frame and not the
    // last contents.
    if (!mParticleSystem) return;
    // Each frame starts again from mBaseTransform, so the drops don't add up. The drop is negative
    // because y points up here. Direction 122 keeps the matrix set at the beginning.
    if (build && build->direction() == directionFall) {
        const double drop = fallDistance(in, percent, mObjectTexture->frame().size, p_slideSize());
        mShader->setMat4WithTransform3D_forUniform(UXTransform3DTranslate(mBaseTransform, 0, -drop, 0),
                                                   kRVDGLShaderUniformMVPMatrix);
    }
    mParticleSystem->drawGLSLWithPercent_opacity(systemPercent(in, percent),
                                                 pieceOpacity(in, percent) * mObjectTexture->singleTextureOpacity());
}

void SWBuildConfetti::animationDidEndWithContext(SWAnimationPluginContext* context) {
    if (!GLContext::current()) return;
    const auto& textures = context->textures();
    // Picks the last texture, as the beginning did, so the unbinding meets the target that was
    // bound; GL_TEXTURE_2D stands in when there is none.
    const GLenum target = textures.empty() || !textures.back() ? GLenum(GL_TEXTURE_2D) : textures.back()->singleTextureTarget();
    gl().glDisable(GL_BLEND);
    gl().glBindTexture(target, 0);
}

void SWBuildConfetti::obRegister(OBRegistry& r) {
    using F = SWBuildConfetti;
    // Callers find these methods by the spelled names, so a changed spelling still compiles but is
    // no longer found.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildConfetti")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .adopts(SWAnimationPluginArchivingProtocolName)
        .ivar("mBaseTransform", &F::mBaseTransform)
        .ivar("mFrameRect", &F::mFrameRect)
        .ivar("mDrawableFrame", &F::mDrawableFrame)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("customAttributes", &F::customAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &F::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &F::downgradeAttributes));
}
