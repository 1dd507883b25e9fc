/*
 * Draws each frame as one textured quad whose shader uniforms are worked out afresh from the
 * parameter group at the current progress, so no animation state is carried from frame to frame.
 * The calls depend on their order: initWithAnimationContext loads the parameters,
 * frameOfEffectWithFrame_context stores the rectangle the projection is built on, and
 * animationWillBeginWithContext makes the shader, the quad and the edge field.
 * renderFrameWithContext then turns the percent into progress, asks uniformsAtProgress for the
 * values and draws. animationDidEndWithContext gives the GL objects back.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFromDarkness.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLEdgeDistanceField.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildFromDarkness);

namespace {
constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildFromDarkness";
// The angle parameters are in degrees and are multiplied by this before RVDDeltaFromAngle: 90
// becomes about 1.5708.
constexpr double kRadiansPerDegree = 3.141592653589793 / 180;
}  // namespace

Ref<SWBuildFromDarkness> SWBuildFromDarkness::make() { return adopt(new SWBuildFromDarkness()); }

// Defined here rather than in the header because the Ref members point to classes the header only
// forward-declares; the includes above make them complete.
SWBuildFromDarkness::~SWBuildFromDarkness() = default;

OBValue SWBuildFromDarkness::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(2.5));
    return attributes;
}

// Only the animation name is replaced, and only on the way to the classic format. The attributes
// and the other string are left as they are, and a null name is accepted.
void SWBuildFromDarkness::downgradeAttributes(OBValue*, std::string* animationName, std::string*, int32_t,
                                              bool isToClassic, uint64_t) {
    if (isToClassic && animationName) *animationName = "orivane:dissolve";
}

// Has to run before animationWillBeginWithContext and uniformsAtProgress, since both read their
// constants from the group fetched here.
void SWBuildFromDarkness::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    mParameterGroup = SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("FromDarkness"));
}

// The rectangle is handed back unchanged, so the effect asks for no margin round the object. It is
// stored because the projection and the texture's offset are both derived from it at begin.
GFRect SWBuildFromDarkness::frameOfEffectWithFrame_context(GFRect frame, SWAnimationPluginContext*) {
    mFrameRect = frame;
    return frame;
}

void SWBuildFromDarkness::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWBuildFromDarkness animationWillBeginWithContext:]";
    const auto& textures = context->textures();
    // A wrong count is reported but does not stop the build: the last texture is used. Only an
    // empty list or a null last entry returns early, which leaves a fresh effect without a shader,
    // and renderFrameWithContext then does no more than clear.
    if (textures.size() != 1)
        SWBuildReportFailure(method, kSourcePath, 95,
                             obStringWithFormat("Effect expects one texture. Passed (%lu) textures.", (unsigned long)textures.size()));
    if (textures.empty() || !textures.back()) return;
    mTexture = textures.back();
    GLFunctions& gl = GLContext::current()->gl();
    // Binding and glTexParameteri act on the active unit, so unit 0 is chosen first. The setup has
    // to come before singleTextureName is read, as a texture that was not set up still has the
    // name 0.
    gl.glActiveTexture(GL_TEXTURE0);
    mTexture->setupSingleTexture();
    gl.glBindTexture(GL_TEXTURE_2D, mTexture->singleTextureName());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite edge.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The constant is a percentage: 2 becomes 0.02.
    const double b = mParameterGroup->valueForConstant("Bevel Size") / 100;
    const GFRect onCanvas = mTexture->frameOnCanvas();
    // The projection spans the frame in points with y counted from the bottom. The x offset is
    // therefore taken from the frame's left edge and the y offset from its lower edge, with the
    // sign turned. With the frame and the texture both at x 300, the x offset is 0.
    mBaseTransform = UXTransform3DTranslate(
        RVDTransform3DMakeOrtho(0, mFrameRect.size.width, 0, mFrameRect.size.height, -1, 1),
        onCanvas.origin.x - GFRectGetMinX(mFrameRect), GFRectGetMaxY(mFrameRect) - onCanvas.origin.y, 0);

    const GFRect slide = mAnimationContext ? mAnimationContext->slideRect() : mFrameRect;
    // Measured on the slide's shorter side, not the object's, so objects of different sizes on one
    // slide get the same bevel: 0.02 of 768 is 15.36 points.
    mBevelSize = b * std::min(slide.size.width, slide.size.height);
    // The field reaches twice the bevel, in the image's pixels.
    const GFImage* image = mTexture->image().get();
    const GFSize points = mTexture->frame().size;
    // An image 400 pixels wide shown at 200 points gives 2, so a bevel of 15.36 points makes the
    // field reach 2 * 15.36 * 2 = 61.44 pixels. Without an image or a width the ratio is 1, which
    // avoids dividing by zero.
    const double pixelsPerPoint = image && points.width > 0 ? double(image->width()) / points.width : 1;
    const int64_t pw = image ? int64_t(image->width()) : 0, ph = image ? int64_t(image->height()) : 0;
    mEdgeField = RVDGLEdgeDistanceField::makeWithTextureName(mTexture->singleTextureName(), pw, ph,
                                                             2 * mBevelSize * pixelsPerPoint);

    // The names listed here are the ones set below and in renderFrameWithContext; a uniform added
    // to the shader has to be added in both places.
    mShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildFromDarkness", SWBundle(),
        {"BevelDirection", "BevelOpacity", "BevelSize", "DistanceTexture", "GradientAffectsHighlightsAmount",
         "GradientTopBottom", "ShineLinePoint1", "ShineLinePoint2", "ShineOpacity", "ShineSize",
         kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformOpacity, kRVDGLShaderUniformTexture,
         kRVDGLShaderUniformTextureSize},
        {}, {});
    SWBuildReportShaderError(mShader.get(), method, kSourcePath);
    // Sampler uniforms take the number of a texture unit, not a texture name. The 0 and 1 must
    // agree with the units renderFrameWithContext binds to.
    mShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mShader->setGLint_forUniform(1, "DistanceTexture");
    // The bevel and the texture size stay the same for the whole build, so they are set once. Both
    // are in points, like the shine line's coordinates, even when the image has more pixels than
    // points.
    mShader->setGLfloat_forUniform(GLfloat(mBevelSize), "BevelSize");
    mShader->setPoint2D_forUniform(GFPointMake(points.width, points.height), kRVDGLShaderUniformTextureSize);
    // The quad starts at the origin in points; mBaseTransform moves it to its place in the frame.
    mDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(points), RVDRectUnit());
    gl.glClearColor(0, 0, 0, 0);
    gl.glEnable(GL_BLEND);
    // A source factor of GL_ONE means the shader's colour must already be multiplied by its alpha.
    // Rendering relies on this state and does not set it again.
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Makes no GL calls and changes no member, so the values can be checked without drawing. p is the
// progress after a build out has been turned round, and textureWidth is in points.
SWBuildFromDarkness::Uniforms SWBuildFromDarkness::uniformsAtProgress(double p, double width, double textureOpacity) const {
    const SWAnimParameterGroup& g = *mParameterGroup;
    Uniforms u{};
    // A curve value of 0 gives the smallest scale and 1 the full size: with a minimum of 0.85, a
    // value of 0.5 gives 0.925.
    u.scale = RVUMix(g.valueForConstant("Scale Min"), 1, g.valueForAnimationCurve_atPercent("Scale Timing", p));
    const double begin = g.valueForConstant("Gradient BeginTime"), end = g.valueForConstant("Gradient EndTime");
    // Progress within the gradient's own time span, held at 0 before it and 1 after it. From 0.2
    // to 0.6, a p of 0.3 gives 0.25. If both times are equal the division is skipped and the
    // gradient jumps at that time.
    const double t = end != begin ? RVUClamp((p - begin) / (end - begin), 0, 1) : (p >= end ? 1 : 0);
    const double size = g.valueForConstant("Gradient Size");
    // Both edges move by size + 1, so the band keeps its width. With a size of 0.5 it runs from
    // -0.5..0 through 0.25..0.75 at half time to 1..1.5, wholly outside 0..1 at either end.
    u.gradientTop = float(RVDMixFloats(-size, 1, t));
    u.gradientBottom = float(RVDMixFloats(0, size + 1, t));
    u.gradientAffectsHighlights = g.valueForConstant("Gradient Affects Highlights Amount");
    // The angle is mixed, not the direction vectors. Halfway from 90 to 270 degrees the light
    // stands at 180, where the two opposite vectors would have cancelled out.
    const double angle = RVDMixFloats(g.valueForConstant("Bevel Angle Begin"), g.valueForConstant("Bevel Angle End"),
                                      g.valueForAnimationCurve_atPercent("Bevel Angle Timing", p));
    const GFPoint bevel = RVDDeltaFromAngle(angle * kRadiansPerDegree);
    u.bevelDirectionX = float(bevel.x);
    u.bevelDirectionY = float(bevel.y);
    u.bevelOpacity = g.valueForConstant("Bevel Opacity") * g.valueForAnimationCurve_atPercent("Bevel Timing", p);
    // The positions are fractions of the texture's width: 0.25 on 200 points puts the shine at 50.
    const double x = RVDMixFloats(g.valueForConstant("Shine XPosition Begin"), g.valueForConstant("Shine XPosition End"),
                                  g.valueForAnimationCurve_atPercent("Shine Move Timing", p)) * width;
    const GFPoint shine = RVDDeltaFromAngle(g.valueForConstant("Shine Angle") * kRadiansPerDegree);
    // Two points fix the line: the first lies on y = 0, the second one step along the shine's
    // angle, so the pair carries both position and tilt.
    u.shinePoint1X = float(x);
    u.shinePoint1Y = 0;
    u.shinePoint2X = float(x + shine.x);
    u.shinePoint2Y = float(shine.y);
    u.shineSize = g.valueForConstant("Shine Size");
    const double shineEnd = g.valueForConstant("Shine Opacity EndTime");
    // The shine's opacity runs on a shorter clock. With an end time of 0.8, a p of 0.4 reads the
    // curve at 0.5, and from 0.8 on it stays at the curve's end. An end time of 0 or less reads
    // the end at once.
    const double shineAt = shineEnd > 0 ? RVUClamp(p / shineEnd, 0, 1) : 1;
    u.shineOpacity = g.valueForConstant("Shine Opacity") * g.valueForAnimationCurve_atPercent("Shine Opacity Timing", shineAt);
    // Multiplied by the texture's own opacity, so a translucent object does not finish opaque.
    u.opacity = g.valueForAnimationCurve_atPercent("Opacity Timing", p) * textureOpacity;
    return u;
}

void SWBuildFromDarkness::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& gl = GLContext::current()->gl();
    // Clearing comes before the test, so a frame with nothing to draw does not keep the previous
    // picture.
    gl.glClear(GL_COLOR_BUFFER_BIT);
    if (!mTexture || !mShader || !mDataBuffer) return;
    SWAnimatedBuild* build = context->animatedBuild();
    // Without a build record the percent is used as it is, as for a build in.
    const double p = progress(context->percent(), build && build->isBuildOut());
    const GFSize size = mTexture->frame().size;
    const Uniforms u = uniformsAtProgress(p, size.width, mTexture->singleTextureOpacity());

    // Scaled about the centre of the quad.
    const UXTransform3D scale = UXTransform3DConcat(
        UXTransform3DConcat(UXTransform3DMakeTranslation(-size.width / 2, -size.height / 2, 0),
                            UXTransform3DMakeScale(u.scale, u.scale, 1)),
        UXTransform3DMakeTranslation(size.width / 2, size.height / 2, 0));
    RVDGLShader& s = *mShader;
    // The scale is applied first, in the quad's own points, and the placement and projection after
    // it. For a quad of 200 by 150 the fixed point is (100, 75).
    s.setMat4WithTransform3D_forUniform(UXTransform3DConcat(scale, mBaseTransform), kRVDGLShaderUniformMVPMatrix);
    s.setPoint2D_forUniform(GFPointMake(u.gradientTop, u.gradientBottom), "GradientTopBottom");
    s.setGLfloat_forUniform(GLfloat(u.gradientAffectsHighlights), "GradientAffectsHighlightsAmount");
    s.setPoint2D_forUniform(GFPointMake(u.bevelDirectionX, u.bevelDirectionY), "BevelDirection");
    s.setGLfloat_forUniform(GLfloat(u.bevelOpacity), "BevelOpacity");
    s.setPoint2D_forUniform(GFPointMake(u.shinePoint1X, u.shinePoint1Y), "ShineLinePoint1");
    s.setPoint2D_forUniform(GFPointMake(u.shinePoint2X, u.shinePoint2Y), "ShineLinePoint2");
    s.setGLfloat_forUniform(GLfloat(u.shineSize), "ShineSize");
    s.setGLfloat_forUniform(GLfloat(u.shineOpacity), "ShineOpacity");
    s.setGLfloat_forUniform(GLfloat(u.opacity), kRVDGLShaderUniformOpacity);

    // Both units are bound again for each frame, so the draw does not depend on what was bound in
    // between. Unit 0 comes last and stays the active one.
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, mEdgeField ? mEdgeField->textureName() : 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, mTexture->singleTextureName());
    s.use();
    mDataBuffer->drawWithShader(&s);
    gl.glUseProgram(0);
}

// Each step tests for null, so a call after a begin that returned early, or a second call, finds
// nothing to release. Without a current context the unbinding is skipped. The object's texture
// came in through the context and is not released here.
void SWBuildFromDarkness::animationDidEndWithContext(SWAnimationPluginContext*) {
    if (mShader) mShader->teardown();
    if (mDataBuffer) mDataBuffer->teardown();
    mShader = nullptr;
    mDataBuffer = nullptr;
    if (GLContext* current = GLContext::current()) {
        GLFunctions& gl = current->gl();
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The field's texture is released explicitly, after it was unbound from unit 1 and before the
    // reference that leads to it is dropped.
    if (mEdgeField && mEdgeField->texture()) mEdgeField->texture()->releaseTexture();
    mEdgeField = nullptr;
}

void SWBuildFromDarkness::obRegister(OBRegistry& r) {
    using F = SWBuildFromDarkness;
    // These names are what a lookup by string sees, so renaming a member does not rename its ivar.
    SWBuildRegisterFrameBuild<F>(r.def<F, SWAnimationEffect>("SWBuildFromDarkness"))
        .ivar("frameRect", &F::mFrameRect)
        .ivar("baseTransform", &F::mBaseTransform);
}
