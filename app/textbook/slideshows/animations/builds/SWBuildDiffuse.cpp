/*
 * Plays a build that breaks the object's texture into pieces and draws them with one shader and
 * one particle system. The frame request comes first, since it stores the rectangle from which the
 * start of the animation derives its projection. The start then makes the shader, the matrix and
 * the particle system in that order and sets the blend state; each frame clears and draws, and the
 * end undoes the blending and the texture binding. A GL context has to be current from start to
 * end.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildDiffuse.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildDiffuseSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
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

OB_REGISTERS(SWBuildDiffuse);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildDiffuse";

// Dereferences the current context without a test, so callers need one to be current.
GLFunctions& gl() { return GLContext::current()->gl(); }

}  // namespace

Ref<SWBuildDiffuse> SWBuildDiffuse::make() { return adopt(new SWBuildDiffuse()); }

SWBuildDiffuse::~SWBuildDiffuse() = default;

OBValue SWBuildDiffuse::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(2.0));
    return attributes;
}

uint64_t SWBuildDiffuse::oppositeDirection(uint64_t d) { return SWBuildOppositeDirection(d); }

// Widens the object by twice its longer side all round and cuts the result to the slide. A 100 by
// 50 object at (400, 300) on a 1024 by 768 slide has a margin of 200 and gets x 200 to 700 and y
// 100 to 550. The result is kept in mFrameRect for the projection.
GFRect SWBuildDiffuse::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext*) {
    // Without a context the object's own rectangle stands in for the slide, so the margin is cut
    // away entirely.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    // Nothing to break up: an empty rectangle, which the renderer ends without drawing.
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        mFrameRect = GFRectZero;
        return mFrameRect;
    }
    const double m = 2 * std::max(r.size.width, r.size.height);
    const double left = std::max(GFRectGetMinX(r) - m, GFRectGetMinX(slide));
    const double top = std::max(GFRectGetMinY(r) - m, GFRectGetMinY(slide));
    const double right = std::min(GFRectGetMaxX(r) + m, GFRectGetMaxX(slide));
    const double bottom = std::min(GFRectGetMaxY(r) + m, GFRectGetMaxY(slide));
    // An object too far off the slide leaves right at or below left, or bottom at or below top; it
    // gets the zero rectangle, not one with a negative size.
    mFrameRect = right > left && bottom > top ? GFRectIntegral(RVDRectWithPoints({left, top}, {right, bottom})) : GFRectZero;
    return mFrameRect;
}

void SWBuildDiffuse::p_setupParticleSystemWithImage_build(RVDTexturedRectangle* texture, SWAnimatedBuild* build) {
    // Cleared first, so that each early exit below leaves no system from an earlier run to be
    // drawn.
    mDiffuseSystem = nullptr;
    const GFSize slide = mAnimationContext ? mAnimationContext->slideRect().size : GFSizeZero;
    // In show points, whatever the image's pixel size.
    const GFSize object = texture->frame().size;
    const size_t count = SWBuildDiffuseSystem::pieceCountForObject(object, slide);
    if (count == 0) return;  // no area: nothing is drawn
    // A build in uses its stored direction; a build out has it reversed, and so does the fallback
    // of 11 when there is no build.
    uint64_t direction = build ? build->direction() : 11;
    if (!build || !build->isBuildIn()) direction = oppositeDirection(direction);
    mDiffuseSystem = SWBuildDiffuseSystem::makeWithNumberOfParticles(count, object, slide, build ? build->duration() : 0,
                                                                     direction, mDiffuseShader.get());
    // If the setup fails the system is dropped, and the frames are then just cleared.
    if (mDiffuseSystem && !mDiffuseSystem->setupWithTexture(nullptr, GFSizeZero, false)) mDiffuseSystem = nullptr;
}

void SWBuildDiffuse::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildDiffuse animationWillBeginWithContext:]";
    const auto& textures = context->textures();
    // A wrong number is reported but does not stop the effect: with several textures the last one
    // is used, and with none the start ends here.
    if (textures.size() != 1)
        RVUAssertionHandler::currentHandler()->report(
            method, kSourcePath, 157,
            obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    mObjectTexture = textures.back();
    RVDTexturedRectangle* texture = mObjectTexture.get();
    // Has to precede the binding below, which uses the single texture's name and target.
    texture->setupSingleTexture();

    mDiffuseShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildDiffuse", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformOpacity,
         kRVDGLShaderUniformPercent, kRVDGLShaderUniformSpeedMax, kRVDGLShaderUniformRotationMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeNormal, kRVDGLShaderAttributeTexCoord,
         kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation,
         kRVDGLShaderAttributeLifeSpan},
        {});
    // An invalid shader is reported and the setup carries on with it.
    if (!mDiffuseShader->isValid() && mDiffuseShader->error())
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, 161,
                                                      mDiffuseShader->error()->localizedDescription());
    // Sampler 0 matches the texture unit GL_TEXTURE0 that is made active below and in each frame.
    mDiffuseShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);

    // The object sits centred on the view axis, at the depth where it shows at its own size.
    const double w = mFrameRect.size.width, h = mFrameRect.size.height;
    const GFRect onCanvas = texture->frameOnCanvas();
    const double fov = mAnimationContext ? mAnimationContext->fieldOfViewInRadians() : SWAnimationContext::fieldOfView;
    // At this distance the view is exactly h units high, so one unit shows as one point. With h =
    // 450 and a field of view of 90 degrees it is 450 / 2 = 225.
    const double distance = h / (2 * std::tan(fov / 2));
    const double m = double(float(std::max(w, h)));
    // An empty rectangle would divide by zero in the aspect ratio; the base transform then keeps
    // its present value.
    if (w > 0 && h > 0) {
        // The depth range leaves room for pieces to fly 1.5 times the longer side towards the
        // viewer and 15 times away. The near plane is held to at least 1, because a perspective
        // projection needs it in front of the eye: distance 225 and m = 500 would give -525.
        const UXTransform3D projection =
            RVDTransform3DMakeProjection(fov, w / h, std::max(distance - 1.5 * m, 1.0), 15 * m + distance);
        // Moves the origin to the middle of the effect rectangle and turns y from downward to
        // upward. For a rectangle at (200, 100) of 500 by 450 and an object at (400, 300), the
        // shift is 400 - 200 - 250 = -50 and 550 - 300 - 225 = 25. The shift comes before the
        // projection.
        mBaseTransform = UXTransform3DConcat(
            UXTransform3DMakeTranslation(onCanvas.origin.x - GFRectGetMinX(mFrameRect) - w / 2,
                                         GFRectGetMaxY(mFrameRect) - onCanvas.origin.y - h / 2, -distance),
            projection);
    }
    mDiffuseShader->setMat4WithTransform3D_forUniform(mBaseTransform, kRVDGLShaderUniformMVPMatrix);

    // Comes after the shader is made, because the particle system is given that shader.
    p_setupParticleSystemWithImage_build(texture, context->animatedBuild());

    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    // These factors suit colours already multiplied by their alpha.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SWBuildDiffuse::renderFrameWithContext(SWAnimationPluginContext* context) {
    // Both are missing if the animation began without a usable texture; nothing is cleared or
    // drawn then.
    if (!mObjectTexture || !mDiffuseShader) return;
    GLFunctions& g = gl();
    // Clears even when there is no particle system, so that an object without area leaves a
    // transparent frame.
    g.glClear(GL_COLOR_BUFFER_BIT);
    g.glActiveTexture(GL_TEXTURE0);
    g.glBindTexture(mObjectTexture->singleTextureTarget(), mObjectTexture->singleTextureName());
    if (mDiffuseSystem)
        mDiffuseSystem->drawGLSLWithPercent_opacity(context->percent(), mObjectTexture->singleTextureOpacity());
}

void SWBuildDiffuse::animationDidEndWithContext(SWAnimationPluginContext* context) {
    // Without a current context there is no state to restore, and gl() would dereference null.
    if (!GLContext::current()) return;
    const auto& textures = context->textures();
    // The texture has to be unbound from the target it was bound to; GL_TEXTURE_2D stands in when
    // the context has no texture to ask.
    const GLenum target = textures.empty() || !textures.back() ? GLenum(GL_TEXTURE_2D) : textures.back()->singleTextureTarget();
    gl().glDisable(GL_BLEND);
    gl().glBindTexture(target, 0);
}

void SWBuildDiffuse::obRegister(OBRegistry& r) {
    using F = SWBuildDiffuse;
    // The two ivars are exposed by name, so renaming those members means keeping these strings for
    // whoever looks them up.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildDiffuse")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .ivar("mBaseTransform", &F::mBaseTransform)
        .ivar("mFrameRect", &F::mFrameRect)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage));
}
