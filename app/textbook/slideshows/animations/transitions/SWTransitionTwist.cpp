/*
 * Turns a grid sheet half a revolution about its horizontal middle line, column after column, so
 * that the outgoing slide on one side twists into the incoming slide on the other. The begin hook
 * prepares textures, shaders and the mesh; each frame recomputes positions, then normals, then the
 * velocity mesh, and draws both sides; the end hook releases it all. The vertex buffers carry the
 * state between frames: the velocity buffer remembers the previous positions from which motion
 * blur is drawn. A missing colour buffer means there is nothing to draw, and the update and frame
 * methods return early on it.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionTwist.h"

#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLMotionBlurEffect.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(SWTransitionTwist);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionTwist";

// Dereferences the current context unchecked, so the hooks test GLContext::current() before
// anything reaches this.
GLFunctions& gl() { return GLContext::current()->gl(); }

// Double-precision vector for summing normals; results are narrowed to float when they are stored
// in the mesh.
struct Vec { double x, y, z; };
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

Ref<SWTransitionTwist> SWTransitionTwist::make() { return adopt(new SWTransitionTwist()); }

// Covers an effect destroyed without its end hook. After a normal end the members are already
// empty, and clearing them again does nothing.
SWTransitionTwist::~SWTransitionTwist() { p_teardown(); }

void SWTransitionTwist::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    // Points along each side: 19 × 19 = 361 vertices in 18 × 18 cells. Mesh size and vertex loops
    // all depend on it, so it must not change while a mesh exists, and it must be at least 2
    // because createArrays divides by _numPoints − 1.
    _numPoints = 19;
    _shouldDrawMotionBlur = swtransition::drawsMotionBlur(context);
}

// Gives the share of the half turn, 0 to 1, that a column has made at progress p; x is the
// column's distance from the leading edge, also 0 to 1. The larger k is, the further the columns
// are spread in time.
double SWTransitionTwist::fx_withPercent(double x, double p) const {
    // A schedule that staggers backwards would not start flat, so the stagger is never below none.
    const double k = std::max((_twistyness - 1) / 9 + 0.25, 0.0);
    // With _twistyness 1, k is 0.25: at p = 0.5 the leading edge (x = 0) gets 0.625 and the
    // trailing edge (x = 1) gets 0.375. The leading edge is done at p = 0.8 and the trailing edge
    // starts at p = 0.2. The factor k + 1 lets the trailing edge still reach 1 at p = 1.
    const double v = (k + 1) * p - k * x;
    // Columns that have not started, or have finished, are held at the ends, so the sine map here
    // gets only values from 0 to 1.
    if (v < 0) return 0;
    if (v > 1) return 1;
    return RVUSineMap(v);
}

void SWTransitionTwist::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWTransitionTwist animationWillBeginWithContext:]";
    // Leaving here creates no mesh, so later frames clear at most and draw nothing.
    if (!context || !GLContext::current()) return;
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    swtransition::setUpTexture(context->textures().empty() ? nullptr : context->textures().front().get());
    swtransition::setUpTexture(incoming);

    _colorShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionTwist", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, "FlipNormals", "SpecularColor", kRVDGLShaderUniformTextureMatrix,
         kRVDGLShaderUniformTexture},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeNormal, kRVDGLShaderAttributeTexCoord}, {});
    // A shader that did not build is reported but does not stop the begin; the colour pass later
    // gives up when use() returns false.
    if (!_colorShader->isValid() && _colorShader->error())
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, 160, _colorShader->error()->localizedDescription());
    // The sampler takes the number of a texture unit, here unit 0, not a texture's name.
    _colorShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    const UXTransform3D projection = swtransition::projection(mAnimationContext);
    _colorShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);

    // Set first, so a missing or non-finite attribute leaves the default and no value survives
    // from an earlier begin. A NaN would pass both range tests in fx_withPercent, since
    // comparisons with NaN are false, and end up in the vertex positions.
    _twistyness = defaultTwistyness;
    if (const OBDictionary* attributes = context->transitionAttributes())
        if (const OBValue* twist = attributes->find(twistAttributeKey))
            if (std::isfinite(twist->doubleValue())) _twistyness = twist->doubleValue();

    // Has to come before the motion blur set-up, which is skipped when no colour mesh came of it,
    // as for a slide of no size.
    createArrays(incoming);
    if (_shouldDrawMotionBlur && mAnimationContext && _colorDataBuffer) {
        _velocityShader = RVDGLShader::makeDefaultVelocityMeshShader();
        _velocityShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);
        const GFSize slide = mAnimationContext->slideRect().size;
        _motionBlurEffect = RVDGLMotionBlurEffect::makeWithFramebufferSize(slide, slide);
        if (_motionBlurEffect) _motionBlurEffect->updateVelocityScaleInShader(_velocityShader.get());
    }
    GLFunctions& g = gl();
    g.glEnable(GL_CULL_FACE);
    g.glClearColor(0, 0, 0, 0);
}

void SWTransitionTwist::createArrays(RVDTexturedRectangle* texture) {
    // A begin repeated without an end keeps the existing mesh; p_teardown clears the pointer, so
    // the next begin after it builds a new one.
    if (_colorDataBuffer) return;
    const GFSize size = swtransition::sheetSize(mAnimationContext, texture);
    if (size.width <= 0) return;  // nothing to draw for a slide of no size
    mMeshSize = size;
    _colorBufferAttributes = swtransition::sheetAttributes();
    // These indices must match the order in which sheetAttributes() lists its attributes; the same
    // goes for velocityAttributes() below.
    _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 1, _colorNormalAttributeIndex = 2;
    _colorDataBuffer = swtransition::makeMesh(_colorBufferAttributes, _numPoints);
    if (!_colorDataBuffer) return;
    if (_shouldDrawMotionBlur) {
        _velocityBufferAttributes = swtransition::velocityAttributes();
        _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 1;
        _velocityDataBuffer = swtransition::makeMesh(_velocityBufferAttributes, _numPoints);
    }
    RVDGLDataBufferAttribute* position = _colorBufferAttributes[_colorPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* texCoord = _colorBufferAttributes[_colorTexCoordAttributeIndex].get();
    RVDGLDataBufferAttribute* normal = _colorBufferAttributes[_colorNormalAttributeIndex].get();
    // Holds raw pointers owned by _colorBufferAttributes, so the two must be cleared together. The
    // order matters too: update_withPercent_direction takes element 0 as the position.
    mSheetUpdate = {position, normal};
    const int64_t n = _numPoints;
    const double W = size.width, H = size.height, last = double(n - 1);
    _colorDataBuffer->updateDataBufferAttributes_withBlock({position, texCoord, normal}, [&] {
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                // Rows of n vertices follow one another: with n = 19, row 1 starts at index 19.
                // Other loops over the mesh rely on this layout.
                const size_t index = size_t(j + i * n);
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(double(j) * W / last), float(double(i) * H / last),
                                                                    0, position, index);
                _colorDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(double(j) / last, double(i) / last),
                                                                    texCoord, index);
                // Stands only until the first frame, which recomputes the normals before it draws.
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(0, 0, 1, normal, index);
            }
    });
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = _velocityBufferAttributes[_velocityPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* before = _velocityBufferAttributes[_velocityPrevPositionAttributeIndex].get();
    // Both attributes start from the flat sheet, so the first update measures motion from there
    // rather than from unset memory.
    mVelocityUpdate = {now, before};
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, [&] {
        for (size_t index = 0; index < size_t(n * n); ++index) {
            const RVDGLPoint3D p = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, now, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, before, index);
        }
    });
}

// Rotates each vertex about the line y = H/2. Positions are derived from the unchanging texture
// coordinates, not from the last frame, so rounding does not build up and percents may come in any
// order.
void SWTransitionTwist::update_withPercent_direction(double p, uint64_t direction) {
    if (!_colorDataBuffer) return;
    const double H = mMeshSize.height;
    const int64_t n = _numPoints;
    RVDGLDataBufferAttribute* position = mSheetUpdate[0];
    RVDGLDataBufferAttribute* texCoord = _colorBufferAttributes[_colorTexCoordAttributeIndex].get();
    for (size_t index = 0; index < size_t(n * n); ++index) {
        const GFPoint uv = _colorDataBuffer->GLPoint2DForAttribute_atIndex(texCoord, index);
        // Distance from the edge that leads. Codes other than LeftToRight all start from the
        // right.
        const double c = direction == LeftToRight ? uv.x : 1 - uv.x;
        const double theta = -std::numbers::pi * fx_withPercent(c, p);
        // Signed distance from the axis. For H = 768 and uv.y = 0.25, r is 192: the vertex starts
        // at y = 192, passes y = 384 with z = −192 at the quarter turn, and ends at y = 576.
        const double r = (1 - 2 * uv.y) * H / 2;
        const RVDGLPoint3D at = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
        _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(at.x, float(H / 2 - r * std::cos(theta)),
                                                            float(r * std::sin(theta)), position, index);
    }
    // Runs after the whole loop, because a vertex's normal depends on neighbours that must already
    // have this frame's positions.
    p_updateNormals();
    // The texture coordinates are not written, so only positions and normals are sent.
    _colorDataBuffer->updateDataBufferAttributes_withBlock(mSheetUpdate, {});
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = mVelocityUpdate[0];
    RVDGLDataBufferAttribute* before = mVelocityUpdate[1];
    // What now holds is the previous frame's position. It is read before being overwritten and
    // moves to before, so the pair spans exactly one update.
    for (size_t index = 0; index < size_t(n * n); ++index) {
        const RVDGLPoint3D last = _velocityDataBuffer->GLPoint3DForAttribute_atIndex(now, index);
        const RVDGLPoint3D next = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(last.x, last.y, last.z, before, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(next.x, next.y, next.z, now, index);
    }
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, {});
}

// Sums the cross products of neighbouring edges around each vertex and normalises the result. The
// products are not normalised first, so larger cells weigh more. An inner vertex has four pairs,
// one on a border two, a corner one.
void SWTransitionTwist::p_updateNormals() {
    if (!_colorDataBuffer) return;
    const int64_t n = _numPoints;
    RVDGLDataBufferAttribute* position = _colorBufferAttributes[_colorPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* normal = _colorBufferAttributes[_colorNormalAttributeIndex].get();
    auto at = [&](int64_t i, int64_t j) {
        const RVDGLPoint3D v = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, size_t(j + i * n));
        return Vec{v.x, v.y, v.z};
    };
    // Neighbour pairs (right, up), (up, left), (left, down), (down, right) as row and column steps.
    static constexpr int64_t pairs[4][4] = {{0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}};
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) {
            const Vec p = at(i, j);
            Vec sum{0, 0, 0};
            for (const auto& q : pairs) {
                const int64_t ai = i + q[0], aj = j + q[1], bi = i + q[2], bj = j + q[3];
                // Rows and columns are tested separately because a flat index would not reveal the
                // overrun: column −1 of row 1 gives index 18, the last vertex of row 0.
                if (ai < 0 || ai >= n || aj < 0 || aj >= n || bi < 0 || bi >= n || bj < 0 || bj >= n) continue;
                const Vec c = cross(at(ai, aj) - p, at(bi, bj) - p);
                sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
            }
            const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
            // For the unturned sheet right × up points to +z, so the minus sign makes the normal
            // (0, 0, −1). A sum of zero length stores a zero normal instead of dividing by zero.
            const double s = length > 0 ? -1 / length : 0;
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(sum.x * s), float(sum.y * s), float(sum.z * s),
                                                                normal, size_t(j + i * n));
        }
}

void SWTransitionTwist::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!context || !GLContext::current()) return;
    GLFunctions& g = gl();
    const double p = swtransition::percentOf(context);
    // Clearing comes before the check for a mesh, so a frame with nothing to draw is transparent
    // rather than left with old pixels.
    g.glClearColor(0, 0, 0, 0);
    g.glClear(GL_COLOR_BUFFER_BIT);
    if (!_colorDataBuffer || !_colorShader) return;
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    RVDTexturedRectangle* outgoing = swtransition::outgoingTexture(context);
    // Must run once per frame, ahead of both passes. A second call at the same percent would copy
    // the current positions into the previous ones and leave no motion to blur.
    update_withPercent_direction(p, context->direction());
    // For p from 0 to 1 the argument runs from 0 to 2 and reaches 1 at the middle, so unlike
    // fx_withPercent it goes past 1.
    _colorShader->setGFFloat_forUniform(RVUSineMap(2 * p) * 0.5, "SpecularColor");
    // The effect is null without motion blur. The two callbacks draw the same mesh state, one for
    // colour and one for velocity.
    swtransition::drawSheet(
        _motionBlurEffect.get(),
        [&] { p_drawTwistWithVelocity_percent_texture_oldTexture(false, p, incoming, outgoing); },
        [&] { p_drawTwistWithVelocity_percent_texture_oldTexture(true, p, incoming, outgoing); });
}

void SWTransitionTwist::drawGrid(RVDTexturedRectangle* texture) {
    swtransition::bindTexture(texture);
    _colorDataBuffer->drawWithShader(_colorShader.get());
}

// Draws the whole grid and leaves it to face culling to drop the half that belongs to the other
// slide. Culling must already be enabled and the colour shader in use, as the caller arranges.
void SWTransitionTwist::p_drawSide(bool incoming, RVDTexturedRectangle* texture) {
    // The incoming slide is drawn as it is, so the half turn about the horizontal line brings it upright;
    // the outgoing one is flipped to show upright on the unturned sheet.
    gl().glCullFace(incoming ? GL_BACK : GL_FRONT);
    // Both sides share one normal per vertex, so the sign is given anew for each draw.
    _colorShader->setGLfloat_forUniform(incoming ? 1 : -1, "FlipNormals");
    _colorShader->setMat3WithAffineTransform_forUniform(incoming ? GFAffineTransformIdentity : swtransition::mirrorV(),
                                                        kRVDGLShaderUniformTextureMatrix);
    drawGrid(texture);
}

void SWTransitionTwist::p_drawTwistWithVelocity_percent_texture_oldTexture(bool velocity, double p,
                                                                           RVDTexturedRectangle* texture,
                                                                           RVDTexturedRectangle* oldTexture) {
    GLFunctions& g = gl();
    // The velocity pass needs no slide textures and no split into sides, so it returns before any
    // of the colour state is touched.
    if (velocity) {
        swtransition::drawVelocities(_velocityShader.get(), _velocityDataBuffer.get(), false);
        g.glUseProgram(0);
        return;
    }
    if (!_colorShader->use()) return;
    // Needed each frame, because the colour pass turns culling off again when it finishes.
    g.glEnable(GL_CULL_FACE);
    // The side that shows most of the slide at the time is drawn last.
    if (p < 0.5) {
        p_drawSide(true, texture);
        p_drawSide(false, oldTexture);
    } else {
        // p = 0.5 falls in this branch, so at the exact middle the incoming slide is already the
        // one drawn last.
        p_drawSide(false, oldTexture);
        p_drawSide(true, texture);
    }
    g.glDisable(GL_CULL_FACE);
    g.glUseProgram(0);
}

void SWTransitionTwist::animationDidEndWithContext(SWAnimationPluginContext*) {
    // The begin hook enables culling and only a colour pass disables it, so an effect ended before
    // its first frame would otherwise leave it on. The teardown below runs even without a current
    // context.
    if (GLContext::current()) gl().glDisable(GL_CULL_FACE);
    p_teardown();
}

// Empties the borrowed pointer lists along with the attributes that own them. With
// _colorDataBuffer null, a late frame draws nothing and createArrays starts afresh. It may run
// more than once.
void SWTransitionTwist::p_teardown() {
    _motionBlurEffect = nullptr;
    _colorBufferAttributes.clear();
    _velocityBufferAttributes.clear();
    mSheetUpdate.clear();
    mVelocityUpdate.clear();
    _colorShader = nullptr;
    _velocityShader = nullptr;
    _colorDataBuffer = nullptr;
    _velocityDataBuffer = nullptr;
}

// Makes the class and its hooks reachable by string. The registered names are separate from the
// C++ members, so renaming a member does not change the name it is looked up by.
void SWTransitionTwist::obRegister(OBRegistry& r) {
    using F = SWTransitionTwist;
    // The builder lives for this one expression, so the hooks are added within it.
    SWRegisterFrameHooks(
        r.def<F, SWAnimationEffect>("SWTransitionTwist")
            .factory([] { return Ref<OBObject>(F::make()); })
            .adopts(SWFrameAnimatorProtocolName)
            .ivar("_numPoints", &F::_numPoints)
            .ivar("_twistyness", &F::_twistyness)
            .ivar("_shouldDrawMotionBlur", &F::_shouldDrawMotionBlur)
            .ivar("_colorPositionAttributeIndex", &F::_colorPositionAttributeIndex)
            .ivar("_colorTexCoordAttributeIndex", &F::_colorTexCoordAttributeIndex)
            .ivar("_colorNormalAttributeIndex", &F::_colorNormalAttributeIndex)
            .ivar("_velocityPositionAttributeIndex", &F::_velocityPositionAttributeIndex)
            .ivar("_velocityPrevPositionAttributeIndex", &F::_velocityPrevPositionAttributeIndex)
            .classMethod("animationName", &F::animationName)
            .classMethod("animationCategory", &F::animationCategory)
            .classMethod("supportedTypes", &F::supportedTypes)
            .classMethod("directionType", &F::directionType));
}
