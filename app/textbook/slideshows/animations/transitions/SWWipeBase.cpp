/*
 * Draws one texture wiped in or out, and for a transition the outgoing slide beneath it. The begin
 * prepares the textures, matrix, buffers and blend state, each frame draws with them at the
 * context's percent, and the end or the destructor releases them. _frameRect has to be set before
 * the begin, which places the texture relative to it. When the begin finds nothing to draw it
 * leaves mWipeDataBuffer null, and the frames then only clear.
 */
#include "app/textbook/slideshows/animations/transitions/SWWipeBase.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationDirection.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/transitions/SWClassicAttributes.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>

OB_REGISTERS(SWWipeBase);

namespace {

GLFunctions& gl() { return GLContext::current()->gl(); }

// Classic codes 20 … 27 index the table, so 22 becomes 13; a code outside that range becomes 11.
uint64_t upgradedDirection(uint64_t classic) {
    static constexpr uint64_t directions[] = {11, 12, 13, 14, 21, 22, 23, 24};
    return classic >= 20 && classic <= 27 ? directions[classic - 20] : 11;
}

// The reverse lookup, 13 giving 22. Both tables must keep the same order or a direction would
// change on its way there and back. An unknown direction gives 20, which upgrades to 11.
uint64_t classicDirection(uint64_t direction) {
    static constexpr uint64_t directions[] = {11, 12, 13, 14, 21, 22, 23, 24};
    for (uint64_t i = 0; i < 8; ++i)
        if (directions[i] == direction) return 20 + i;
    return 20;
}

}  // namespace

SWWipeBase::~SWWipeBase() { p_teardown(); }

// Subclasses are expected to answer for themselves; reaching this version reports an assertion
// before it returns false.
bool SWWipeBase::isTransition() {
    RVUAssertionHandler::currentHandler()->report("+[SWWipeBase isTransition]",
                                                  "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionWipe",
                                                  46, "");
    return false;
}

void SWWipeBase::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type, bool isFromClassic,
                                   uint64_t version) {
    // Type 2 has its direction reversed after the table lookup, so the callback needs the type as
    // well as the code.
    SWClassicAttributes::upgrade(attributes, type, isFromClassic, version, [type](uint64_t classic) {
        const uint64_t direction = upgradedDirection(classic);
        return type == 2 ? SWOppositeDirection(direction) : direction;
    });
}

void SWWipeBase::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type, bool isToClassic,
                                     uint64_t version) {
    SWClassicAttributes::downgrade(attributes, type, isToClassic, version, classicDirection);
}

// Gives the texture's place from the lower left corner of _frameRect, with y turned to run
// upwards. In a frame of height 300 at y = 0, a build whose lower edge is at 250 gets y = 50, and
// a slide filling the frame gets 0.
GFPoint SWWipeBase::p_offsetOfTexture(const RVDTexturedRectangle* texture) const {
    const GFRect onCanvas = texture->frameOnCanvas();
    const double x = onCanvas.origin.x - GFRectGetMinX(_frameRect);
    // A build's texture carries the object's lower edge as its y; a slide's is the slide's own rectangle.
    const double y = p_isTransition() ? GFRectGetMaxY(_frameRect) - GFRectGetMaxY(onCanvas)
                                      : GFRectGetMaxY(_frameRect) - onCanvas.origin.y;
    return GFPointMake(x, y);
}

void SWWipeBase::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    // A begin may follow another without an end between them, so the earlier buffers go first;
    // this also leaves them null if one of the returns below is taken.
    p_teardown();
    const auto& textures = context->textures();
    if (textures.empty() || !textures.front()) return;
    RVDTexturedRectangle* first = textures.front().get();
    // A build out is the opposite wipe played backwards. Its visible part then shrinks with the
    // edge moving in the direction that was asked for.
    const uint64_t direction = _isBuildOut ? SWOppositeDirection(context->direction()) : context->direction();
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    first->setupSingleTexture();
    if (textures.size() >= 2 && textures[1]) textures[1]->setupSingleTexture();

    const bool transition = p_isTransition();
    UXTransform3D projection{};
    if (transition) {
        if (mAnimationContext) projection = mAnimationContext->slideProjectionMatrix();
    } else {
        // One unit is one point here, with the origin at the frame's lower left, which is the
        // space p_offsetOfTexture works in.
        projection = RVDTransform3DMakeOrtho(0, _frameRect.size.width, 0, _frameRect.size.height, -1, 1);
    }
    const GFPoint offset = p_offsetOfTexture(first);
    const UXTransform3D mvp = UXTransform3DTranslate(projection, offset.x, offset.y, 0);

    // Written as a negated test because a NaN fails every comparison and so also ends in the
    // return.
    const GFSize size = first->frame().size;
    // A picture of no size, or of none that is a number, draws nothing.
    if (!(size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height))) return;
    // The first texture sets the size of both quads, so the incoming slide is drawn at the
    // outgoing slide's size.
    const GFRect vertexRect = RVDRectWithSize(size);
    mWipeDataBuffer = SWWipeDataBuffer::makeWithVertexRect_textureRect(vertexRect, RVDRectUnit());
    mWipeDataBuffer->setDirection(direction);
    mWipeDataBuffer->setBlurFraction(blurFraction);
    mWipeDataBuffer->setMVPMatrix(mvp);
    if (transition) {
        // The outgoing slide shares the wipe's rectangle and matrix, so the two lie exactly over
        // each other.
        mPreviousDataBuffer = RVDGLDataBuffer::makeWithVertexRect(vertexRect, RVDRectUnit());
        mPreviousShader = RVDGLShader::makeDefaultTextureShader();
        // Texture unit 0 is the one each frame makes active before binding.
        mPreviousShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
        mPreviousShader->setMat4WithTransform3D_forUniform(mvp, kRVDGLShaderUniformMVPMatrix);
    }
    g.glEnable(GL_BLEND);
    // This blend takes colours as already multiplied by their alpha; the source is added without
    // being scaled again.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glClearColor(0, 0, 0, 0);
}

void SWWipeBase::renderFrameWithContext(SWAnimationPluginContext* context) {
    const auto& textures = context->textures();
    GLFunctions& g = gl();
    // Clears before the checks, so a frame with nothing to draw comes out empty and does not keep
    // the previous picture.
    g.glClear(GL_COLOR_BUFFER_BIT);
    if (textures.empty() || !textures.back() || !mWipeDataBuffer) return;
    const double p = context->percent();
    g.glActiveTexture(GL_TEXTURE0);
    // In a transition the front texture is the outgoing slide and the back one the incoming. A
    // build has no mPreviousDataBuffer and skips this; with a single texture, front and back are
    // the same one.
    if (textures.size() >= 2 && textures.front() && mPreviousDataBuffer) {
        g.glBindTexture(GL_TEXTURE_2D, textures.front()->singleTextureName());
        mPreviousDataBuffer->drawWithShader(mPreviousShader.get());
        g.glUseProgram(0);
    }
    RVDTexturedRectangle* wiped = textures.back().get();
    g.glBindTexture(GL_TEXTURE_2D, wiped->singleTextureName());
    // A build out at percent 0.25 is drawn as a wipe at 0.75, and so starts whole and ends gone.
    mWipeDataBuffer->drawWipeWithPercent_opacity(_isBuildOut ? 1 - p : p, wiped->singleTextureOpacity());
    g.glUseProgram(0);
}

void SWWipeBase::animationDidEndWithContext(SWAnimationPluginContext*) {
    // The end can come when no GL context is current, and gl() would then have nothing to call
    // through.
    if (GLContext::current()) gl().glBindTexture(GL_TEXTURE_2D, 0);
    p_teardown();
}

// The members are set to null afterwards, so running this again, as when the destructor follows
// the end, does nothing.
void SWWipeBase::p_teardown() {
    if (mPreviousShader) mPreviousShader->teardown();
    if (mPreviousDataBuffer) mPreviousDataBuffer->teardown();
    if (mWipeDataBuffer) mWipeDataBuffer->teardown();
    mPreviousShader = nullptr;
    mPreviousDataBuffer = nullptr;
    mWipeDataBuffer = nullptr;
}

void SWWipeBase::obRegister(OBRegistry& r) {
    using B = SWWipeBase;
    r.def<B, SWAnimationEffect>("SWWipeBase")
        .adopts(SWAnimationPluginArchivingProtocolName)
        .ivar("mWipeDataBuffer", &B::mWipeDataBuffer)
        .ivar("mPreviousDataBuffer", &B::mPreviousDataBuffer)
        .ivar("mPreviousShader", &B::mPreviousShader)
        .ivar("_frameRect", &B::_frameRect)
        .ivar("_isBuildOut", &B::_isBuildOut)
        .classMethod("animationName", &B::animationName)
        .classMethod("animationCategory", &B::animationCategory)
        .classMethod("supportedTypes", &B::supportedTypes)
        .classMethod("directionType", &B::directionType)
        .classMethod("isTransition", &B::isTransition)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &B::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &B::downgradeAttributes);
}
