/*
 * Fills the vertex data of the star-shaped glints and sets their shader values for a frame. The
 * hooks ask p_ridesPiece whether a glint has a piece under it: if so they copy start, speed and
 * colour from that piece's first corner, otherwise they use random or fixed values.
 * setObjectSystem therefore has to run before the engine fills the buffer, or all glints count as
 * extra ones. Within one glint, speedAtIndexPoint has to come first, because it stores the start
 * point that the centre and corner hooks read.
 */
#include "app/textbook/slideshows/animations/builds/SWShimmerParticleSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerObjectSystem.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWShimmerParticleSystem);

// Corners go round each quad in order, which the triangle split in
// vertexPositionAtVertexIndex_particleIndexPoint relies on. The rays begin where the centre square
// ends, at 0.3 and 0.7, so the quads touch without overlapping.
const float SWShimmerParticleSystem::glintShape[quadsPerGlint][4][2] = {
    {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.7f, 0.7f}, {0.3f, 0.7f}},
    {{0.48828125f, 0.7f}, {0.51171875f, 0.7f}, {0.51171875f, 0.98f}, {0.48828125f, 0.98f}},
    {{0.7f, 0.51171875f}, {0.98f, 0.51171875f}, {0.98f, 0.48828125f}, {0.7f, 0.48828125f}},
    {{0.48828125f, 0.02f}, {0.51171875f, 0.02f}, {0.51171875f, 0.3f}, {0.48828125f, 0.3f}},
    {{0.02f, 0.48828125f}, {0.3f, 0.48828125f}, {0.3f, 0.51171875f}, {0.02f, 0.51171875f}},
};

Ref<SWShimmerParticleSystem> SWShimmerParticleSystem::makeWithParticleSize(GFSize particleSize, size_t count,
                                                                           GFSize objectSize, GFSize slideSize,
                                                                           double duration, RVDGLShader* shader,
                                                                           Ref<OBError>* error) {
    // A count above 3276 is passed on as 3277, still past the cap but small. The second test then
    // refuses it whatever checkGrid answers.
    if (!checkGrid(double(std::min(count, maximumCount + 1)), 1, error) || count > maximumCount) return nullptr;
    return adopt(new SWShimmerParticleSystem(count, 1, particleSize, objectSize, slideSize,
                                             SWBuildDurationAtLeast(duration, shortestDuration), 0, shader));
}

// The (1 − q)¹⁵ weight lets 25q rule only at the very start, then hands over to (1 − q)². The size
// is 0 at q = 0, about 1.16 at 0.1, 0.25 at 0.5 and 0 again at 1.
double SWShimmerParticleSystem::particleScalePercent(double q) {
    return RVUMix((1 - q) * (1 - q), 25 * q, std::pow(1 - q, 15));
}

std::array<float, 2> SWShimmerParticleSystem::p_hullPoint_inVertexRect(float x, float y, GFRect rect) {
    return {float(rect.origin.x + x * rect.size.width), float(rect.origin.y + y * rect.size.height)};
}

// The pointers are kept without ownership, so the pieces and their buffer must stay alive while
// the hooks read them. The attributes are looked up here once, so a buffer created later is not
// noticed until this is called again. Null clears all of them.
void SWShimmerParticleSystem::setObjectSystem(SWShimmerObjectSystem* objectSystem) {
    mObjectSystem = objectSystem;
    RVDGLDataBuffer* buffer = objectSystem ? objectSystem->dataBuffer() : nullptr;
    mObjectDataBufferAttributeColor = buffer ? buffer->vertexAttributeNamed(kRVDGLShaderAttributeColor) : nullptr;
    mObjectDataBufferAttributePosition = buffer ? buffer->vertexAttributeNamed(kRVDGLShaderAttributePosition) : nullptr;
    mObjectDataBufferAttributeSpeed = buffer ? buffer->vertexAttributeNamed(kRVDGLShaderAttributeSpeed) : nullptr;
}

// Glints and pieces are matched by index. With 200 pieces of 6 vertices, glint 199 gives vertex
// 1194 and rides, while glint 200 gives 1200, past the end, and is an extra one. The vertex may be
// written even when the answer is false, so use it only on true.
bool SWShimmerParticleSystem::p_ridesPiece(RVDParticleIndexPoint point, size_t* vertex) const {
    RVDGLDataBuffer* buffer = mObjectSystem ? mObjectSystem->dataBuffer() : nullptr;
    if (!buffer || !mObjectDataBufferAttributePosition) return false;
    // The piece's first corner: the engine's quads are two triangles of verticesPerParticle vertices.
    *vertex = indexFromPoint(point) * verticesPerParticle;
    return *vertex < buffer->vertexCount();
}

GFPoint SWShimmerParticleSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    size_t k = 0;
    if (p_ridesPiece(point, &k)) return mObjectSystem->dataBuffer()->GLPoint2DForAttribute_atIndex(mObjectDataBufferAttributePosition, k);
    // Inside the ellipse that fills the object, denser towards its centre.
    const double rho = RVURandomBetween(0, 1), phi = RVURandomBetween(0, 6.283185307179586);
    // A uniform rho puts half of the extra glints within half the radius, which is a quarter of
    // the ellipse's area.
    const double w = objectSize().width, h = objectSize().height;
    return GFPointMake(w / 2 + (w / 2) * rho * std::cos(phi), h / 2 + rho * (h / 2) * std::sin(phi));
}

// Besides returning the speed, this sets mFillingStart. Drawing a random start again for every
// corner would tear an extra glint apart.
std::array<float, 3> SWShimmerParticleSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    // The first hook the engine asks for a glint: its start is drawn here, once, for its quads.
    mFillingStart = startingPointAtIndexPoint(point);
    size_t k = 0;
    if (!p_ridesPiece(point, &k) || !mObjectDataBufferAttributeSpeed) return {0, 0, 0};
    const RVDGLPoint3D v = mObjectSystem->dataBuffer()->GLPoint3DForAttribute_atIndex(mObjectDataBufferAttributeSpeed, k);
    return {v.x, v.y, v.z};
}

// Squaring v favours small glints: v = 0.5 gives 7, not 13, so half of them are below 7.
float SWShimmerParticleSystem::scaleAtIndexPoint(RVDParticleIndexPoint) {
    const double v = RVURandomBetween(0, 1);
    return float(RVUMix(1, 25, v * v));
}

std::array<float, 2> SWShimmerParticleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    size_t k = 0;
    if (p_ridesPiece(point, &k)) return {0, 1};
    // This turns a fixed time into a share of the effect: 0.5 for a duration of 4, and the cap of
    // 0.9 for one below about 2.2.
    const double L = std::min(2 / duration(), 0.9);
    const double u = RVUReverseSquare(RVURandom());
    const double s = RVDMixFloats(0.01, 0.99, 1 - u);
    const double d = L * RVUReverseSquare(s);
    // The start is pulled back so that the flash ends by 0.99: a start of 0.8 with a length of 0.4
    // becomes 0.59.
    return {float(std::min(s, 0.99 - d)), float(d)};
}

std::array<float, 4> SWShimmerParticleSystem::colorAtIndexPoint(RVDParticleIndexPoint point) {
    size_t k = 0;
    if (!p_ridesPiece(point, &k) || !mObjectDataBufferAttributeColor) return {1, 1, 1, 1};
    const RVDGLPoint4D c = mObjectSystem->dataBuffer()->GLPoint4DForAttribute_atIndex(mObjectDataBufferAttributeColor, k);
    return {c.x, c.y, c.z, c.w};
}

std::array<float, 2> SWShimmerParticleSystem::vertexPositionAtVertexIndex_particleIndexPoint(size_t vertex,
                                                                                             RVDParticleIndexPoint) {
    // Two triangles share the diagonal from corner 0 to corner 2. Vertex 8, for example, is quad
    // 1, corner 2: the point (0.51171875, 0.98).
    static const size_t corner[6] = {0, 1, 2, 0, 2, 3};
    const size_t quad = std::min(vertex / 6, quadsPerGlint - 1);
    const float* p = glintShape[quad][corner[vertex % 6]];
    return p_hullPoint_inVertexRect(p[0], p[1], GFRect{mFillingStart, particleSize()});
}

// This is the middle of the rectangle the corners are placed in, so the 30 vertices of a glint
// share one centre.
std::array<float, 2> SWShimmerParticleSystem::centerAtIndexPoint(RVDParticleIndexPoint) {
    return {float(mFillingStart.x + particleSize().width / 2), float(mFillingStart.y + particleSize().height / 2)};
}

// The rotation argument is ignored: the turn comes from the percent and the direction alone. The
// uniforms are set before the engine's draw call so that they apply to this frame.
void SWShimmerParticleSystem::drawGLSLWithPercent_opacity_rotation_clockwise(double q, double opacity, double,
                                                                             bool clockwise) {
    if (RVDGLShader* s = shader()) {
        s->setMat3WithAffineTransform_forUniform(rotationAtPercent(q, clockwise), "RotationMatrix");
        s->setGLfloat_forUniform(GLfloat(particleScalePercent(q)), "ParticleScalePercent");
        s->setGLfloat_forUniform(GLfloat(speedMax()), kRVDGLShaderUniformSpeedMax);
    }
    drawGLSLWithPercent_opacity(q, opacity);
}

void SWShimmerParticleSystem::obRegister(OBRegistry& r) {
    using S = SWShimmerParticleSystem;
    // The two class methods repeat the answers of the C++ overrides with the same names, so change
    // them together.
    r.def<S, SWShimmerSystem>("SWShimmerParticleSystem")
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .classMethod("willOverrideColors", +[] { return true; })
        .exposed("visibleParticleCount", &S::visibleParticleCount);
}
