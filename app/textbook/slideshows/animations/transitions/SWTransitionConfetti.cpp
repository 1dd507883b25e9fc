/*
 * Plays the transition through three hooks: the first builds the shaders, the quad and the pieces,
 * the second draws one frame for the context's percent, and the last releases what the first
 * built. A frame is painted back to front: the incoming slide as a scaled quad, then the outgoing
 * slide's pieces over it. The projection is worked out once at the start and kept, and the
 * matrices of later frames are derived from it. Both slides are read from texture unit 0, so the
 * order of binds and draws matters. The attribute converters are static and use none of this
 * state.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionConfetti.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfetti.h"
#include "app/textbook/slideshows/animations/builds/SWBuildConfettiSystem.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>

OB_REGISTERS(SWTransitionConfetti);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionConfetti";

// Dereferences the current context without a check, so a caller must know that one is current.
GLFunctions& gl() { return GLContext::current()->gl(); }

// The unit is chosen before the bind; otherwise the texture would land on whichever unit was
// active last.
void bindOnUnitZero(RVDTexturedRectangle* texture) {
    gl().glActiveTexture(GL_TEXTURE0);
    gl().glBindTexture(texture->singleTextureTarget(), texture->singleTextureName());
}

}  // namespace

Ref<SWTransitionConfetti> SWTransitionConfetti::make() { return adopt(new SWTransitionConfetti()); }

SWTransitionConfetti::~SWTransitionConfetti() = default;

OBValue SWTransitionConfetti::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWTransitionAttributesDuration), OBValue(1.5f));
    return attributes;
}

void SWTransitionConfetti::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type,
                                             bool isFromClassic, uint64_t version) {
    // Type 3 is the one value supportedTypes answers; attributes of another type, or of a version
    // the build's check turns down, pass through untouched. A classic direction 12 becomes 121 and
    // 11 becomes 122.
    if (type == 3 && SWBuildConfetti::convertsClassicVersion(isFromClassic, version))
        SWBuildConfetti::upgradeDirection(attributes, SWTransitionAttributesDirection);
}

void SWTransitionConfetti::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type,
                                               bool isToClassic, uint64_t version) {
    // The way back: 121 becomes 12 and 122 becomes 11. No key is passed here, unlike in the
    // upgrade.
    if (type == 3 && SWBuildConfetti::convertsClassicVersion(isToClassic, version))
        SWBuildConfetti::downgradeDirection(attributes);
}

double SWTransitionConfetti::quadScale(double p) {
    const double q = 1 - p;
    return 0.75 + 0.25 * (1 - q * q * q * q);
}

// Without a context the size is zero, which fails the positive-size test for the quad and so
// leaves the frame empty.
GFSize SWTransitionConfetti::p_slideSize() const {
    return mAnimationContext ? mAnimationContext->slideRect().size : GFSizeZero;
}

// The texture argument is not used: the pieces are cut from the slide's size alone, and the image
// is bound when a frame is drawn. mShader must already be made, because the system is handed it
// here.
void SWTransitionConfetti::p_setupParticleSystemWithImage_direction_duration(RVDTexturedRectangle*, uint64_t direction,
                                                                            double duration) {
    // Dropped first, so that the early return below leaves no pieces from an earlier run.
    mParticleSystem = nullptr;
    // The whole slide is the object. Its pieces are laid out in slide points, whatever the image's pixel size.
    const GFSize slide = p_slideSize();
    const size_t count = SWBuildConfettiSystem::pieceCountForObject(slide, slide);
    if (count == 0) return;  // a slide without area: nothing is drawn
    mParticleSystem =
        SWBuildConfettiSystem::makeWithNumberOfParticles(count, slide, slide, duration, direction, mShader.get());
    // A system whose setup fails is dropped too, so a non-null mParticleSystem means one that is
    // ready to draw. The frame hook relies on this.
    if (mParticleSystem && !mParticleSystem->setupWithTexture(nullptr, GFSizeZero, false)) mParticleSystem = nullptr;
}

void SWTransitionConfetti::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWTransitionConfetti animationWillBeginWithContext:]";
    const auto& textures = context->textures();
    // The front texture is the outgoing slide and the back one the incoming. On a new object this
    // return leaves mShader null, which makes the frame hook do nothing.
    if (textures.size() < 2 || !textures.front() || !textures.back()) {
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, __LINE__,
                                                      "Effect expects an outgoing and an incoming slide.");
        return;
    }
    textures.back()->setupSingleTexture();
    textures.front()->setupSingleTexture();

    mShader = RVDGLShader::makeWithShaderFileName(
        "SWBuildConfetti", SWBundle(),
        {kRVDGLShaderUniformTexture, kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformPercent,
         kRVDGLShaderUniformOpacity, kRVDGLShaderUniformSpeedMax, kRVDGLShaderUniformRotationMax},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord, kRVDGLShaderAttributeNormal,
         kRVDGLShaderAttributeCenter, kRVDGLShaderAttributeSpeed, kRVDGLShaderAttributeRotation},
        {});
    if (!mShader->isValid() && mShader->error())
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, __LINE__, mShader->error()->localizedDescription());
    // Sampler value 0 matches the unit that bindOnUnitZero selects.
    mShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // Without a context nothing shows: an all-zero projection.
    mProjection = mAnimationContext ? mAnimationContext->slideProjectionMatrix()
                                    : UXTransform3D{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    mShader->setMat4WithTransform3D_forUniform(mProjection, kRVDGLShaderUniformMVPMatrix);

    mQuadShader = RVDGLShader::makeDefaultTextureShader();
    mQuadShader->setMat4WithTransform3D_forUniform(mProjection, kRVDGLShaderUniformMVPMatrix);
    mQuadShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    const GFSize slide = p_slideSize();
    // Made only when there is none yet and the slide has a usable area. A NaN side fails the
    // comparisons, and a product that overflows to infinity fails the last test.
    if (!mQuadDataBuffer && slide.width > 0 && slide.height > 0 && std::isfinite(slide.width * slide.height))
        mQuadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(GFRectMake(0, 0, slide.width, slide.height), RVDRectUnit());

    p_setupParticleSystemWithImage_direction_duration(textures.front().get(), context->direction(), context->duration());

    GLFunctions& g = gl();
    // At percent 0 the quad leaves an eighth of the slide free on each side; clear alpha 0 keeps
    // that border transparent where no piece covers it.
    g.glClearColor(0, 0, 0, 0);
    g.glEnable(GL_BLEND);
    // Blending for colours already multiplied by their alpha: the source is added as it is, and
    // what lies beneath is weighted by 1 − alpha.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SWTransitionConfetti::renderFrameWithContext(SWAnimationPluginContext* context) {
    // Tested before gl(), which needs a current context.
    if (!mShader) return;
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    const auto& textures = context->textures();
    // The clear has already run, so these cases give an empty frame and not the previous one.
    if (textures.size() < 2 || !textures.front() || !textures.back() || !mQuadDataBuffer) return;
    const double p = context->percent(), q = 1 - p;
    const GFSize slide = p_slideSize();
    const double W = slide.width, H = slide.height, f = quadScale(p);

    // Scales about the slide's centre and not its corner. With W = 320 and f = 0.75, the left edge
    // lands at 160 − 0.75 × 160 = 40 and the right edge at 280.
    UXTransform3D quad = UXTransform3DTranslate(mProjection, W / 2, H / 2, 0);
    quad = UXTransform3DTranslate(UXTransform3DScale(quad, f, f, 1), -W / 2, -H / 2, 0);
    mQuadShader->setMat4WithTransform3D_forUniform(quad, kRVDGLShaderUniformMVPMatrix);
    RVDTexturedRectangle* incoming = textures.back().get();
    bindOnUnitZero(incoming);
    g.glTexParameteri(incoming->singleTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(incoming->singleTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    mQuadDataBuffer->drawWithShader(mQuadShader.get());
    g.glUseProgram(0);
    g.glBindTexture(incoming->singleTextureTarget(), 0);

    // The particle system was set up with a null texture, so the outgoing slide has to be bound
    // here, after the incoming quad is done with the same unit.
    bindOnUnitZero(textures.front().get());
    if (!mParticleSystem) return;
    // The matrix is derived afresh from mProjection, so the fall does not add up from frame to
    // frame. With H = 240 and p = 0.5 the pieces are 60 points down. Other directions keep the
    // matrix set at the start.
    if (context->direction() == SWBuildConfetti::directionFall)
        mShader->setMat4WithTransform3D_forUniform(UXTransform3DTranslate(mProjection, 0, -fallDistance(p, H), 0),
                                                   kRVDGLShaderUniformMVPMatrix);
    // The motion is eased while the opacity falls evenly: at p = 0.5 the progress is 0.671875 and
    // the opacity 0.5.
    mParticleSystem->drawGLSLWithPercent_opacity(SWBuildConfetti::pieceProgress(p), q);
}

// Each pointer is tested, so this can run after a partial setup or twice in a row. Setting
// mQuadDataBuffer to null matters for the next run, which builds a quad only when there is none.
void SWTransitionConfetti::p_teardown() {
    if (mShader) mShader->teardown();
    if (mQuadShader) mQuadShader->teardown();
    if (mQuadDataBuffer) mQuadDataBuffer->teardown();
    if (mParticleSystem && mParticleSystem->dataBuffer()) mParticleSystem->dataBuffer()->teardown();
    mShader = nullptr;
    mParticleSystem = nullptr;
    mQuadShader = nullptr;
    mQuadDataBuffer = nullptr;
}

void SWTransitionConfetti::animationDidEndWithContext(SWAnimationPluginContext*) {
    // This check must come before gl(), which would dereference a null context.
    if (!GLContext::current()) return;
    gl().glDisable(GL_BLEND);
    p_teardown();
}

void SWTransitionConfetti::obRegister(OBRegistry& r) {
    using F = SWTransitionConfetti;
    // The selector strings are what callers look up at run time, so they must keep their exact
    // spelling and argument order, whatever the C++ functions are called.
    SWRegisterFrameHooks(r.def<F, SWAnimationEffect>("SWTransitionConfetti")
        .factory([] { return Ref<OBObject>(F::make()); })
        .adopts(SWFrameAnimatorProtocolName)
        .adopts(SWAnimationPluginArchivingProtocolName)
        .classMethod("animationName", &F::animationName)
        .classMethod("animationCategory", &F::animationCategory)
        .classMethod("supportedTypes", &F::supportedTypes)
        .classMethod("directionType", &F::directionType)
        .classMethod("defaultAttributes", &F::defaultAttributes)
        .classMethod("customAttributes", &F::customAttributes)
        .classMethod("thumbnailImageNameForType:", &F::thumbnailImageNameForType)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &F::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &F::downgradeAttributes));
}
