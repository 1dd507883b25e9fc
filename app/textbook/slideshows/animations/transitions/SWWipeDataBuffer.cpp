/*
 * Turns a percent into two triangle strips, one solid and one fading, and draws them with their
 * own shaders. A draw first recomputes the edge position, clamps the vertices to the picture and
 * rewrites both buffers, then uses the returned counts as draw ranges. Direction and blur fraction
 * are read at every update, so they may change between frames, but both start at 0 and need
 * setting before the first one. The matrix goes to the shaders when it is set, not when drawing.
 */
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"

#include "app/textbook/slideshows/animations/SWBundleLookupClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWWipeDataBuffer);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Transitions/SWWipeDataBuffer";

// Direction of travel with y up: {1, -1} starts at the top left and moves right and down.
struct Step {
    int dx, dy;
};

// The unit step of a direction code, or none for a code outside the table.
bool stepForDirection(uint64_t direction, Step* step) {
    switch (direction) {
    case 11: *step = {1, 0}; return true;
    case 12: *step = {-1, 0}; return true;
    case 13: *step = {0, -1}; return true;
    case 14: *step = {0, 1}; return true;
    case 21: *step = {1, -1}; return true;
    case 22: *step = {-1, -1}; return true;
    case 23: *step = {1, 1}; return true;
    case 24: *step = {-1, 1}; return true;
    default: return false;
    }
}

Ref<RVDGLDataBufferAttribute> attribute(const char* name, GLint components) {
    // The kit keeps every attribute as floats; normalised bytes and shorts would carry the same values.
    return RVDGLDataBufferAttribute::make(name, GL_STREAM_DRAW, GL_FLOAT, false, components);
}

}  // namespace

Ref<SWWipeDataBuffer> SWWipeDataBuffer::makeWithVertexRect_textureRect(GFRect vertexRect, GFRect textureRect) {
    Ref<SWWipeDataBuffer> b = adopt(new SWWipeDataBuffer());
    b->mVertexRect = vertexRect;
    b->mTextureRect = textureRect;
    // Attributes are kept as members because later vertex writes address the buffers through these
    // same objects.
    b->mSolidPositionAttribute = attribute(kRVDGLShaderAttributePosition, 2);
    b->mSolidTexCoordAttribute = attribute(kRVDGLShaderAttributeTexCoord, 2);
    b->mSolidDataBuffer =
        RVDGLDataBuffer::make({b->mSolidPositionAttribute, b->mSolidTexCoordAttribute}, maximumVertexCount, 0, true);
    b->mSolidShader = RVDGLShader::makeDefaultTextureAndOpacityShader();
    b->mWipePositionAttribute = attribute(kRVDGLShaderAttributePosition, 2);
    b->mWipeTexCoordAttribute = attribute(kRVDGLShaderAttributeTexCoord, 2);
    b->mWipeOpacityAttribute = attribute("Opacity", 1);
    b->mWipeDataBuffer =
        RVDGLDataBuffer::make({b->mWipePositionAttribute, b->mWipeTexCoordAttribute, b->mWipeOpacityAttribute},
                              maximumVertexCount, 0, true);
    b->mWipeShader = RVDGLShader::makeWithShaderFileName(
        "SWWipeDataBuffer", SWBundle(), {kRVDGLShaderUniformMVPMatrix, kRVDGLShaderUniformTexture, kRVDGLShaderUniformOpacity},
        {kRVDGLShaderAttributePosition, kRVDGLShaderAttributeTexCoord, "Opacity"}, {});
    for (RVDGLDataBuffer* buffer : {b->mSolidDataBuffer.get(), b->mWipeDataBuffer.get()})
        if (buffer) buffer->setDrawMode(GL_TRIANGLE_STRIP);
    // Sampler value 0 means texture unit 0, so the picture has to be bound there when drawing.
    for (RVDGLShader* shader : {b->mSolidShader.get(), b->mWipeShader.get()})
        if (shader) shader->setGLint_forUniform(0, kRVDGLShaderUniformTexture);
    return b;
}

SWWipeDataBuffer::~SWWipeDataBuffer() = default;

// The references stay set afterwards, so the null checks in the other methods do not detect a
// torn-down object.
void SWWipeDataBuffer::teardown() {
    for (RVDGLShader* shader : {mSolidShader.get(), mWipeShader.get()})
        if (shader) shader->teardown();
    for (RVDGLDataBuffer* buffer : {mSolidDataBuffer.get(), mWipeDataBuffer.get()})
        if (buffer) buffer->teardown();
}

// Drawing never resends the matrix, so it has to be set before the first draw.
void SWWipeDataBuffer::setMVPMatrix(const UXTransform3D& matrix) {
    mMVPMatrix = matrix;
    for (RVDGLShader* shader : {mSolidShader.get(), mWipeShader.get()})
        if (shader) shader->setMat4WithTransform3D_forUniform(matrix, kRVDGLShaderUniformMVPMatrix);
}

GFPoint SWWipeDataBuffer::p_texCoordFromX_y(double x, double y) const {
    // A side without length maps to 0 instead of dividing by zero. With a 130 by 100 picture and a
    // unit texture rectangle, (65, 25) gives (0.5, 0.25).
    const GFRect& r = mVertexRect;
    const GFPoint normalized = GFPointMake(r.size.width > 0 ? (x - r.origin.x) / r.size.width : 0,
                                           r.size.height > 0 ? (y - r.origin.y) / r.size.height : 0);
    const GFPoint t = RVDPointFromNormalizedRect(normalized, mTextureRect);
    return GFPointMake(float(t.x), float(t.y));
}

void SWWipeDataBuffer::p_updateVertexInBuffer_atIndex_x_y_opacity(RVDGLDataBuffer* buffer, size_t index, double x,
                                                                   double y, double opacity) {
    // The buffer's identity selects the attribute set. The solid strip has no opacity attribute,
    // so the value passed for it is dropped.
    const bool wipe = buffer == mWipeDataBuffer.get();
    buffer->setGLPoint2D_forAttribute_atIndex(p_texCoordFromX_y(x, y),
                                              wipe ? mWipeTexCoordAttribute.get() : mSolidTexCoordAttribute.get(), index);
    buffer->setGLPoint2D_forAttribute_atIndex(GFPointMake(float(x), float(y)),
                                              wipe ? mWipePositionAttribute.get() : mSolidPositionAttribute.get(), index);
    if (wipe) buffer->setGLfloat_forAttribute_atIndex(float(opacity), mWipeOpacityAttribute.get(), index);
}

void SWWipeDataBuffer::updateWipeWithPercent_solidVertexCount_wipeVertexCount(double p, size_t* solidCount,
                                                                              size_t* wipeCount) {
    size_t solid = 0, wipe = 0;
    // Both strips are needed; zero counts leave the caller nothing to draw.
    if (!mSolidDataBuffer || !mWipeDataBuffer) {
        if (solidCount) *solidCount = 0;
        if (wipeCount) *wipeCount = 0;
        return;
    }
    Step step{};
    // The initial direction 0 is not in the table either, so an update before setDirection ends up
    // here.
    if (!stepForDirection(mDirection, &step)) {
        // Collapsed strips would show nothing of the picture: the table's first direction plays instead.
        RVUAssertionHandler::currentHandler()->report(
            "-[SWWipeDataBuffer updateWipeWithPercent:solidVertexCount:wipeVertexCount:]", kSourcePath, 138,
            "Unknown direction!");
        step = {1, 0};
    }
    const double dx = step.dx, dy = step.dy;
    const double W = mVertexRect.size.width, H = mVertexRect.size.height;
    // std::clamp needs a lower bound no greater than the upper, hence the max for a negative size.
    auto clampX = [W](double x) { return std::clamp(x, 0.0, std::max(W, 0.0)); };
    auto clampY = [H](double y) { return std::clamp(y, 0.0, std::max(H, 0.0)); };
    const bool diagonal = step.dx != 0 && step.dy != 0;

    // The band is measured from the width for vertical wipes too: 130 wide at 2/13 gives 20 in
    // every direction.
    const double b = W * mBlurFraction;
    double bx, by;
    if (diagonal) {
        // Chosen so that the band is b thick at right angles to the slanted edge. For 130 by 100
        // and b = 20, bx is about 16.4 and by about 12.6, in the ratio W to H, which keeps the
        // edge parallel to the diagonal.
        bx = b / (2 * std::sin(std::atan(H / W)));
        by = b / (2 * std::sin(std::atan(W / H)));
    } else {
        // Across the travel the band spans the whole side, so that axis never limits the ramp
        // further down.
        bx = step.dx == 0 ? W : b;
        by = step.dy == 0 ? H : b;
    }
    // Trailing edge of the band: it starts one band outside the picture and ends at the far side.
    // With W = 130 and bx = 20, it runs from -20 at 0 through 55 at 0.5 to 130 at 1.
    const double fx = step.dx == 0 ? bx : (bx + W) * p - bx;
    const double fy = step.dy == 0 ? by : (by + H) * p - by;
    double sx, sy;
    if (diagonal) {
        sx = step.dx == -1 ? W : 0;
        sy = step.dy == -1 ? H : 0;
    } else {
        const bool back = step.dx == -1 || step.dy == -1;
        // A backward straight wipe starts at (W, H), so both offsets are subtracted, the one
        // across the travel included.
        sx = back ? W : 0;
        sy = back ? H : 0;
    }
    // A slanted edge must reach the far corner, so it meets the adjoining sides at twice the
    // distance: 2W and 2H at the end.
    const double k = diagonal ? 2 : 1;
    const double lx = k * bx, ly = k * by;
    // How far the trailing edge is past the far sides. On a diagonal both turn positive together,
    // once the edge passes the centre.
    const double ex = k * fx - W, ey = k * fy - H;
    // Overshoot of the leading edge. Once a diagonal's trailing edge has rounded the corner, its
    // ends run along the opposite sides from 0 again, so a full side is taken off.
    const double ox = lx + ex - (diagonal && ex > 0 ? W : 0);
    const double oy = ly + ey - (diagonal && ey > 0 ? H : 0);
    const double exP = std::max(ex, 0.0), eyP = std::max(ey, 0.0), oxP = std::max(ox, 0.0), oyP = std::max(oy, 0.0);
    // Share of the ramp cut off at the start side: an edge at -12.5 with a band of 20 gives 0.625,
    // so a0 is 0.375.
    const double m = fx > 0 ? 0 : -fx / lx, n = fy > 0 ? 0 : -fy / ly;
    const double a0 = 1 - std::max(m, n);
    // Opacity where the leading edge is cut off: 12.5 past the far side with a band of 20 gives
    // 0.625, and 0 while it is still inside.
    const double a1 = std::min(oxP / lx, oyP / ly);

    RVDGLDataBuffer* solidBuffer = mSolidDataBuffer.get();
    RVDGLDataBuffer* wipeBuffer = mWipeDataBuffer.get();
    auto addSolid = [&](double x, double y) { p_updateVertexInBuffer_atIndex_x_y_opacity(solidBuffer, solid++, x, y, 1); };
    auto addWipe = [&](double x, double y, double a) {
        p_updateVertexInBuffer_atIndex_x_y_opacity(wipeBuffer, wipe++, clampX(x), clampY(y), a);
    };
    auto write = [&] {
        if (!diagonal) {
            // The sign covers both axes, because the step is zero on one of them.
            const double s = dx + dy;
            addSolid(sx, sy);
            addSolid(clampX(sx + s * fx), sy);
            addSolid(sx, clampY(sy + s * fy));
            addSolid(clampX(sx + s * fx), clampY(sy + s * fy));
            addWipe(sx + dx * fx, sy + dy * fy, a0);
            addWipe(sx + dx * fx + dy * lx, sy + dy * fy + dx * ly, a0);
            addWipe(sx + dx * (lx + fx), sy + dy * (ly + fy), a1);
            addWipe(sx + dy * lx + dx * (lx + fx), sy + dx * ly + dy * (ly + fy), a1);
            return;
        }
        addSolid(sx, sy);
        // The doubled corner makes an empty first triangle, so the next three points form the
        // corner triangle and two more can extend the strip.
        addSolid(sx, sy);
        addSolid(clampX(sx + 2 * dx * fx), sy);
        addSolid(sx, clampY(sy + 2 * dy * fy));
        // Past the centre the solid part has five corners, so the strip continues to where the
        // edge cuts the far sides.
        if (exP > 0 || eyP > 0) {
            addSolid(sx + dx * W, clampY(sy + dy * eyP));
            addSolid(clampX(sx + dx * exP), sy + dy * H);
        }
        // Ends of the trailing edge: on the sides through the start corner before the centre, on
        // the opposite sides after it.
        const double D = exP > 0 ? exP : 2 * fx, E = eyP > 0 ? dy * H : 0;
        const double X = exP > 0 ? dx * W : 0, Y = eyP > 0 ? eyP : 2 * fy;
        addWipe(sx + dx * D, sy + E, a0);
        addWipe(sx + X, sy + dy * Y, a0);
        addWipe(sx + dx * (lx + D), sy + E, a1);
        addWipe(sx + X, sy + dy * (ly + Y), a1);
        // Here the far diagonal lies inside the band, so two more points carry the strip on to the
        // leading edge. For 130 by 100 at 0.45, oxP is about 1.8, a1 about 0.05 and a2 0.
        if (exP == 0 && oxP > 0) {
            const double a2 = std::max(0.0, std::min((oxP - W) / lx, (oyP - H) / ly));
            addWipe(sx + dx * W, clampY(sy + dy * oyP), a2);
            addWipe(clampX(sx + dx * oxP), sy + dy * H, a2);
        }
    };
    // Written in place; the next draw sends them into the GL buffer the last one did not read.
    write();
    if (solidCount) *solidCount = solid;
    if (wipeCount) *wipeCount = wipe;
}

void SWWipeDataBuffer::drawWipeWithPercent_opacity(double percent, double opacity) {
    size_t solid = 0, wipe = 0;
    // Has to come first: it fills the buffers and supplies the counts, 4 or 6, for the ranges
    // below.
    updateWipeWithPercent_solidVertexCount_wipeVertexCount(percent, &solid, &wipe);
    for (RVDGLShader* shader : {mSolidShader.get(), mWipeShader.get()})
        if (shader) shader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
    if (mSolidDataBuffer) mSolidDataBuffer->drawWithShader_range(mSolidShader.get(), 0, solid);
    if (mWipeDataBuffer) mWipeDataBuffer->drawWithShader_range(mWipeShader.get(), 0, wipe);
}

void SWWipeDataBuffer::obRegister(OBRegistry& r) {
    using B = SWWipeDataBuffer;
    // The init selector is a class method here, since the factory allocates the object itself.
    r.def<B, OBObject>("SWWipeDataBuffer")
        .ivar("mDirection", &B::mDirection)
        .ivar("mBlurFraction", &B::mBlurFraction)
        .ivar("mMVPMatrix", &B::mMVPMatrix)
        .ivar("mVertexRect", &B::mVertexRect)
        .ivar("mTextureRect", &B::mTextureRect)
        .classMethod("initWithVertexRect:textureRect:", &B::makeWithVertexRect_textureRect)
        .property("direction", &B::direction, &B::setDirection)
        .property("blurFraction", &B::blurFraction, &B::setBlurFraction)
        .exposed("drawWipeWithPercent:opacity:", &B::drawWipeWithPercent_opacity)
        .exposed("p_texCoordFromX:y:", &B::p_texCoordFromX_y);
}
