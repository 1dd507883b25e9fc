/*
 * Turns one texture and a build's settings into a running SWSparkleEffect. The frame comes first:
 * it grows the object's rectangle to give the sparkles room, and the begin step reads that stored
 * rectangle to build the camera transform and the effect. Rendering and ending then pass the
 * effect on to shared helpers. A frame without area is kept as the zero rectangle.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildSparkle.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/builds/SWSparkleEffect.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildSparkle);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildSparkle";

}  // namespace

Ref<SWBuildSparkle> SWBuildSparkle::make() { return adopt(new SWBuildSparkle()); }

// Defined here because the header only forward-declares SWSparkleEffect, whose full type is
// included in this file.
SWBuildSparkle::~SWBuildSparkle() = default;

OBValue SWBuildSparkle::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(2.0));
    return attributes;
}

GFRect SWBuildSparkle::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext*) {
    mDrawableFrame = r;
    // Without an animation context the object's own rectangle stands in for the slide, so the
    // clipping below removes all the added margin.
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        mFrameRect = GFRectZero;  // nothing to sweep: the renderer ends without drawing
        return mFrameRect;
    }
    // The margin on each side is the object's longer side, but at least 128. A 50 × 20 object at
    // (400, 300) gets 128 and becomes (272, 172) with size 306 × 276.
    const double m = std::max({r.size.width, r.size.height, 128.0});
    const double left = std::max(GFRectGetMinX(r) - m, GFRectGetMinX(slide));
    const double top = std::max(GFRectGetMinY(r) - m, GFRectGetMinY(slide));
    const double right = std::min(GFRectGetMaxX(r) + m, GFRectGetMaxX(slide));
    const double bottom = std::min(GFRectGetMaxY(r) + m, GFRectGetMaxY(slide));
    // Clipping can leave nothing when the object lies far off the slide; testing the edges first
    // keeps a negative size from reaching the rectangle.
    mFrameRect = right > left && bottom > top ? GFRectIntegral(RVDRectWithPoints({left, top}, {right, bottom})) : GFRectZero;
    return mFrameRect;
}

void SWBuildSparkle::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    if (textures.size() != 1)
        RVUAssertionHandler::currentHandler()->report(
            "-[SWBuildSparkle animationWillBeginWithContext:]", kSourcePath, 135,
            obStringWithFormat("Effect expects one texture. Passed (%ld) textures.", (long)textures.size()));
    // A wrong count is reported but does not stop the build: with several textures the last is
    // used. With none, mEffect stays as it was.
    if (textures.empty() || !textures.back()) return;
    RVDTexturedRectangle* texture = textures.back().get();

    const double w = mFrameRect.size.width, h = mFrameRect.size.height;
    const GFRect onCanvas = texture->frameOnCanvas();
    // The texture's place inside the frame, with y measured up from the frame's bottom edge
    // because slide y runs down. A texture at x 400 in a frame starting at 240 gives tx 160.
    const double tx = onCanvas.origin.x - GFRectGetMinX(mFrameRect), ty = GFRectGetMaxY(mFrameRect) - onCanvas.origin.y;
    const double lm = double(float(std::max(w, h)));
    const double fov = mAnimationContext ? mAnimationContext->fieldOfViewInRadians() : SWAnimationContext::fieldOfView;
    // The camera distance at which the frame's height exactly fills the field of view, so at depth
    // 0 one unit is one unit of the slide.
    const double z = h / (2 * std::tan(fov / 2));
    // The guard keeps w / h from dividing by zero; for an empty frame the transform keeps its
    // earlier value. The near plane is held at 1 or more because a perspective projection needs it
    // in front of the camera.
    if (w > 0 && h > 0)
        mBaseTransform = UXTransform3DConcat(UXTransform3DMakeTranslation(tx - w / 2, ty - h / 2, -z),
                                             RVDTransform3DMakeProjection(fov, w / h, std::max(z - 1.5 * lm, 1.0), 15 * lm + z));
    SWAnimatedBuild* build = context->animatedBuild();
    // Without an animated build the effect gets duration 0, left to right, build in.
    mEffect = SWSparkleEffect::make(mAnimationContext, texture, mFrameRect, mBaseTransform, build ? build->duration() : 0,
                                    build ? build->direction() : 11, build ? build->buildType() : SWAnimatedBuild::BuildIn);
}

// mEffect is null until animationWillBeginWithContext has made one.
void SWBuildSparkle::renderFrameWithContext(SWAnimationPluginContext* context) { SWBuildRenderEffectFrame(mEffect.get(), context); }

// Takes the reference itself, not a plain pointer, so that ending can clear it.
void SWBuildSparkle::animationDidEndWithContext(SWAnimationPluginContext* context) { SWBuildEndEffect(mEffect, context); }

void SWBuildSparkle::obRegister(OBRegistry& r) {
    using F = SWBuildSparkle;
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildSparkle")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .ivar("mBaseTransform", &F::mBaseTransform)
        .ivar("mDrawableFrame", &F::mDrawableFrame)
        .ivar("mFrameRect", &F::mFrameRect)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage));
}
