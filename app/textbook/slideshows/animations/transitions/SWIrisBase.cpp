/*
 * Draws the iris: a circular edge with a soft band that grows or shrinks over a picture, for
 * builds and transitions alike. _frameRect and _isBuildOut must be set before
 * animationWillBeginWithContext, which makes the shaders and vertex buffers once. Each
 * renderFrameWithContext turns the percent into two radii and passes them as uniforms, so the
 * geometry stays fixed while the circle moves. animationDidEndWithContext releases the GL objects,
 * after which a render only clears. Beginning and rendering need a current GL context.
 */
#include "app/textbook/slideshows/animations/transitions/SWIrisBase.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/transitions/SWClassicAttributes.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>

OB_REGISTERS(SWIrisBase);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionIris";
constexpr const char* kRadiusType = "RadiusType";

GLFunctions& gl() { return GLContext::current()->gl(); }

void fail(const char* function, int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(function, kSourcePath, line, message);
}

// Zero, negative and NaN sizes fail the comparisons with 0, and infinite ones fail isfinite. The
// ring's texture coordinates divide by both sides, so neither may be 0.
bool isDrawableSize(GFSize size) {
    return size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height);
}

// A vertex is five floats: position, texture coordinate and the RadiusType flag. The answer may be
// null, which addVertex and renderFrameWithContext both allow for.
Ref<RVDGLDataBuffer> ringBuffer(size_t vertexCount, GLenum drawMode) {
    std::vector<Ref<RVDGLDataBufferAttribute>> attributes = {
        RVDGLDataBufferAttribute::make(kRVDGLShaderAttributePosition, GL_STATIC_DRAW, GL_FLOAT, false, 2),
        RVDGLDataBufferAttribute::make(kRVDGLShaderAttributeTexCoord, GL_STATIC_DRAW, GL_FLOAT, false, 2),
        RVDGLDataBufferAttribute::make(kRadiusType, GL_STATIC_DRAW, GL_FLOAT, false, 1)};
    Ref<RVDGLDataBuffer> buffer = RVDGLDataBuffer::make(std::move(attributes), vertexCount, 0, true);
    if (buffer) buffer->setDrawMode(drawMode);
    return buffer;
}

// Writes one vertex at the buffer's running counter, which then advances.
void addVertex(RVDGLDataBuffer* buffer, size_t* counter, GFPoint position, GFPoint texCoord, float radiusType) {
    if (buffer) {
        buffer->setGLPoint2D_forAttribute_atIndex(position, buffer->vertexAttributeNamed(kRVDGLShaderAttributePosition), *counter);
        buffer->setGLPoint2D_forAttribute_atIndex(texCoord, buffer->vertexAttributeNamed(kRVDGLShaderAttributeTexCoord), *counter);
        buffer->setGLfloat_forAttribute_atIndex(radiusType, buffer->vertexAttributeNamed(kRadiusType), *counter);
    }
    // The counter advances even without a buffer, so the vertex counts checked after the ring is
    // built still come out right.
    ++*counter;
}

// A build out gets the other number, 172 becoming 42 where a build in or a transition gets 41.
// This pairs with SWClassicAttributes::downgrade, which turns a build out's direction round before
// mapping it. Every classic value except 172 counts as opening.
uint64_t upgradedDirection(int32_t type, uint64_t classic) {
    const bool closing = classic == 172;
    if (type == 2) return closing ? 42 : 41;
    return closing ? 41 : 42;
}

// This takes no type, because a build out's direction has already been turned round by the time it
// is called.
uint64_t classicDirection(uint64_t direction) {
    if (direction == 41) return 172;
    if (direction == 42) return 173;
    return 42;
}

}  // namespace

SWIrisBase::~SWIrisBase() { p_teardown(); }

// The base has no answer of its own, so a call here is reported. Instance code asks the virtual
// p_isTransition instead, which a subclass forwards to its own static isTransition.
bool SWIrisBase::isTransition() {
    fail("+[SWIrisBase isTransition]", 50, "");
    return false;
}

void SWIrisBase::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type, bool isFromClassic,
                                   uint64_t version) {
    // The lambda carries the type along, since the shared code passes its map only the direction.
    SWClassicAttributes::upgrade(attributes, type, isFromClassic, version,
                                 [type](uint64_t classic) { return upgradedDirection(type, classic); });
}

void SWIrisBase::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type, bool isToClassic,
                                     uint64_t version) {
    SWClassicAttributes::downgrade(attributes, type, isToClassic, version, classicDirection);
}

// The answer is how far the circle is open. Direction 42 follows the sine map upward; 41 maps 1 -
// s once more and so runs the other way, from RVUSineMap(1) at the start to RVUSineMap(0) at the
// end.
double SWIrisBase::p_openingForPercent_direction(double percent, uint64_t direction) {
    const double s = RVUSineMap(percent);
    return direction == 41 ? RVUSineMap(1 - s) : s;
}

// Answers the band's inner radius in x and outer radius in y. R is half the diagonal, 100 for a
// 160 by 120 frame. The band keeps the width R * bandFactor throughout; at s = 0 its outer radius
// is 0 and its inner one negative, so the band has no extent outside the centre.
GFPoint SWIrisBase::p_fadeMinMaxForOpening_size(double s, GFSize size) {
    const double R = std::sqrt(size.width * size.width + size.height * size.height) / 2;
    const double r1 = s * R * outerRadiusFactor;
    return GFPointMake(r1 - R * bandFactor, r1);
}

// Quadrants 0 to 3 go round the corners as (w, h), (-w, h), (-w, -h), (w, -h). Whole sides serve
// as well as halves, since only the angle matters. A quadrant of 4 or more is reported and must
// not index the tables.
double SWIrisBase::p_angleFromQuadrant_inRect(size_t quadrant, GFRect rect) const {
    static constexpr double X[] = {1, -1, -1, 1}, Y[] = {1, 1, -1, -1};
    if (quadrant >= 4) {
        fail("-[SWIrisBase p_angleFromQuadrant:inRect:]", 164, "Try a quadrant less than 4, genius.");
        return RVDAngleFromDelta(0, 0);
    }
    return RVDAngleFromDelta(rect.size.width * X[quadrant], rect.size.height * Y[quadrant]);
}

// Two neighbouring gaps are enough, because opposite gaps of a rectangle are equal. For 160 by 120
// they are about 106.3 and 73.7 degrees, so the answer is 106.3 degrees, in radians, divided by
// the divisions per quadrant.
double SWIrisBase::p_largestDividedAngleInRect(GFRect rect) const {
    const double a0 = p_angleFromQuadrant_inRect(0, rect), a1 = p_angleFromQuadrant_inRect(1, rect),
                 a2 = p_angleFromQuadrant_inRect(2, rect);
    return std::max(RVDDistanceBetweenAnglesInRadians(a1, a0), RVDDistanceBetweenAnglesInRadians(a2, a1)) /
           double(mNumDivisionsPerQuadrant);
}

// Builds the opaque part and the fade band as rings of vertices around the frame's centre,
// starting each quadrant's divisions at the angle of a corner. With o the opaque part is a disc
// inside the band, otherwise a ring outside it.
void SWIrisBase::p_setupDataBuffersWithFrameRect_openFromCenter(GFRect rect, bool o) {
    static const char* function = "-[SWIrisBase p_setupDataBuffersWithFrameRect:openFromCenter:]";
    if (mOpaqueDataBuffer) fail(function, 189, "We already initialized our data buffers!");
    p_teardownBuffers();
    const double w = rect.size.width, h = rect.size.height;
    // The old buffers are gone by now, so an undrawable frame leaves them null and
    // renderFrameWithContext stops after its clear.
    if (!isDrawableSize(rect.size)) return;
    const size_t N = mNumDivisionsPerQuadrant;
    // Only a transition has a picture to show beneath the iris.
    if (p_isTransition()) mQuadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(rect, RVDRectUnit());
    const double R = std::sqrt(w * w + h * h) / 2;
    // A polygon's edges run inside the circle through its corners, nearest the centre at their
    // middle, by the cosine of half the step angle. Dividing by that cosine for the widest step
    // keeps every edge at or beyond R * outerRadiusFactor.
    const double Ro = R * outerRadiusFactor / std::cos(p_largestDividedAngleInRect(rect) / 2);
    const GFPoint c = RVDCenterOfRect(RVDRectWithSize(rect.size));
    // There are 4N + 1 ring points, the last repeating the first. The fan takes one vertex for
    // each plus the centre, a strip takes two for each: with N = 8 that is 34 and 66. These counts
    // must change together with the addVertex calls below.
    const size_t opaqueCount = o ? 4 * N + 2 : 8 * N + 2, fadeCount = 8 * N + 2;
    mOpaqueDataBuffer = ringBuffer(opaqueCount, o ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
    mFadeDataBuffer = ringBuffer(fadeCount, GL_TRIANGLE_STRIP);

    // Texture coordinates follow the kit's rows, bottom-up.
    auto texCoord = [w, h](GFPoint p) { return GFPointMake(float(p.x / w), float(p.y / h)); };
    size_t opaque = 0, fade = 0;
    if (o) addVertex(mOpaqueDataBuffer.get(), &opaque, RVDCenterOfRect(rect), GFPointMake(0.5, 0.5), 1);
    auto ringPoint = [&](double angle) {
        const GFPoint d = GFPointMake(std::cos(angle), std::sin(angle));
        const GFPoint r = RVDMultiplyPointScalar(d, R), ro = RVDMultiplyPointScalar(d, Ro);
        const GFPoint inner = GFPointMake(float(c.x + r.x), float(c.y + r.y));
        const GFPoint outer = GFPointMake(float(c.x + ro.x), float(c.y + ro.y));
        if (o) {
            addVertex(mOpaqueDataBuffer.get(), &opaque, inner, texCoord(inner), 0);
        } else {
            // Both vertices of a pair have the same position and texture coordinate and differ
            // only in RadiusType, so as stored the strip has no width. The flag is what tells its
            // two edges apart in the shader.
            addVertex(mOpaqueDataBuffer.get(), &opaque, outer, texCoord(outer), 1);
            addVertex(mOpaqueDataBuffer.get(), &opaque, outer, texCoord(outer), 0);
        }
        addVertex(mFadeDataBuffer.get(), &fade, outer, texCoord(outer), 1);
        addVertex(mFadeDataBuffer.get(), &fade, outer, texCoord(outer), 0);
    };
    for (size_t q = 0; q < 4; ++q) {
        // The modulo brings the last quadrant back to corner 0. The inner loop stops short of the
        // end angle, because the next quadrant begins with it; otherwise each corner would appear
        // twice.
        const double from = p_angleFromQuadrant_inRect(q, rect), to = p_angleFromQuadrant_inRect((q + 1) % 4, rect);
        for (size_t j = 0; j < N; ++j) ringPoint(RVDMixAnglesInRadians(from, to, double(j) / double(N)));
    }
    // Repeats the first angle to close the ring; without it a wedge one step wide would stay open.
    ringPoint(p_angleFromQuadrant_inRect(0, rect));
    if (opaque != opaqueCount)
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, kSourcePath, 311,
                                                      "Wrong number of opaque vertices! expected %lu, ended up with %lu",
                                                      (unsigned long)opaqueCount, (unsigned long)opaque);
    if (fade != fadeCount)
        RVUAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, kSourcePath, 312,
                                                      "Wrong number of fade vertices! expected %lu, ended up with %lu",
                                                      (unsigned long)fadeCount, (unsigned long)fade);
}

void SWIrisBase::p_setupShaders() {
    // The opaque part moves with the band's inner radius, so its shader takes "FadeMinMax" too.
    mFadeShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionIris-Fade", SWBundle(), {"MVPMatrix", "Texture", "Center", "FadeMinMax", "Percent", "FromCenter"},
        {"Position", "TexCoord", kRadiusType}, {});
    mOpaqueShader = RVDGLShader::makeWithShaderFileName("SWTransitionIris-Opaque", SWBundle(),
                                                        {"MVPMatrix", "Texture", "Center", "Percent", "FadeMinMax"},
                                                        {"Position", "TexCoord", kRadiusType}, {});
    for (RVDGLShader* shader : {mFadeShader.get(), mOpaqueShader.get()}) shader->setGLint_forUniform(0, "Texture");
    // A build leaves mQuadShader null, so loops over all three shaders must test for it.
    if (p_isTransition()) {
        mQuadShader = RVDGLShader::makeDefaultTextureShader();
        mQuadShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    }
}

// Releases what an earlier run left, then settles the direction, since the buffers' shape, the
// uniforms and later the opening all depend on it. The shaders must exist before their uniforms
// are set.
void SWIrisBase::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    p_teardown();
    const auto& textures = context->textures();
    mDirection = context->direction();
    if (mDirection != 41 && mDirection != 42) {
        // Played as the table's first, closing in with the percent run backwards, so it starts from nothing.
        fail("-[SWIrisBase animationWillBeginWithContext:]", __LINE__,
             "Unknown direction " + std::to_string(mDirection) + ", playing 41.");
        // The member is replaced, not just a local value, because each rendered frame reads it
        // again.
        mDirection = 41;
    }
    GLFunctions& g = gl();
    g.glActiveTexture(GL_TEXTURE0);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (!textures.empty() && textures[0]) textures[0]->setupSingleTexture();
    if (textures.size() >= 2 && textures[1]) textures[1]->setupSingleTexture();
    p_setupShaders();
    // The picture lies inside the circle for 42 building in and for 41 building out, and outside
    // it for the other two pairings. With 42 building out, for example, a growing hole eats the
    // object from its centre.
    mOpensFromCenter = (mDirection == 42) != _isBuildOut;
    p_setupDataBuffersWithFrameRect_openFromCenter(_frameRect, mOpensFromCenter);
    mFadeShader->setGLfloat_forUniform(mOpensFromCenter ? 1 : 0, "FromCenter");
    UXTransform3D m{};
    if (p_isTransition()) {
        if (mAnimationContext) m = mAnimationContext->slideProjectionMatrix();
    } else {
        // A build is drawn in its own space, from 0 to the frame's width and height, whatever its
        // place on the slide.
        m = RVDTransform3DMakeOrtho(0, _frameRect.size.width, 0, _frameRect.size.height, -1, 1);
    }
    for (RVDGLShader* shader : {mQuadShader.get(), mFadeShader.get(), mOpaqueShader.get()})
        if (shader) shader->setMat4WithTransform3D_forUniform(m, "MVPMatrix");
    const GFPoint centre = RVDCenterOfRect(_frameRect);
    for (RVDGLShader* shader : {mFadeShader.get(), mOpaqueShader.get()}) shader->setPoint2D_forUniform(centre, "Center");
    g.glEnable(GL_BLEND);
    // This blend expects colours already multiplied by their alpha. Together with the transparent
    // clear colour it leaves a build's uncovered pixels transparent.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glClearColor(0, 0, 0, 0);
}

void SWIrisBase::renderFrameWithContext(SWAnimationPluginContext* context) {
    GLFunctions& g = gl();
    g.glClear(GL_COLOR_BUFFER_BIT);
    const auto& textures = context->textures();
    // The check follows the clear, so a frame without a texture or buffers comes out empty and
    // does not keep the previous picture.
    if (textures.empty() || !textures.back() || !mOpaqueDataBuffer || !mFadeDataBuffer) return;
    const double s = p_openingForPercent_direction(context->percent(), mDirection);
    const GFPoint radii = p_fadeMinMaxForOpening_size(s, _frameRect.size);
    const GFPoint fade = GFPointMake(float(radii.x), float(radii.y));
    mFadeShader->setPoint2D_forUniform(fade, "FadeMinMax");
    // From the centre the opaque disc takes the band's inner radius as its minimum. Otherwise both
    // values are the outer radius, so the opaque ring begins where the band ends.
    mOpaqueShader->setPoint2D_forUniform(GFPointMake(mOpensFromCenter ? fade.x : fade.y, fade.y), "FadeMinMax");
    g.glActiveTexture(GL_TEXTURE0);
    // With a single texture front and back are the same, and a build's object must not be drawn
    // whole beneath its own iris. In a transition the front one is the outgoing slide, drawn first
    // so that the iris covers it.
    if (textures.size() >= 2 && textures.front() && mQuadDataBuffer) {
        g.glBindTexture(GL_TEXTURE_2D, textures.front()->singleTextureName());
        mQuadDataBuffer->drawWithShader(mQuadShader.get());
    }
    g.glBindTexture(GL_TEXTURE_2D, textures.back()->singleTextureName());
    mFadeDataBuffer->drawWithShader(mFadeShader.get());
    mOpaqueDataBuffer->drawWithShader(mOpaqueShader.get());
    g.glUseProgram(0);
}

void SWIrisBase::animationDidEndWithContext(SWAnimationPluginContext*) {
    // gl() dereferences the current context, so the unbinding is skipped when there is none; the
    // teardown runs either way.
    if (GLContext::current()) gl().glBindTexture(GL_TEXTURE_2D, 0);
    p_teardown();
}

void SWIrisBase::p_teardownBuffers() {
    // The array holds the members' addresses, so the loop can clear the members themselves and a
    // second call finds nothing to do.
    for (Ref<RVDGLDataBuffer>* buffer : {&mQuadDataBuffer, &mOpaqueDataBuffer, &mFadeDataBuffer}) {
        if (*buffer) (*buffer)->teardown();
        *buffer = nullptr;
    }
}

// Runs at the beginning, the end and the destruction of the effect, so it has to cope with members
// that are already null.
void SWIrisBase::p_teardown() {
    p_teardownBuffers();
    for (Ref<RVDGLShader>* shader : {&mQuadShader, &mOpaqueShader, &mFadeShader}) {
        if (*shader) (*shader)->teardown();
        *shader = nullptr;
    }
}

void SWIrisBase::obRegister(OBRegistry& r) {
    using B = SWIrisBase;
    // The members and methods are published under these strings, so renaming a C++ member must
    // leave its string alone. mDirection and mOpensFromCenter are not published; they are worked
    // out anew at each beginning.
    r.def<B, SWAnimationEffect>("SWIrisBase")
        .adopts(SWAnimationPluginArchivingProtocolName)
        .ivar("mQuadShader", &B::mQuadShader)
        .ivar("mQuadDataBuffer", &B::mQuadDataBuffer)
        .ivar("mOpaqueShader", &B::mOpaqueShader)
        .ivar("mOpaqueDataBuffer", &B::mOpaqueDataBuffer)
        .ivar("mFadeShader", &B::mFadeShader)
        .ivar("mFadeDataBuffer", &B::mFadeDataBuffer)
        .ivar("mNumDivisionsPerQuadrant", &B::mNumDivisionsPerQuadrant)
        .ivar("_isBuildOut", &B::_isBuildOut)
        .ivar("_frameRect", &B::_frameRect)
        .classMethod("animationName", &B::animationName)
        .classMethod("animationCategory", &B::animationCategory)
        .classMethod("directionType", &B::directionType)
        .classMethod("isTransition", &B::isTransition)
        .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &B::upgradeAttributes)
        .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &B::downgradeAttributes);
}
