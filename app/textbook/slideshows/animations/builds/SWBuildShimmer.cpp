/*
 * Works out the area the scattered pieces may cover and hands the drawing to an SWShimmerEffect.
 * frameOfEffectWithFrame_context has to run first, because animationWillBeginWithContext builds
 * the projection and the effect on the rectangle it stores. Rendering and ending are then passed
 * on with the effect held in mEffect.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildShimmer.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerEffect.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildShimmer);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildShimmer";

}  // namespace

Ref<SWBuildShimmer> SWBuildShimmer::make() { return adopt(new SWBuildShimmer()); }

// Kept out of the header, where SWShimmerEffect is only forward-declared; releasing mEffect needs
// the full class.
SWBuildShimmer::~SWBuildShimmer() = default;

OBValue SWBuildShimmer::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(1.5));
    return attributes;
}

// Grows the object's rectangle by a margin on each side and cuts the result to the slide. The
// object's own rectangle is kept in mDrawableFrame. Without an animation context the object's
// rectangle also serves as the slide, so nothing is gained beyond it.
GFRect SWBuildShimmer::frameOfEffectWithFrame_context(GFRect r, SWAnimationPluginContext*) {
    mDrawableFrame = r;
    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : r;
    // Values that are not finite are turned away before any arithmetic, as is a rectangle with no
    // width or no height.
    if (!SWBuildRectIsFinite(r) || !SWBuildRectIsFinite(slide) || !(r.size.width > 0 && r.size.height > 0)) {
        mFrameRect = GFRectZero;  // nothing to dissolve: the renderer ends without drawing
        return mFrameRect;
    }
    // The margin is the object's longer side, but at least a third of the slide's height, so small
    // objects still have room to scatter. An object of 50 by 20 on a slide 768 high gets 256:
    // placed at (400, 300) it grows to x 144..706 and y 44..576.
    double m = std::max(r.size.width, r.size.height);
    if (!(m > slide.size.height / 3)) m = slide.size.height / 3;
    const double left = std::max(GFRectGetMinX(r) - m, GFRectGetMinX(slide));
    const double top = std::max(GFRectGetMinY(r) - m, GFRectGetMinY(slide));
    const double right = std::min(GFRectGetMaxX(r) + m, GFRectGetMaxX(slide));
    const double bottom = std::min(GFRectGetMaxY(r) + m, GFRectGetMaxY(slide));
    // An object lying wholly off the slide leaves no overlap and gives the empty rectangle.
    // Otherwise the result is brought to whole points.
    mFrameRect = right > left && bottom > top ? GFRectIntegral(RVDRectWithPoints({left, top}, {right, bottom})) : GFRectZero;
    return mFrameRect;
}

void SWBuildShimmer::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    // Another count than one is reported, yet the build goes on with the last texture; it stops
    // only when there is none to take.
    if (textures.size() != 1)
        SWBuildReportFailure(
            "-[SWBuildShimmer animationWillBeginWithContext:]", kSourcePath, 128,
            obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    RVDTexturedRectangle* texture = textures.back().get();
    const GFRect onCanvas = texture->frameOnCanvas();
    // The projection counts y from the bottom, so the vertical offset is measured from the frame's
    // lower edge and the horizontal one from its left edge.
    const double tx = onCanvas.origin.x - GFRectGetMinX(mFrameRect), ty = GFRectGetMaxY(mFrameRect) - onCanvas.origin.y;
    mBaseTransform = UXTransform3DTranslate(
        RVDTransform3DMakeOrtho(0, mFrameRect.size.width, 0, mFrameRect.size.height, -1, 1), tx, ty, 0);
    SWAnimatedBuild* build = context->animatedBuild();
    // A context without a build record is treated as a build in with direction 0 and duration 0.
    mEffect = SWShimmerEffect::make(mAnimationContext, texture, mFrameRect, mBaseTransform, build ? build->duration() : 0,
                                    build ? build->direction() : 0, build ? build->buildType() : SWAnimatedBuild::BuildIn);
}

// mEffect is null until begin has made it and again after the end.
void SWBuildShimmer::renderFrameWithContext(SWAnimationPluginContext* context) { SWBuildRenderEffectFrame(mEffect.get(), context); }

// Passes the reference itself and not the raw pointer, so that the helper can clear mEffect;
// effect() returns null afterwards.
void SWBuildShimmer::animationDidEndWithContext(SWAnimationPluginContext* context) { SWBuildEndEffect(mEffect, context); }

void SWBuildShimmer::obRegister(OBRegistry& r) {
    using F = SWBuildShimmer;
    // The strings are the names callers use at run time, so they must stay as they are when a C++
    // member is renamed. The factory goes through make() because the constructor is private.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWBuildShimmer")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameBuildAnimatorProtocolName)
        .ivar("mBaseTransform", &F::mBaseTransform)
        .ivar("mDrawableFrame", &F::mDrawableFrame)
        .ivar("mFrameRect", &F::mFrameRect)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("directionType", &F::directionType)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("requiresSingleTexturePerStage", &F::requiresSingleTexturePerStage));
}
