/*
 * Turns half of the outgoing slide over the centre line like a page, with the incoming slide's
 * other half on its back. The begin step builds the shaders, a grid for the moving sheet, a strip
 * for its shadow and two still half-slide quads; each frame then draws quads and shadow, bends the
 * grid and draws it from both sides. The grid's texture coordinates stay fixed and serve as the
 * record of where each point rests, while positions and normals are rewritten each frame. A null
 * colour buffer is the shared sign that there is nothing to draw. The direction must stay the same
 * from begin to end, because the grid and the quads are laid out for it once.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionFlop.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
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

#include <cmath>
#include <numbers>

OB_REGISTERS(SWTransitionFlop);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionFlop";
constexpr const char* kFlopShadowPosition = "Position";  // the shadow shader's own position name
constexpr const char* kAlpha = "Alpha";
// Two vertices for each of 13 cross lines, so it must stay twice _numPoints;
// updateShadowWithPercent_direction writes up to index 2 * 13 - 1 = 25.
constexpr size_t kShadowVertexCount = 26;

// The path and the line numbers given to the handler are fixed values, so moving code about in
// here does not change what is reported.
void fail(const char* method, int line, const std::string& message) {
    RVUAssertionHandler::currentHandler()->report(method, kSourcePath, line, message);
}

// Needs a current context; begin, render and end each test for one before they get here.
GLFunctions& gl() { return GLContext::current()->gl(); }

bool isVertical(uint64_t direction) {
    return direction == SWTransitionFlop::TopToBottom || direction == SWTransitionFlop::BottomToTop;
}

// Reports and carries on: a shader that is null, valid or without an error passes silently, and
// the caller goes on setting up either way.
void reportInvalid(const char* method, int line, RVDGLShader* shader) {
    if (shader && !shader->isValid() && shader->error()) fail(method, line, shader->error()->localizedDescription());
}

}  // namespace

Ref<SWTransitionFlop> SWTransitionFlop::make() { return adopt(new SWTransitionFlop()); }

// Covers an effect released without its end; after a normal end the second teardown finds
// everything already empty.
SWTransitionFlop::~SWTransitionFlop() { p_teardown(); }

OBValue SWTransitionFlop::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWTransitionAttributesDuration), OBValue(1.0));
    return attributes;
}

// Leaves the attributes as they came; it exists so that the class answers the selector registered
// below.
void SWTransitionFlop::upgradeAttributes(OBValue*, std::string, std::string*, int32_t, bool, uint64_t) {}

void SWTransitionFlop::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type,
                                           bool isToClassic, uint64_t version) {
    // Only a dictionary of type 3 going to the classic format is touched, and in it only a
    // direction of BottomToTop, which becomes TopToBottom. A missing direction or another value
    // leaves the attributes unchanged.
    if (!attributes || type != 3 || version > 99999999999ull || !isToClassic || !attributes->isDictionary()) return;
    const OBValue* direction = attributes->dictionary().find("direction");
    if (!direction || direction->unsignedLongLongValue() != BottomToTop) return;
    OBValue copy = *attributes;
    copy.mutableDictionary().set("direction", OBValue(uint64_t(TopToBottom)));
    *attributes = copy;
}

// Anything outside the range plays as LeftToRight. The range test relies on the remaining
// directions having values between LeftToRight and BottomToTop.
uint64_t SWTransitionFlop::playedDirection(uint64_t direction) {
    return direction >= LeftToRight && direction <= BottomToTop ? direction : uint64_t(LeftToRight);
}

// The turn at one line of the sheet, where t is 0 at the free edge and 1 at the centre line. The
// centre follows p and the free edge p cubed, so the edge lags and the sheet bends: at p = 0.5 the
// centre has turned 90 degrees, the edge 22.5 and the line midway 56.25. At p = 0 and p = 1 both
// terms agree, so the sheet lies flat at either end.
double SWTransitionFlop::sheetAngle(double t, double p, uint64_t direction) {
    const double a = p * std::numbers::pi, b = p * p * p * std::numbers::pi;
    const double theta = t * a + (1 - t) * b;
    // The sign is chosen along with the side the sheet starts on, so that z comes out positive for
    // all four directions in updateFlop_withPercent_direction.
    return direction == LeftToRight || direction == TopToBottom ? -theta : theta;
}

// Has to run before the begin step, which sizes its buffers by these two values.
void SWTransitionFlop::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    // Points along each side of the grid, which makes 12 cells; kShadowVertexCount depends on this
    // number too.
    _numPoints = 13;
    _shouldDrawMotionBlur = swtransition::drawsMotionBlur(context);
}

void SWTransitionFlop::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWTransitionFlop animationWillBeginWithContext:]";
    // Without a context nothing is built, and later frames find no colour buffer and draw no
    // sheet.
    if (!context || !GLContext::current()) return;
    // An unknown direction is reported but still plays, as LeftToRight.
    if (playedDirection(context->direction()) != context->direction()) fail(method, 637, "Unknown direction!");
    const uint64_t direction = playedDirection(context->direction());
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    // Both slides on unit 0, where the sheet's sampler reads.
    swtransition::setUpTexture(swtransition::outgoingTexture(context));
    swtransition::setUpTexture(incoming);

    _flopShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionFlop", SWBundle(),
        {"FlipNormals", kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformTextureMatrix},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributePreviousPosition, kRVDGLShaderAttributeNormal,
         kRVDGLShaderAttributeTexCoord},
        {});
    reportInvalid(method, 590, _flopShader.get());
    // The buffer and the shader name the shadow's position alike, so the shadow is drawn.
    _shadowShader = RVDGLShader::makeWithShaderFileName("SWTransition_Shadow", SWBundle(), {kRVDGLShaderUniformMVPMatrix},
                                                        {kRVDGLShaderAttributePosition, kAlpha}, {});
    reportInvalid(method, 594, _shadowShader.get());
    _flopVelocityShader = RVDGLShader::makeDefaultVelocityMeshShader();
    _flopShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);

    const UXTransform3D projection = swtransition::projection(mAnimationContext);
    // The sheet, its velocities and its shadow share one projection, and the quad shader gets the
    // same one below; otherwise the moving half would not line up with the still ones.
    for (RVDGLShader* shader : {_flopShader.get(), _flopVelocityShader.get(), _shadowShader.get()})
        shader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);

    // Comes before the motion blur setup, which tests the colour buffer made here.
    createArrays_direction(incoming, direction);

    _quadShader = RVDGLShader::makeDefaultTextureShader();
    _quadShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);
    _quadShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // Existing quads are kept, as createArrays_direction keeps an existing grid; both are cleared
    // by p_teardown, so a later begin can lay them out for another direction.
    if (!_quadDataBuffer) p_createBackgrounds(incoming, direction);

    // A slide of no width has no colour buffer by now, so no blur framebuffer is made for it.
    if (_shouldDrawMotionBlur && mAnimationContext && _colorDataBuffer) {
        const GFSize slide = mAnimationContext->slideRect().size;
        _motionBlurEffect = RVDGLMotionBlurEffect::makeWithFramebufferSize(slide, slide);
        if (_motionBlurEffect) _motionBlurEffect->updateVelocityScaleInShader(_flopVelocityShader.get());
    }

    swtransition::bindTexture(swtransition::outgoingTexture(context));
    GLFunctions& g = gl();
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g.glClearColor(0, 0, 0, 0);
}

// Lays out the flat grid over the half that will move, the shadow's vertices and, with motion
// blur, a matching grid of velocities. It does nothing when a grid already exists.
void SWTransitionFlop::createArrays_direction(RVDTexturedRectangle* texture, uint64_t direction) {
    if (_colorDataBuffer) return;
    const GFSize size = swtransition::sheetSize(mAnimationContext, texture);
    if (size.width <= 0) return;  // nothing to draw for a slide of no size
    mMeshSize = size;

    _colorBufferAttributes = swtransition::sheetAttributes();
    // These indices must follow the order in which sheetAttributes lists the attributes; the code
    // below picks them out by index, not by name.
    _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 1, _colorNormalAttributeIndex = 2;
    _shadowBufferAttributes = {RVDGLDataBufferAttribute::make(kFlopShadowPosition, GL_DYNAMIC_DRAW, GL_FLOAT, false, 2),
                               RVDGLDataBufferAttribute::make(kAlpha, GL_DYNAMIC_DRAW, GL_FLOAT, true, 1)};
    _shadowPositionAttributeIndex = 0, _shadowAlphaAttributeIndex = 1;
    _shadowDataBuffer = RVDGLDataBuffer::make(_shadowBufferAttributes, kShadowVertexCount, 0, true);
    _colorDataBuffer = swtransition::makeMesh(_colorBufferAttributes, _numPoints);
    if (_shouldDrawMotionBlur) {
        _velocityBufferAttributes = swtransition::velocityAttributes();
        _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 1;
        _velocityDataBuffer = swtransition::makeMesh(_velocityBufferAttributes, _numPoints);
    }
    // Sheet and shadow stand or fall together: dropping the colour buffer makes the frame code
    // stop after its clear. The velocity buffer is optional and is tested on its own.
    if (!_colorDataBuffer || !_shadowDataBuffer) {
        _colorDataBuffer = nullptr;
        return;
    }
    RVDGLDataBufferAttribute* position = _colorBufferAttributes[_colorPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* texCoord = _colorBufferAttributes[_colorTexCoordAttributeIndex].get();
    RVDGLDataBufferAttribute* normal = _colorBufferAttributes[_colorNormalAttributeIndex].get();
    // The list sent each frame. The texture coordinates are left out because they hold the rest
    // position and must not change.
    mSheetUpdate = {position, normal};
    mShadowUpdate = {_shadowBufferAttributes[0].get(), _shadowBufferAttributes[1].get()};

    const double W = size.width, H = size.height;
    const int64_t n = _numPoints;
    const bool vertical = isVertical(direction);
    // The grid spans the full slide along the centre line but only half of it across. For a slide
    // 960 wide turning left to right, a column is 480 / 12 = 40 wide.
    const double sx = (vertical ? W : W / 2) / double(n - 1), sy = (vertical ? H / 2 : H) / double(n - 1);
    // Moves the grid onto the half that turns: the right one for RightToLeft and the upper one for
    // TopToBottom. The other two directions start at the origin.
    const double ox = direction == RightToLeft ? W / 2 : 0, oy = direction == TopToBottom ? H / 2 : 0;
    _colorDataBuffer->updateDataBufferAttributes_withBlock({position, texCoord, normal}, [&] {
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                // Row by row, with x running fastest. The shadow code finds the free edge by this
                // order, so the two must change together.
                const size_t index = size_t(j + i * n);
                const double x = double(j) * sx + ox, y = double(i) * sy + oy;
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(x), float(y), 0, position, index);
                // The coordinates are fractions of the whole slide, not of the half, with v
                // running down from 1 at y = 0. The frame update inverts exactly this formula to
                // get the rest position back.
                _colorDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(float(x / W), float(1 - y / H)),
                                                                    texCoord, index);
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(0, 0, 1, normal, index);
            }
    });
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = _velocityBufferAttributes[_velocityPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* before = _velocityBufferAttributes[_velocityPrevPositionAttributeIndex].get();
    mVelocityUpdate = {now, before};
    // Both positions start at rest, so the first frame's movement is measured from the flat sheet.
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, [&] {
        for (size_t index = 0; index < size_t(n * n); ++index) {
            const RVDGLPoint3D p = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, now, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, before, index);
        }
    });
}

void SWTransitionFlop::p_createBackgrounds(RVDTexturedRectangle* texture, uint64_t direction) {
    const GFSize size = swtransition::sheetSize(mAnimationContext, texture);
    // No quads for a slide of no width; p_drawBackground then skips the null buffers.
    if (size.width <= 0) return;
    const GFRect f = texture->frame();
    const double x = f.origin.x, y = f.origin.y, w = size.width, h = size.height;
    // The halves overlap in a band 2 % of the slide wide about the centre line, so no seam shows.
    const GFRect left = GFRectMake(x, y, 0.51 * w, h), leftUnit = GFRectMake(0, 0, 0.51, 1);
    // With a width of 1000 this half covers 490 to 1000 and the left one 0 to 510, so they share
    // 20. The unit rectangles are cut at the same fractions to keep the picture unstretched.
    const GFRect right = GFRectMake(x + 0.49 * w, y, 0.51 * w, h), rightUnit = GFRectMake(0.49, 0, 0.51, 1);
    const GFRect bottom = GFRectMake(x, y, w, 0.51 * h), bottomUnit = GFRectMake(0, 0, 1, 0.51);
    const GFRect top = GFRectMake(x, y + 0.49 * h, w, 0.51 * h), topUnit = GFRectMake(0, 0.49, 1, 0.51);
    // quad is the outgoing half that stays still, and next is the incoming half uncovered behind
    // the sheet as it lifts.
    struct Halves { GFRect quad, quadUnit, next, nextUnit; };
    Halves halves{};
    switch (direction) {
    // The sheet starts on the left here, so the outgoing slide stays on the right and the incoming
    // one is uncovered on the left.
    case LeftToRight: halves = {right, rightUnit, left, leftUnit}; break;
    case RightToLeft: halves = {left, leftUnit, right, rightUnit}; break;
    case TopToBottom: halves = {bottom, bottomUnit, top, topUnit}; break;
    default: halves = {top, topUnit, bottom, bottomUnit}; break;
    }
    _quadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(halves.quad, halves.quadUnit);
    _nextQuadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(halves.next, halves.nextUnit);
}

// Bends the grid to the percent p by turning each point about the centre line through its own
// angle, then sends positions and normals. With motion blur it also moves the last positions into
// the velocity buffer.
void SWTransitionFlop::updateFlop_withPercent_direction(double p, uint64_t direction) {
    if (!_colorDataBuffer) return;
    const double W = mMeshSize.width, H = mMeshSize.height;
    const int64_t n = _numPoints;
    RVDGLDataBufferAttribute* position = _colorBufferAttributes[_colorPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* texCoord = _colorBufferAttributes[_colorTexCoordAttributeIndex].get();
    RVDGLDataBufferAttribute* normal = _colorBufferAttributes[_colorNormalAttributeIndex].get();
    const bool vertical = isVertical(direction);
    for (size_t index = 0; index < size_t(n * n); ++index) {
        const GFPoint uv = _colorDataBuffer->GLPoint2DForAttribute_atIndex(texCoord, index);
        // The rest position is recovered from the texture coordinates, since the stored position
        // is the last frame's. Each frame thus starts from the flat sheet, so frames may come in
        // any order and no rounding builds up.
        const double px = float(W * uv.x), py = float(H * (1 - uv.y));
        // The distance from the free edge as a fraction of the half slide, 0 at the edge and 1 at
        // the centre line; each direction measures it from its own outer side.
        double t;
        switch (direction) {
        case LeftToRight: t = px / (W / 2); break;
        case TopToBottom: t = (H - py) / (H / 2); break;
        case BottomToTop: t = py / (H / 2); break;
        default: t = (W - px) / (W / 2); break;
        }
        const double theta = sheetAngle(t, p, direction);
        const double c = std::cos(theta), s = std::sin(theta);
        const RVDGLPoint3D at = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
        const RVDGLPoint3D was = _colorDataBuffer->GLPoint3DForAttribute_atIndex(normal, index);
        if (vertical) {
            // Only the distance from the centre line is turned, so points on that line stay put
            // and x keeps its value.
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(at.x, float(H / 2 - c * (H / 2 - py)),
                                                                float(s * (H / 2 - py)), position, index);
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(was.x, float(-s), float(c), normal, index);
        } else {
            // With W = 1000, a left edge point at p = 0.5 has turned 22.5 degrees and sits at x =
            // 500 - 0.924 * 500 = 38, raised by about 191. At p = 1 the cosine is -1 and it lands
            // at x = 1000.
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(W / 2 - c * (W / 2 - px)), at.y,
                                                                float(-s * (W / 2 - px)), position, index);
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(-s), was.y, float(c), normal, index);
        }
    }
    // The texture coordinates are not written, so only positions and normals are sent.
    _colorDataBuffer->updateDataBufferAttributes_withBlock(mSheetUpdate, {});
    // Motion blur is off or its buffer was not made; the sheet itself is already complete.
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = mVelocityUpdate[0];
    RVDGLDataBufferAttribute* before = mVelocityUpdate[1];
    for (size_t index = 0; index < size_t(n * n); ++index) {
        // The old position has to be read before the new one overwrites it, or both would be equal
        // and the sheet would show no movement.
        const RVDGLPoint3D last = _velocityDataBuffer->GLPoint3DForAttribute_atIndex(now, index);
        const RVDGLPoint3D next = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(last.x, last.y, last.z, before, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(next.x, next.y, next.z, now, index);
    }
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, {});
}

// Places the shadow as lines parallel to the centre line, out over the side the sheet is turning
// towards, then draws it. It reads the grid as the last update left it, because the frame code
// draws the shadow before bending the sheet.
void SWTransitionFlop::updateShadowWithPercent_direction(double p, uint64_t direction) {
    if (!_shadowDataBuffer || !_colorDataBuffer) return;
    const double W = mMeshSize.width, H = mMeshSize.height;
    const int64_t n = _numPoints;
    const bool vertical = isVertical(direction);
    // Upper limits for the darkness: k0 at the centre line rises from 0.8 to 1 over the
    // transition, and k2 at the shadow's inner edge from 0.5 to 0.8.
    const double k0 = 0.2 * p * p + 0.8, k2 = 0.3 * p + 0.5;
    // The width of the soft fringe beyond m, at most scaled from a fifth of the half slide; the
    // factor p makes it zero at the start.
    const double E = (vertical ? H / 2 : W / 2) / 5 * RVUSineMap(p) * p;
    // Used only for the vertical directions, where the shadow grows down from the centre for
    // TopToBottom and up for BottomToTop.
    const double s = direction == TopToBottom ? -1 : 1;

    // Half the distance the sheet's free edge has moved so far.
    RVDGLDataBufferAttribute* position = _colorDataBuffer->vertexAttributeNamed(kRVDGLShaderAttributePosition);
    RVDGLDataBufferAttribute* texCoord = _colorDataBuffer->vertexAttributeNamed(kRVDGLShaderAttributeTexCoord);
    double m;
    switch (direction) {
    // Point 0 is on the free edge, which rests at x = 0, so its x is the distance moved. At the
    // end that is W, and m is W / 2, the whole half slide.
    case LeftToRight: m = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, 0).x * 0.5; break;
    case RightToLeft: {
        // The last point of the first row lies on the right edge, so the movement is its rest
        // position less its present one.
        const size_t i = size_t(n - 1);
        m = (_colorDataBuffer->GLPoint2DForAttribute_atIndex(texCoord, i).x * W -
             _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, i).x) * 0.5;
        break;
    }
    case TopToBottom: {
        // The first point of the last row lies on the top edge; its rest height comes back from v
        // as (1 - v) * H.
        const size_t i = size_t(n * (n - 1));
        m = ((1 - _colorDataBuffer->GLPoint2DForAttribute_atIndex(texCoord, i).y) * H -
             _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, i).y) * 0.5;
        break;
    }
    default: m = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, 0).y * 0.5; break;
    }

    RVDGLDataBufferAttribute* shadowPosition = mShadowUpdate[0];
    RVDGLDataBufferAttribute* alpha = mShadowUpdate[1];
    // Writes one line of the shadow: two vertices at the same offset from the centre line, at
    // opposite sides of the slide and with equal alpha. The order within a pair must be the same
    // for all pairs, or the strip between them would twist.
    auto pair = [&](size_t first, double offset, double a) {
        if (vertical) {
            const float y = float(H / 2 + s * offset);
            _shadowDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(0, y), shadowPosition, first);
            _shadowDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(W, y), shadowPosition, first + 1);
        } else {
            const float x = float(direction == LeftToRight ? W / 2 + offset : W / 2 - offset);
            _shadowDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(x, 0), shadowPosition, first);
            _shadowDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(x, H), shadowPosition, first + 1);
        }
        _shadowDataBuffer->setGLfloat_forAttribute_atIndex(float(a), alpha, first);
        _shadowDataBuffer->setGLfloat_forAttribute_atIndex(float(a), alpha, first + 1);
    };
    const double near = RVUClamp(2 * p, 0, k2);
    // The factor 2 * p fades the shadow in from nothing. At p = 0.1 both this line and the next
    // get 0.2, while at p = 0.5 the limits hold them to 0.85 and 0.65.
    pair(0, 0, RVUClamp(2 * p, 0, k0));
    pair(2, m, near);
    // The fringe takes the remaining 11 lines, with t from 0 at the offset m to 1 at m + E. The
    // last pair starts at index 4 + 2 * 10 = 24, which fills the buffer exactly.
    for (int64_t i = 0; i <= n - 3; ++i) {
        const double t = double(i) / double(n - 3);
        pair(size_t(4 + 2 * i), m + t * E, RVUClamp(2 * p, 0, near * RVUSineMap(1 - t)));
    }
    _shadowDataBuffer->updateDataBufferAttributes_withBlock(mShadowUpdate, {});
    _shadowDataBuffer->drawWithShader(_shadowShader.get());
}

void SWTransitionFlop::p_drawShadow(double p, uint64_t direction) {
    if (!_shadowShader || !_shadowShader->use()) return;
    // This both fills the buffer and draws it, so it is reached only once the shader can be used.
    updateShadowWithPercent_direction(p, direction);
    gl().glUseProgram(0);
}

void SWTransitionFlop::p_drawBackground(RVDGLDataBuffer* quad, RVDTexturedRectangle* texture) {
    if (!quad || !texture) return;
    swtransition::bindTexture(texture);
    quad->drawWithShader(_quadShader.get());
    gl().glUseProgram(0);
}

// Draws back to front without relying on depth here: still halves and shadow first, the turning
// sheet last.
void SWTransitionFlop::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!context || !GLContext::current()) return;
    GLFunctions& g = gl();
    const uint64_t direction = playedDirection(context->direction());
    const double p = swtransition::percentOf(context);
    g.glClearColor(0, 0, 0, 0);
    g.glClear(GL_COLOR_BUFFER_BIT);
    // The clear has already run, so a slide of no size gives a transparent frame rather than old
    // contents.
    if (!_colorDataBuffer) return;
    g.glEnable(GL_BLEND);
    // Replaces the blend function set at the begin; a source factor of one suits colours already
    // multiplied by their alpha.
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    RVDTexturedRectangle* outgoing = swtransition::outgoingTexture(context);

    // Late in the turn the shadow has to show on the outgoing half the sheet is coming down on, so
    // it goes over both quads. Up to 0.6 that half is drawn after it instead.
    if (p > 0.6) {
        p_drawBackground(_quadDataBuffer.get(), outgoing);
        p_drawBackground(_nextQuadDataBuffer.get(), incoming);
        p_drawShadow(p, direction);
    } else {
        // The static half covers whatever shadow fell on it.
        p_drawBackground(_nextQuadDataBuffer.get(), incoming);
        p_drawShadow(p, direction);
        p_drawBackground(_quadDataBuffer.get(), outgoing);
    }

    // The grid must be up to date before either pass below, as both the colours and the velocities
    // are drawn from this update.
    updateFlop_withPercent_direction(p, direction);
    const bool vertical = isVertical(direction);
    // Both passes are handed over as callbacks, with the blur effect null when motion blur is not
    // in use.
    swtransition::drawSheet(
        _motionBlurEffect.get(),
        [&] { p_drawFlopWithVelocity_isVertical_texture_oldTexture(false, vertical, incoming, outgoing); },
        [&] { p_drawFlopWithVelocity_isVertical_texture_oldTexture(true, vertical, incoming, outgoing); });
}

// Draws the sheet once, either as velocities or as colours. The colour pass draws the same grid
// twice with opposite culling, so that each side shows its own slide.
void SWTransitionFlop::p_drawFlopWithVelocity_isVertical_texture_oldTexture(bool velocity, bool vertical,
                                                                            RVDTexturedRectangle* texture,
                                                                            RVDTexturedRectangle* oldTexture) {
    GLFunctions& g = gl();
    if (velocity) {
        swtransition::drawVelocities(_flopVelocityShader.get(), _velocityDataBuffer.get(), false);
        g.glUseProgram(0);
        return;
    }
    if (!_flopShader || !_flopShader->use()) return;
    g.glEnable(GL_CULL_FACE);
    // The incoming half on the sheet's far side, mirrored so the half turn lands it the right way round.
    g.glCullFace(GL_BACK);
    // The normals were computed for one side of the sheet, so their sign is switched between the
    // two draws.
    _flopShader->setGLfloat_forUniform(-1, "FlipNormals");
    // The mirror runs across the centre line. Turning left to right, the point at u = 0.1 lands at
    // 0.9 of the width and so needs the incoming picture's 0.9.
    _flopShader->setMat3WithAffineTransform_forUniform(vertical ? swtransition::mirrorV() : swtransition::mirrorU(),
                                                       kRVDGLShaderUniformTextureMatrix);
    swtransition::bindTexture(texture);
    _colorDataBuffer->drawWithShader(_flopShader.get());
    g.glCullFace(GL_FRONT);
    _flopShader->setGLfloat_forUniform(1, "FlipNormals");
    // The outgoing side needs no mirror; the matrix is set again because the draw before left its
    // own in the shader.
    _flopShader->setMat3WithAffineTransform_forUniform(GFAffineTransformIdentity, kRVDGLShaderUniformTextureMatrix);
    swtransition::bindTexture(oldTexture);
    _colorDataBuffer->drawWithShader(_flopShader.get());
    // Left on, culling would also apply to the quads and the shadow of the next frame.
    g.glDisable(GL_CULL_FACE);
    g.glUseProgram(0);
}

void SWTransitionFlop::animationDidEndWithContext(SWAnimationPluginContext*) {
    // Blending can be switched off only with a current context, but the buffers and shaders are
    // let go in either case.
    if (GLContext::current()) gl().glDisable(GL_BLEND);
    p_teardown();
}

// Returns the effect to its state before the begin. It only clears members, so it may run more
// than once, and emptying the buffers is what lets another begin build them anew.
void SWTransitionFlop::p_teardown() {
    _flopShader = nullptr;
    _flopVelocityShader = nullptr;
    _shadowShader = nullptr;
    _quadShader = nullptr;
    _colorDataBuffer = nullptr;
    _velocityDataBuffer = nullptr;
    _shadowDataBuffer = nullptr;
    _colorBufferAttributes.clear();
    _velocityBufferAttributes.clear();
    _shadowBufferAttributes.clear();
    mSheetUpdate.clear();
    mVelocityUpdate.clear();
    mShadowUpdate.clear();
    _quadDataBuffer = nullptr;
    _nextQuadDataBuffer = nullptr;
    _motionBlurEffect = nullptr;
}

// Publishes the class under the names and selectors it is looked up by at run time. These strings
// must keep their spelling, and each selector has one colon for each argument of its method.
void SWTransitionFlop::obRegister(OBRegistry& r) {
    using F = SWTransitionFlop;
    // The builder lives for this one expression, so the hooks are added within it.
    SWRegisterFrameHooks(
        r.def<F, SWAnimationEffect>("SWTransitionFlop")
            .factory([] { return Ref<OBObject>(F::make()); })
            .adopts(SWFrameAnimatorProtocolName)
            .adopts(SWAnimationPluginArchivingProtocolName)
            .ivar("_numPoints", &F::_numPoints)
            .ivar("_shouldDrawMotionBlur", &F::_shouldDrawMotionBlur)
            .ivar("_colorPositionAttributeIndex", &F::_colorPositionAttributeIndex)
            .ivar("_colorTexCoordAttributeIndex", &F::_colorTexCoordAttributeIndex)
            .ivar("_colorNormalAttributeIndex", &F::_colorNormalAttributeIndex)
            .ivar("_velocityPositionAttributeIndex", &F::_velocityPositionAttributeIndex)
            .ivar("_velocityPrevPositionAttributeIndex", &F::_velocityPrevPositionAttributeIndex)
            .ivar("_shadowPositionAttributeIndex", &F::_shadowPositionAttributeIndex)
            .ivar("_shadowAlphaAttributeIndex", &F::_shadowAlphaAttributeIndex)
            .classMethod("animationName", &F::animationName)
            .classMethod("animationCategory", &F::animationCategory)
            .classMethod("supportedTypes", &F::supportedTypes)
            .classMethod("directionType", &F::directionType)
            .classMethod("defaultAttributes", &F::defaultAttributes)
            .classMethod("thumbnailImageDurationFractionForType:", &F::thumbnailImageDurationFractionForType)
            .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &F::upgradeAttributes)
            .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &F::downgradeAttributes));
}
