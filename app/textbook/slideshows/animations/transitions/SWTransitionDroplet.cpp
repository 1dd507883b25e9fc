/*
 * Draws the outgoing slide through a ripple shader on top of the incoming slide, which is a plain
 * quad whose opacity is the percent. The start hook builds two shaders and two quads and sets the
 * uniforms that stay the same for the whole run, so a frame sets just the percent and the opacity.
 * Teardown runs at the start, at the end and in the destructor, and leaves the members null; a
 * null droplet buffer is how the frame hook knows that nothing is set up. The start and frame
 * hooks need a current GL context.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionDroplet.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

OB_REGISTERS(SWTransitionDroplet);

namespace {

// Does not check for a context; the end hook does so itself before calling this.
GLFunctions& gl() { return GLContext::current()->gl(); }

// The filters go to whatever texture is bound to GL_TEXTURE_2D on unit 0 at the time of the call,
// so the order of this call and a bind matters.
void linearFilters(GLFunctions& g) {
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The ripple's constants: their names in the droplet shader and their values.
struct Constant {
    const char* name;
    float value;
};
// Each name must also stand in the uniform list of p_setupShaders, because the start hook sets
// these values by name.
constexpr Constant kConstants[] = {{"Amplitude", 0.9f},     {"BigInitialAmplitude", 10}, {"DarkenAmount", 20},
                                   {"LightenAmount", 10},   {"Ripples", 10},             {"RippleSpeed", 6}};

}  // namespace

Ref<SWTransitionDroplet> SWTransitionDroplet::make() { return adopt(new SWTransitionDroplet()); }

// Covers an object dropped before its end hook ran. After a normal end the members are null and
// this does nothing.
SWTransitionDroplet::~SWTransitionDroplet() { p_teardown(); }

OBValue SWTransitionDroplet::defaultAttributes() {
    return OBValue::dictionary({{std::string(SWTransitionAttributesDuration), OBValue(1.0)}});
}

void SWTransitionDroplet::p_setupShaders() {
    mDropletShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionDroplet", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformPercent, "Resolution", "Amplitude",
         "BigInitialAmplitude", "DarkenAmount", "LightenAmount", "Ripples", "RippleSpeed"},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord}, {});
    mDropletShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // The incoming slide fades in, so its shader needs an opacity uniform, which the frame hook
    // sets.
    mQuadShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
}

void SWTransitionDroplet::p_setupDataBuffersWithFrameRect(GFRect rect) {
    // The start hook tears down first, so a buffer found here means a call out of turn. It is
    // reported, and the old buffers are then released and replaced.
    if (mDropletDataBuffer)
        RVUAssertionHandler::currentHandler()->report(
            "-[SWTransitionDroplet p_setupDataBuffersWithFrameRect:]",
            "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionDroplet", 150,
            "We already initialized our data buffers!");
    for (Ref<RVDGLDataBuffer>* buffer : {&mQuadDataBuffer, &mDropletDataBuffer})
        if (*buffer) (*buffer)->teardown();
    mQuadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(rect, RVDRectUnit());
    mDropletDataBuffer = RVDGLDataBuffer::makeWithVertexRect(rect, RVDRectUnit());
}

void SWTransitionDroplet::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    // Clears what an earlier run left, so that restarting does not trigger the report about
    // existing buffers and the return below leaves nothing old to draw.
    p_teardown();
    const auto& textures = context->textures();
    if (textures.empty() || !textures.front()) return;
    // The back texture may be null while the front one is not; the transition then runs without an
    // incoming slide.
    if (textures.back()) textures.back()->setupSingleTexture();
    textures.front()->setupSingleTexture();
    p_setupShaders();
    // Only the size of the texture's frame is used, not its position. The same size goes to the
    // shader as Resolution, so the quads and the ripple agree.
    const GFRect rect = RVDRectWithSize(textures.front()->frame().size);
    p_setupDataBuffersWithFrameRect(rect);
    mDropletShader->setPoint2D_forUniform(GFPointMake(rect.size.width, rect.size.height), "Resolution");
    // These do not change during a run, so once is enough; new shaders are made on each start and
    // need them again.
    for (const Constant& c : kConstants) mDropletShader->setGLfloat_forUniform(c.value, c.name);
    const UXTransform3D p = mAnimationContext ? mAnimationContext->slideProjectionMatrix() : UXTransform3D{};
    mQuadShader->setMat4WithTransform3D_forUniform(p, kRVDGLShaderUniformMVPMatrix);
    mQuadShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    mDropletShader->setMat4WithTransform3D_forUniform(p, kRVDGLShaderUniformMVPMatrix);
    mDropletShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    GLFunctions& g = gl();
    g.glEnable(GL_BLEND);
    // A source pixel with alpha 0.25 counts for a quarter and what is already drawn for three
    // quarters.
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glClearColor(0, 0, 0, 0);
}

void SWTransitionDroplet::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    const auto& textures = context->textures();
    // The clear has already run, so a missing slide or setup gives an empty frame.
    if (textures.empty() || !textures.front() || !mDropletDataBuffer) return;
    const double p = context->percent();
    RVDTexturedRectangle* outgoing = textures.front().get();
    // A lone texture is the outgoing slide; without this test it would also be drawn as the
    // incoming one.
    RVDTexturedRectangle* last = textures.size() >= 2 ? textures.back().get() : nullptr;
    linearFilters(g);
    if (last) {
        g.glBindTexture(last->singleTextureTarget(), last->singleTextureName());
        // Called again after the bind, because filter settings belong to the texture object and
        // not to the unit.
        linearFilters(g);
        // The incoming slide's opacity follows the percent directly: 0.3 of the way through, it is
        // 0.3.
        mQuadShader->setGFFloat_forUniform(p, kRVDGLShaderUniformOpacity);
        mQuadDataBuffer->drawWithShader(mQuadShader.get());
        g.glUseProgram(0);
    }
    // Drawn second, so that the rippling slide lies over the incoming one.
    g.glBindTexture(outgoing->singleTextureTarget(), outgoing->singleTextureName());
    mDropletShader->setGFFloat_forUniform(p, kRVDGLShaderUniformPercent);
    mDropletDataBuffer->drawWithShader(mDropletShader.get());
    g.glUseProgram(0);
}

void SWTransitionDroplet::animationDidEndWithContext(SWAnimationPluginContext*) {
    // Only the unbinding depends on a current context; p_teardown runs either way, so the members
    // end up null.
    if (GLContext::current()) gl().glBindTexture(GL_TEXTURE_2D, 0);
    p_teardown();
}

void SWTransitionDroplet::p_teardown() {
    // Loops over the members' addresses, so that each can be both torn down and set to null. Null
    // ones are skipped, which makes repeated calls harmless.
    for (Ref<RVDGLShader>* shader : {&mQuadShader, &mDropletShader}) {
        if (*shader) (*shader)->teardown();
        *shader = nullptr;
    }
    for (Ref<RVDGLDataBuffer>* buffer : {&mQuadDataBuffer, &mDropletDataBuffer}) {
        if (*buffer) (*buffer)->teardown();
        *buffer = nullptr;
    }
}

void SWTransitionDroplet::obRegister(OBRegistry& r) {
    using T = SWTransitionDroplet;
    // Kept in a variable because the frame hooks are added to the same builder after the class's
    // own entries. The ivar entries make the four GL members reachable by name through the
    // runtime, so renaming a member must not change its string.
    auto builder = r.def<T, SWAnimationEffect>("SWTransitionDroplet");
    builder.factory([] { return Ref<OBObject>(T::make()); })
        .adopts(SWFrameAnimatorProtocolName)
        .ivar("mQuadShader", &T::mQuadShader)
        .ivar("mQuadDataBuffer", &T::mQuadDataBuffer)
        .ivar("mDropletShader", &T::mDropletShader)
        .ivar("mDropletDataBuffer", &T::mDropletDataBuffer)
        .classMethod("animationName", &T::animationName)
        .classMethod("animationCategory", &T::animationCategory)
        .classMethod("supportedTypes", &T::supportedTypes)
        .classMethod("directionType", &T::directionType)
        .classMethod("defaultAttributes", &T::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &T::thumbnailImageNameForType);
    SWRegisterFrameHooks(builder);
}
