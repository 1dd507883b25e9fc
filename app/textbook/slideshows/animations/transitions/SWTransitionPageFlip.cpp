/*
 * Plays a page turn: the incoming slide is drawn flat and whole, and the outgoing slide goes over
 * it on a square grid of points bent round a moving cylinder. The begin makes shaders and meshes,
 * each frame places the points anew from the percent and then draws them, and the end drops
 * everything. curlAtPercent holds the timing of the bend, pageOpacity that of the fade. With
 * motion blur a second mesh keeps each point's place in this frame and in the one before. Recoding
 * directions for other versions stands apart from the drawing.
 */
#include "app/textbook/slideshows/animations/transitions/SWTransitionPageFlip.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimationPluginContext.h"
#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "app/textbook/slideshows/animations/SWFrameHooksRegistration.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLMotionBlurEffect.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(SWTransitionPageFlip);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWTransitionPageFlip";
constexpr double kPi = std::numbers::pi;
// The limit is inclusive: a version equal to it is still converted.
constexpr uint64_t kLastClassicVersion = 99999999999ull;

// Uses the current context without a check, so the begin and the frame test GLContext::current()
// before they come here.
GLFunctions& gl() { return GLContext::current()->gl(); }

// The attributes replaced by a copy whose key holds the value the map gives.
void convertDirection(OBValue* attributes, std::string_view key, uint64_t (*map)(uint64_t)) {
    // Attributes that are null, no dictionary or without the key are left as they are; no
    // direction is added.
    if (!attributes || !attributes->isDictionary()) return;
    const OBValue* direction = attributes->dictionary().find(key);
    if (!direction) return;
    // The found value belongs to the dictionary about to be replaced, so it is read into the copy
    // first and the original is overwritten last.
    OBValue copy = *attributes;
    copy.mutableDictionary().set(std::string(key), OBValue(map(direction->unsignedLongLongValue())));
    *attributes = copy;
}

// The two maps undo each other for the four known codes: 3 becomes 14 and 14 becomes 3 again. An
// unknown code goes to 12 one way and to 1 the other, which are themselves a pair.
uint64_t fromClassic(uint64_t d) { return d == 1 ? 12 : d == 2 ? 11 : d == 3 ? 14 : d == 4 ? 13 : 12; }
uint64_t toClassic(uint64_t d) { return d == 11 ? 2 : d == 12 ? 1 : d == 13 ? 4 : d == 14 ? 3 : 1; }

}  // namespace

Ref<SWTransitionPageFlip> SWTransitionPageFlip::make() { return adopt(new SWTransitionPageFlip()); }

SWTransitionPageFlip::~SWTransitionPageFlip() { p_teardown(); }

void SWTransitionPageFlip::upgradeAttributes(OBValue* attributes, std::string, std::string*, int32_t type,
                                             bool isFromClassic, uint64_t version) {
    // All three conditions must hold, or the attributes stay untouched.
    if (type != 3 || version > kLastClassicVersion || !isFromClassic) return;
    convertDirection(attributes, SWTransitionAttributesDirection, &fromClassic);
}

void SWTransitionPageFlip::downgradeAttributes(OBValue* attributes, std::string*, std::string*, int32_t type,
                                               bool isToClassic, uint64_t version) {
    if (type != 3 || version > kLastClassicVersion || !isToClassic) return;
    convertDirection(attributes, "direction", &toClassic);
}

// Works in page units, where the slide runs from -1 to 1 on both axes, so the result does not
// depend on the slide's size.
SWTransitionPageFlip::Curl SWTransitionPageFlip::curlAtPercent(double p, uint64_t direction) {
    // Eases the percent with a slow start and a fast finish: 0 gives 0, 0.5 gives about 0.396 and
    // 1 gives 1.
    const double e = (std::sin((p - 1) * kPi / 2) + p + 1) / 2;
    // The bend starts slanted by 45 degrees and straightens as e nears 1. The vertical directions
    // turn the whole movement by a quarter turn; LeftToRight has no case here, as it is mirrored
    // when the points are placed.
    double a = -(kPi / 4) * (1 - e);
    if (direction == TopToBottom) a += kPi / 2;
    if (direction == BottomToTop) a -= kPi / 2;
    const double g = double(0.2f);
    // The bending line travels from 1.2 to -1.2, past both edges. The radius shrinks from 0.5 and
    // stops at 0.2 once e reaches 0.75, which also keeps it from nearing zero, as it is divided by
    // later. The bend reaches its full half turn at e 0.5.
    return {e, a, 1.2 * (1 - 2 * e), std::max(0.5 - 2 * g * e, g), std::min(2 * kPi * e, kPi)};
}

// Full until 0.75, then falling in a straight line: 0.9 gives 0.4 and 1 gives 0. Without the
// minimum, earlier percents would give more than 1.
float SWTransitionPageFlip::pageOpacity(double p) { return float(std::min(1.0, 1 - 4 * (p - 0.75))); }

void SWTransitionPageFlip::initWithAnimationContext(SWAnimationContext* context) {
    SWAnimationEffect::initWithAnimationContext(context);
    // Points along one side, so the mesh has 900. This and the blur flag have to be set before the
    // begin, which sizes and chooses the meshes by them.
    _numPoints = 30;
    _shouldDrawMotionBlur = swtransition::drawsMotionBlur(context);
}

void SWTransitionPageFlip::animationWillBeginWithContext(SWAnimationPluginContext* context) {
    static const char* method = "-[SWTransitionPageFlip animationWillBeginWithContext:]";
    // Nothing is made without a context; a later frame then finds no mesh and only clears.
    if (!context || !GLContext::current()) return;
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    swtransition::setUpTexture(incoming);
    swtransition::setUpTexture(context->textures().empty() ? nullptr : context->textures().front().get());
    swtransition::bindTexture(incoming);

    _colorShader = RVDGLShader::makeWithShaderFileName(
        "SWTransitionPageFlip", SWBundle(),
        {kRVDGLShaderUniformMVPMatrix, "FlipNormals", "SpecularColor", kRVDGLShaderUniformTextureMatrix,
         kRVDGLShaderUniformTexture, kRVDGLShaderUniformOpacity},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeNormal, kRVDGLShaderAttributeTexCoord}, {});
    // A shader that failed is reported but does not stop the begin; drawing the page later gives
    // up when the shader cannot be used.
    if (!_colorShader->isValid() && _colorShader->error())
        RVUAssertionHandler::currentHandler()->report(method, kSourcePath, 170, _colorShader->error()->localizedDescription());
    _quadShader = RVDGLShader::makeDefaultTextureShader();
    _colorShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    _quadShader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    // One projection serves the flat slide, the page and the velocities, so that they line up.
    const UXTransform3D projection = swtransition::projection(mAnimationContext);
    _colorShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);
    _quadShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);

    // The same size test as in createArrays, so no blur effect is made for a slide that gets no
    // mesh.
    const bool drawable = swtransition::sheetSize(mAnimationContext, incoming).width > 0;
    if (_shouldDrawMotionBlur && mAnimationContext && drawable) {
        _velocityShader = RVDGLShader::makeDefaultVelocityMeshShader();
        _velocityShader->setMat4WithTransform3D_forUniform(projection, kRVDGLShaderUniformMVPMatrix);
        const GFSize slide = mAnimationContext->slideRect().size;
        _motionBlurEffect = RVDGLMotionBlurEffect::makeWithFramebufferSize(slide, slide);
        if (_motionBlurEffect) _motionBlurEffect->updateVelocityScaleInShader(_velocityShader.get());
    }
    createArrays(incoming);
    gl().glClearColor(0, 0, 0, 0);
}

void SWTransitionPageFlip::createArrays(RVDTexturedRectangle* texture) {
    // A second begin without an end keeps the mesh it finds.
    if (_colorDataBuffer) return;
    const GFSize size = swtransition::sheetSize(mAnimationContext, texture);
    if (size.width <= 0) return;  // nothing to draw for a slide of no size
    // Kept because each frame scales the page units by this size.
    mMeshSize = size;
    _colorBufferAttributes = swtransition::sheetAttributes();
    // These indices must follow the order in which sheetAttributes lists its records;
    // velocityAttributes is tied to its own two in the same way.
    _colorPositionAttributeIndex = 0, _colorTexCoordAttributeIndex = 1, _colorNormalAttributeIndex = 2;
    _colorDataBuffer = swtransition::makeMesh(_colorBufferAttributes, _numPoints);
    if (!_colorDataBuffer) return;
    if (_shouldDrawMotionBlur) {
        _velocityBufferAttributes = swtransition::velocityAttributes();
        _velocityPositionAttributeIndex = 0, _velocityPrevPositionAttributeIndex = 1;
        _velocityDataBuffer = swtransition::makeMesh(_velocityBufferAttributes, _numPoints);
    }
    _quadDataBuffer = RVDGLDataBuffer::makeWithVertexRect(RVDRectWithSize(size), RVDRectUnit());

    RVDGLDataBufferAttribute* position = _colorBufferAttributes[_colorPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* texCoord = _colorBufferAttributes[_colorTexCoordAttributeIndex].get();
    RVDGLDataBufferAttribute* normal = _colorBufferAttributes[_colorNormalAttributeIndex].get();
    // The order matters: each frame takes entry 0 as the position and entry 1 as the normal.
    mSheetUpdate = {position, normal};
    const int64_t n = _numPoints;
    // Dividing by n - 1 puts the last point exactly on the edge: with 30 points, j 29 gives x = W.
    // It also means that n must be at least 2.
    const double W = size.width, H = size.height, last = double(n - 1);
    _colorDataBuffer->updateDataBufferAttributes_withBlock({position, texCoord, normal}, [&] {
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                const size_t index = size_t(j + i * n);
                const double x = double(j) * W / last, y = double(i) * H / last;
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(x), float(y), 0, position, index);
                // The second texture coordinate runs against y, so the row at y 0 takes 1. It
                // stays with its point for good, which is what makes the picture bend along with
                // the page.
                _colorDataBuffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(x / W, 1 - y / H), texCoord, index);
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(0, 0, 1, normal, index);
            }
    });
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = _velocityBufferAttributes[_velocityPositionAttributeIndex].get();
    RVDGLDataBufferAttribute* before = _velocityBufferAttributes[_velocityPrevPositionAttributeIndex].get();
    mVelocityUpdate = {now, before};
    // Both places start out equal, so a page that has not moved yet has no velocity.
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, [&] {
        for (size_t index = 0; index < size_t(n * n); ++index) {
            const RVDGLPoint3D p = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, now, index);
            _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(p.x, p.y, p.z, before, index);
        }
    });
}

// Measures how far each point lies past the bending line and leaves it flat, rolls it round the
// cylinder or carries it on straight beyond, then turns the result back into slide coordinates.
// The points are worked out from the flat grid each time, so no error builds up from frame to
// frame.
void SWTransitionPageFlip::update_withPercent_direction(double p, uint64_t direction) {
    if (!_colorDataBuffer) return;
    const double W = mMeshSize.width, H = mMeshSize.height;
    const Curl k = curlAtPercent(p, direction);
    const double ca = std::cos(k.a), sa = std::sin(k.a);
    const bool mirrored = direction == LeftToRight;
    const int64_t n = _numPoints;
    RVDGLDataBufferAttribute* position = mSheetUpdate[0];
    RVDGLDataBufferAttribute* normal = mSheetUpdate[1];
    // Takes page units to slide units: -1 becomes 0, 0 the middle and 1 the full width or height.
    auto place = [&](double x, double y, double z, size_t index) {
        _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(W * double(float((x + 1) / 2))),
                                                            float(H * double(float((y + 1) / 2))), float(z), position,
                                                            index);
    };
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) {
            const size_t index = size_t(j + i * n);
            const double Y = 2 * double(i) / double(n - 1) - 1, X0 = 2 * double(j) / double(n - 1) - 1;
            // For LeftToRight x is negated here and again after the bend, so one set of formulas
            // serves both sides.
            const double X = mirrored ? -X0 : X0;
            // The signed distance past the bending line, measured at right angles to it.
            const double d = X * ca + Y * sa - k.c;
            // Points the line has not reached stay in place. At percent 0 the corner at (1, -1)
            // already lies about 0.21 past the line, but the bend's angle is still 0, so the
            // straight branch below leaves it flat as well.
            if (d < 0) {
                place(X0, Y, 0, index);
                _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(0, 0, -1, normal, index);
                continue;
            }
            // The place along the bending line, which rolling does not change.
            const double t = Y * ca - X * sa;
            double along, z, sigma, kappa;
            // Within the arc, the distance on the flat page becomes arc length, so the page is not
            // stretched. At percent 0.5 the radius is about 0.341 and the arc about 0.85 long; a
            // point 0.2 past the line turns by about 0.586 radians, moves 0.189 along and rises
            // 0.057.
            if (d < k.theta * k.R) {
                const double phi = d / k.R;
                along = k.R * std::sin(phi), z = k.R * (1 - std::cos(phi));
                sigma = std::sin(phi), kappa = std::cos(phi);
            } else {
                // Past the arc the page goes on along the tangent, meeting the arc without a break
                // where q is 0. After a full half turn it runs back over the flat part at twice
                // the radius.
                const double q = d - k.theta * k.R;
                along = k.R * std::sin(k.theta) + q * std::cos(k.theta);
                z = k.R * (1 - std::cos(k.theta)) + q * std::sin(k.theta);
                sigma = std::sin(k.theta), kappa = std::cos(k.theta);
            }
            // Undoes the shift by k.c, and the next lines undo the rotation by k.a. At percent 1
            // for RightToLeft this leaves no point right of -1.2 + 0.2 = -1, so the whole page has
            // left the slide.
            along += k.c;
            double x = along * ca - t * sa;
            const double y = t * ca + along * sa;
            if (mirrored) x = -x;
            place(x, y, z, index);
            const double nx = -ca * sigma, ny = -sa * sigma, nz = -kappa;
            // The length is 1 but for rounding, so the division only tidies the normal up.
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            const double s = length > 0 ? 1 / length : 0;
            _colorDataBuffer->setGLPoint3D_forAttribute_atIndex(float(nx * s), float(ny * s), float(nz * s), normal, index);
        }
    // The texture coordinates are not written, so only positions and normals are sent.
    _colorDataBuffer->updateDataBufferAttributes_withBlock(mSheetUpdate, {});
    if (!_velocityDataBuffer) return;
    RVDGLDataBufferAttribute* now = mVelocityUpdate[0];
    RVDGLDataBufferAttribute* before = mVelocityUpdate[1];
    // Runs after the page has been placed, as it reads the new positions from there. The old place
    // has to be saved as the previous one before it is overwritten, or the two would be equal and
    // the blur would vanish.
    for (size_t index = 0; index < size_t(n * n); ++index) {
        const RVDGLPoint3D last = _velocityDataBuffer->GLPoint3DForAttribute_atIndex(now, index);
        const RVDGLPoint3D next = _colorDataBuffer->GLPoint3DForAttribute_atIndex(position, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(last.x, last.y, last.z, before, index);
        _velocityDataBuffer->setGLPoint3D_forAttribute_atIndex(next.x, next.y, next.z, now, index);
    }
    _velocityDataBuffer->updateDataBufferAttributes_withBlock(mVelocityUpdate, {});
}

void SWTransitionPageFlip::renderFrameWithContext(SWAnimationPluginContext* context) {
    if (!context || !GLContext::current()) return;
    GLFunctions& g = gl();
    const double p = swtransition::percentOf(context);
    g.glClearColor(0, 0, 0, 0);
    g.glClear(GL_COLOR_BUFFER_BIT);
    // Tested after the clear, so a transition with nothing to draw still leaves an empty frame and
    // not the last one.
    if (!_colorDataBuffer || !_quadDataBuffer) return;
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    RVDTexturedRectangle* incoming = swtransition::incomingTexture(context);
    RVDTexturedRectangle* outgoing = swtransition::outgoingTexture(context);
    // The incoming slide goes first, so that the page blends over it.
    swtransition::bindTexture(incoming);
    _quadDataBuffer->drawWithShader(_quadShader.get());
    g.glUseProgram(0);
    // Called once and outside the drawing blocks: each call moves the current places to the
    // previous ones, so a second call at the same percent would wipe out the velocities.
    update_withPercent_direction(p, context->direction());
    swtransition::drawSheet(
        _motionBlurEffect.get(), [&] { p_drawFlipWithVelocity_percent_texture(false, p, outgoing); },
        [&] { p_drawFlipWithVelocity_percent_texture(true, p, outgoing); });
}

void SWTransitionPageFlip::p_drawFlipWithVelocity_percent_texture(bool velocity, double p,
                                                                  RVDTexturedRectangle* texture) {
    GLFunctions& g = gl();
    if (velocity) {
        swtransition::drawVelocities(_velocityShader.get(), _velocityDataBuffer.get(), true);
        g.glUseProgram(0);
        return;
    }
    // Given up before any culling state is set, so there is nothing to restore.
    if (!_colorShader->use()) return;
    g.glEnable(GL_CULL_FACE);
    _colorShader->setMat3WithAffineTransform_forUniform(GFAffineTransformIdentity, kRVDGLShaderUniformTextureMatrix);
    _colorShader->setGLfloat_forUniform(pageOpacity(p), kRVDGLShaderUniformOpacity);
    // The highlight is cleared here because the second pass below leaves its own value in the
    // shader.
    _colorShader->setGLfloat_forUniform(0, "SpecularColor");
    // The shader gives premultiplied colour, so the fading page composes rightly also through motion blur.
    g.glEnable(GL_BLEND);
    g.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    swtransition::bindTexture(texture);
    // The flat page presents its back faces; the part rolled over, its front faces with a faint highlight.
    g.glCullFace(GL_FRONT);
    _colorShader->setGLfloat_forUniform(-1, "FlipNormals");
    // Both passes draw the whole mesh and leave it to culling to pick the triangles. The part
    // rolled over comes second, so it blends on top of the flat part.
    _colorDataBuffer->drawWithShader(_colorShader.get());
    g.glCullFace(GL_BACK);
    _colorShader->setGLfloat_forUniform(1, "FlipNormals");
    _colorShader->setGLfloat_forUniform(0.001f, "SpecularColor");
    _colorDataBuffer->drawWithShader(_colorShader.get());
    // Culling would otherwise stay on and apply to the flat slide drawn at the start of the next
    // frame.
    g.glDisable(GL_CULL_FACE);
    g.glUseProgram(0);
}

void SWTransitionPageFlip::animationDidEndWithContext(SWAnimationPluginContext*) { p_teardown(); }

// Runs at the end and again on destruction, which does no harm as it only clears. The update lists
// hold plain pointers to the attribute records, so they are emptied along with them, and dropping
// the colour mesh lets a later begin build anew.
void SWTransitionPageFlip::p_teardown() {
    _motionBlurEffect = nullptr;
    _colorBufferAttributes.clear();
    _velocityBufferAttributes.clear();
    mSheetUpdate.clear();
    mVelocityUpdate.clear();
    _colorShader = nullptr;
    _velocityShader = nullptr;
    _quadShader = nullptr;
    _colorDataBuffer = nullptr;
    _velocityDataBuffer = nullptr;
    _quadDataBuffer = nullptr;
}

// The names given here are what the runtime looks up, so renaming a C++ member leaves its string
// to be changed by hand. Each colon in a method's name stands for one argument.
void SWTransitionPageFlip::obRegister(OBRegistry& r) {
    using F = SWTransitionPageFlip;
    // The builder lives for this one expression, so the hooks are added within it.
    SWRegisterFrameHooks(
        r.def<F, SWAnimationEffect>("SWTransitionPageFlip")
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
            .classMethod("animationName", &F::animationName)
            .classMethod("animationCategory", &F::animationCategory)
            .classMethod("supportedTypes", &F::supportedTypes)
            .classMethod("directionType", &F::directionType)
            .classMethod("thumbnailImageDurationFractionForType:", &F::thumbnailImageDurationFractionForType)
            .classMethod("upgradeAttributes:animationName:warning:type:isFromClassic:version:", &F::upgradeAttributes)
            .classMethod("downgradeAttributes:animationName:warning:type:isToClassic:version:", &F::downgradeAttributes));
}
