/*
 * Plays a slide change by drawing one textured rectangle three times per frame with additive
 * blending, each copy tinted by its mask and placed by its own matrix. The begin call prepares the
 * shader, masks, rectangle and blending that the frames rely on, and the end call or the
 * destructor releases the shader and rectangle. A frame depends on the percent and the stored
 * direction, not on the frame before it. Parting and depth are zero at 0 and 1, so the copies
 * coincide there and add up to the plain slide.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionColorPlanes.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/transitions/SWClassicAttributes.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(SWTransitionColorPlanes);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionColorPlanes";

// Dereferences the current context, so the caller must have one; the end call checks for it first.
GLFunctions& gl() { return GLContext::current()->gl(); }

// Anything but 11 and 12 counts as the horizontal line; the begin call keeps mDirection within 11
// to 14, which leaves 13 and 14.
bool turnsAboutTheVerticalLine(uint64_t direction) { return direction == 11 || direction == 12; }

}  // namespace

Ref<SWTransitionColorPlanes> SWTransitionColorPlanes::make() { return adopt(new SWTransitionColorPlanes()); }

SWTransitionColorPlanes::~SWTransitionColorPlanes() { p_teardown(); }

OBValue SWTransitionColorPlanes::defaultAttributes() {
    return OBValue::dictionary({{std::string(SWTransitionAttributesDuration), OBValue(1.5)}});
}

void SWTransitionColorPlanes::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type,
                                                bool isFromClassic, uint64_t version) {
    if (!attributes || type != 3 || !isFromClassic || version > SWClassicAttributes::lastClassicVersion) return;
    OBValue copy = *attributes;
    *attributes = copy;
}

// Hues 0, 1/3 and 2/3 are red, green and blue, each with alpha 1/3. Three coinciding copies
// therefore add up to (1, 1, 1, 1), the unchanged picture; drawing fewer copies than the divisor
// would leave a tint.
RVDGLPoint4D SWTransitionColorPlanes::p_colorMaskAtIndex(uint64_t index) {
    Ref<RVUColor> c = RVUColor::colorWithHue_saturation_brightness_alpha(double(index) / double(colorCount), 1, 1,
                                                                         1.0 / double(colorCount));
    return {float(c->redComponent()), float(c->greenComponent()), float(c->blueComponent()), float(c->alphaComponent())};
}

// Doubling p makes the map rise and fall once: for e = 160 it gives 0, 20, 40, 20 and 0 at p = 0,
// 0.25, 0.5, 0.75 and 1, so neighbouring copies part by at most a quarter of the extent.
double SWTransitionColorPlanes::p_separationForPercent_extent(double p, double e) { return RVUSineMap(2 * p) * e * 0.25; }

// One sine period whose swing grows with r: −0.25e at r = 0.25, +0.75e at r = 0.75, and 0 at both
// ends, so the slide starts and lands in its own plane.
double SWTransitionColorPlanes::p_depthForPercent_extent(double p, double e) {
    const double r = RVUReverseSquare(p);
    return e * r * std::sin(-2 * std::numbers::pi * r);
}

UXTransform3D SWTransitionColorPlanes::p_mvpMatrixWithTexture_direction_percent_colorIndex(
    const RVDTexturedRectangle* texture, uint64_t direction, double p, uint64_t i) const {
    const GFSize size = texture ? texture->size() : GFSizeZero;
    const GFPoint offset = texture ? texture->frame().origin : GFPointZero;
    const double W = size.width, H = size.height;
    const bool horizontal = turnsAboutTheVerticalLine(direction);
    const double s = direction == 12 || direction == 14 ? -1 : 1;
    const double e = horizontal ? W : H;
    const double d = p_separationForPercent_extent(p, e);
    const double z = p_depthForPercent_extent(p, e);
    // Degrees times π/180: at p = 0.5 the map gives 0.5, hence 90°, the moment when the drawing
    // changes from one picture to the other.
    const double a = RVUSineMap(p) * 180 * 0.017453292519943295;
    UXTransform3D m = mAnimationContext ? mAnimationContext->slideProjectionMatrix() : UXTransform3D{};
    // Each call puts its step before those already in m, so a vertex meets them from the bottom
    // up: centred on the origin, shifted in depth, turned, then moved back and placed. Shifting
    // before the turn makes the copies part along the turned slide's normal, not along the line of
    // sight.
    m = UXTransform3DTranslate(m, offset.x, offset.y, 0);
    m = UXTransform3DTranslate(m, 0, 0, z);
    m = UXTransform3DTranslate(m, W / 2, H / 2, 0);
    m = horizontal ? UXTransform3DRotate(m, a, 0, s, 0) : UXTransform3DRotate(m, a, s, 0, 0);
    // The cast comes before the subtraction because i is unsigned and 0 − 1 would wrap; copies 0,
    // 1 and 2 go to −d, 0 and +d.
    m = UXTransform3DTranslate(m, 0, 0, (double(i) - 1) * d);
    return UXTransform3DTranslate(m, -W / 2, -H / 2, 0);
}

void SWTransitionColorPlanes::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    // Lets the effect begin again without an end in between, releasing the old shader and buffer
    // first.
    p_teardown();
    mDirection = context->direction();
    if (mDirection < 11 || mDirection > 14) {
        // Any other code would turn about one line and mirror the other: the table's first plays instead.
        RVUAssertionHandler::currentHandler()->report("-[SWTransitionColorPlanes animationWillBeginWithContext:]",
                                                      kSourcePath, __LINE__,
                                                      "Unknown direction " + std::to_string(mDirection) + ", playing 11.");
        mDirection = 11;
    }
    const auto& textures = context->textures();
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (textures.size() >= 2 && textures[1]) textures[1]->setupSingleTexture();
    if (!textures.empty() && textures[0]) textures[0]->setupSingleTexture();
    _colorShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionColorPlanes", SWBundle(),
        {"ColorMask", "FlipTexCoords", kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord}, {});
    _colorShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _colorShader->setPoint2D_forUniform(GFPointMake(0, 0), "FlipTexCoords");
    for (uint64_t i = 0; i < _colorCount; ++i) mColorMasks[i] = p_colorMaskAtIndex(i);
    // The rectangle takes the incoming slide's size and carries the outgoing picture too. With
    // fewer than two textures it stays null and the frames come out black.
    if (textures.size() >= 2 && textures[1])
        _colorDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(textures[1]->size()), RVDRectUnit());
    g.glClearColor(0, 0, 0, 1);
    g.glEnable(GL_BLEND);
    // Plain addition, without alpha weighting, is what lets the masked copies rebuild the slide
    // over the black clear colour.
    g.glBlendFunc(GL_ONE, GL_ONE);
}

void SWTransitionColorPlanes::renderFrameWithContext(SWAnimationPluginContext* context) {
    gl().glClear(GL_COLOR_BUFFER_BIT);
    p_drawWithContext_isVelocity(context, false);
}

void SWTransitionColorPlanes::p_drawWithContext_isVelocity(SWAnimationPluginContext* context, bool) {
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    g.glBlendFunc(GL_ONE, GL_ONE);
    // Reset before the early return, so a frame that draws nothing counts 0 instead of keeping the
    // last frame's number.
    mDrawnCopies = 0;
    const auto& textures = context->textures();
    if (textures.size() < 2 || !textures[0] || !textures[1] || !_colorDataBuffer || !_colorShader) return;
    const double p = context->percent();
    g.glActiveTexture(GL_TEXTURE0);
    if (p < 0.5) {
        g.glBindTexture(GL_TEXTURE_2D, textures[0]->singleTextureName());
        _colorShader->setPoint2D_forUniform(GFPointMake(0, 0), "FlipTexCoords");
    } else {
        // Seen from behind: the picture is mirrored back along the line it turned about.
        g.glBindTexture(GL_TEXTURE_2D, textures[1]->singleTextureName());
        const bool aboutHorizontal = mDirection == 13 || mDirection == 14;
        _colorShader->setPoint2D_forUniform(aboutHorizontal ? GFPointMake(0, 1) : GFPointMake(1, 0), "FlipTexCoords");
    }
    _colorShader->use();
    for (uint64_t i = 0; i < _colorCount; ++i) {
        const RVDGLPoint4D& mask = mColorMasks[i];
        _colorShader->setPoint4D_forUniform(mask.x, mask.y, mask.z, mask.w, "ColorMask");
        _colorShader->setMat4WithTransform3D_forUniform(
            p_mvpMatrixWithTexture_direction_percent_colorIndex(textures[1].get(), mDirection, p, i),
            kRVDGLShaderUniformMVPMatrix);
        _colorDataBuffer->drawWithShader(_colorShader.get());
        ++mDrawnCopies;
    }
    g.glUseProgram(0);
}

void SWTransitionColorPlanes::animationDidEndWithContext(SWAnimationPluginContext*) {
    // Without a current context the unbinding is skipped, but the teardown below still runs.
    if (GLContext::current()) gl().glBindTexture(GL_TEXTURE_2D, 0);
    p_teardown();
}

// Shared by the begin, the end and the destructor; the null checks and resets let a repeated call
// do nothing.
void SWTransitionColorPlanes::p_teardown() {
    if (_colorShader) _colorShader->teardown();
    if (_colorDataBuffer) _colorDataBuffer->teardown();
    _colorShader = nullptr;
    _colorDataBuffer = nullptr;
}

void SWTransitionColorPlanes::obRegister(OBRegistry& r) {
    using T = SWTransitionColorPlanes;
    // The strings are the names callers send by, so changing one cuts off those callers even
    // though the C++ still builds.
    auto builder = r.def<T, SWAnimationEffect>("SWTransitionColorPlanes");
    builder.factory([] { return Ref<OBObject>(T::make()); })
        .adopts(SWFrameAnimatorProtocolName)
        .adopts(SWAnimationPluginArchivingProtocolName)
        .ivar("_colorShader", &T::_colorShader)
        .ivar("_colorDataBuffer", &T::_colorDataBuffer)
        .ivar("_colorCount", &T::_colorCount)
        .classMethod("animationName", &T::animationName)
        .classMethod("animationCategory", &T::animationCategory)
        .classMethod("supportedTypes", &T::supportedTypes)
        .classMethod("directionType", &T::directionType)
        .classMethod("defaultAttributes", &T::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &T::thumbnailImageNameForType)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &T::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &T::downgradeAttributes);
    SWRegisterFrameHooks(builder);
}
