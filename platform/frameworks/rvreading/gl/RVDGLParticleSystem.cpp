#include "RVDGLParticleSystem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDGLVoronoiTriangleData.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDGLParticleSystem);

namespace {

bool refuse(Ref<OBError>* error, const std::string& why) {
    if (error) *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge, why);
    return false;
}

}  // namespace

// The attributes of every particle vertex, in the order they are filled.
struct RVDGLParticleSystem::Attributes {
    RVDGLDataBufferAttribute *position, *texCoord, *particleTexCoord, *center, *speed, *rotation, *lifeSpan, *scale,
        *color;
};

// What the hooks answered for one particle.
struct RVDGLParticleSystem::Values {
    GFPoint start;
    std::array<float, 3> speed, rotation;
    std::array<float, 2> life;
    float scale;
    std::array<float, 4> color;
};

bool RVDGLParticleSystem::checkGrid(double wide, double high, Ref<OBError>* error) {
    if (!(wide >= 1 && high >= 1) || wide * high > double(maximumParticleCount))
        return refuse(error, "A particle grid holds 1 to " + std::to_string(maximumParticleCount) + " particles.");
    return true;
}

bool RVDGLParticleSystem::gridForNumberOfParticles(size_t count, GFSize objectSize, size_t* wide, size_t* high,
                                                   Ref<OBError>* error) {
    if (!checkGrid(double(count), 1, error)) return false;
    if (!(objectSize.width > 0 && objectSize.height > 0 && std::isfinite(objectSize.width * objectSize.height)))
        return refuse(error, "Particles need an object with an area.");
    double aspect = objectSize.width / objectSize.height;
    double columns = std::clamp(std::round(std::sqrt(double(count) * aspect)), 1.0, double(count));
    *wide = size_t(columns);
    *high = size_t(std::ceil(double(count) / columns));
    return checkGrid(double(*wide), double(*high), error);
}

RVDGLParticleSystem::RVDGLParticleSystem(size_t wide, size_t high, GFSize particleSize, GFSize objectSize,
                                         GFSize slideSize, double duration, uint64_t direction, RVDGLShader* shader)
    : _wide(wide), _high(high), _particleSize(particleSize), _objectSize(objectSize), _slideSize(slideSize),
      _duration(duration), _direction(direction), _shader(shader) {}

RVDGLParticleSystem::RVDGLParticleSystem(Ref<RVDGLVoronoiTriangleData> data, GFSize objectSize, GFSize slideSize,
                                         double duration, uint64_t direction, RVDGLShader* shader)
    : RVDGLParticleSystem(data->triangleCount(), 1, GFSizeZero, objectSize, slideSize, duration, direction, shader) {
    _voronoi = std::move(data);
}

RVDGLParticleSystem::~RVDGLParticleSystem() = default;

Ref<RVDGLParticleSystem> RVDGLParticleSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                         GFSize slideSize, double duration,
                                                                         uint64_t direction, RVDGLShader* shader,
                                                                         Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    if (!gridForNumberOfParticles(count, objectSize, &wide, &high, error)) return nullptr;
    GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new RVDGLParticleSystem(wide, high, cell, objectSize, slideSize, duration, direction, shader));
}

Ref<RVDGLParticleSystem> RVDGLParticleSystem::makeWithParticleSize(GFSize particleSize, GFSize systemSize,
                                                                    GFSize objectSize, GFSize slideSize,
                                                                    double duration, uint64_t direction,
                                                                    RVDGLShader* shader, Ref<OBError>* error) {
    double wide = std::floor(systemSize.width), high = std::floor(systemSize.height);
    if (!checkGrid(wide, high, error)) return nullptr;
    return adopt(new RVDGLParticleSystem(size_t(wide), size_t(high), particleSize, objectSize, slideSize, duration,
                                         direction, shader));
}

Ref<RVDGLParticleSystem> RVDGLParticleSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                         GFSize slideSize, double duration,
                                                                         uint64_t direction, RVDGLShader* shader,
                                                                         double percentOfCellsToSplit,
                                                                         Ref<OBError>* error) {
    Ref<RVDGLVoronoiTriangleData> data =
        RVDGLVoronoiTriangleData::make(count, GFRectMake(0, 0, objectSize.width, objectSize.height),
                                       percentOfCellsToSplit, error);
    if (!data || !checkGrid(double(data->triangleCount()), 1, error)) return nullptr;
    return adopt(new RVDGLParticleSystem(std::move(data), objectSize, slideSize, duration, direction, shader));
}

std::array<float, 2> RVDGLParticleSystem::vertexPositionAtVertexIndex_particleIndexPoint(size_t vertex,
                                                                                         RVDParticleIndexPoint point) {
    if (!_voronoi) return {0, 0};
    size_t triangle = indexFromPoint(point);
    const RVDVoronoiCell& cell = _voronoi->cellFromTriangleIndex(triangle);
    size_t at = 2 * (3 * _voronoi->triangleIndexInCellFromGlobalTriangleIndex(triangle) + std::min<size_t>(vertex, 2));
    if (at + 1 >= cell.vertexData.size()) return {0, 0};
    return {cell.vertexData[at], cell.vertexData[at + 1]};
}

std::array<float, 2> RVDGLParticleSystem::centerAtIndexPoint(RVDParticleIndexPoint point) {
    if (_voronoi) {
        GFPoint c = _voronoi->cellFromTriangleIndex(indexFromPoint(point)).centerPoint;
        return {float(c.x), float(c.y)};
    }
    GFPoint start = RVDGLParticleSystem::startingPointAtIndexPoint(point);
    return {float(start.x + _particleSize.width / 2), float(start.y + _particleSize.height / 2)};
}

GFPoint RVDGLParticleSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    return GFPointMake(double(point.x) * _objectSize.width / double(_wide),
                       double(point.y) * _objectSize.height / double(_high));
}

std::array<float, 3> RVDGLParticleSystem::speedAtIndexPoint(RVDParticleIndexPoint) { return {0, 0, 0}; }
std::array<float, 3> RVDGLParticleSystem::rotationAtIndexPoint(RVDParticleIndexPoint) { return {0, 0, 0}; }
std::array<float, 2> RVDGLParticleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint) { return {0, 1}; }
float RVDGLParticleSystem::scaleAtIndexPoint(RVDParticleIndexPoint) { return 1; }
std::array<float, 4> RVDGLParticleSystem::colorAtIndexPoint(RVDParticleIndexPoint) { return {1, 1, 1, 1}; }

RVDGLParticleSystem::Values RVDGLParticleSystem::valuesAtIndexPoint(RVDParticleIndexPoint point) {
    Values v;
    v.start = willOverrideStartingPoints() && !willOverrideGeometry() ? startingPointAtIndexPoint(point)
                                           : RVDGLParticleSystem::startingPointAtIndexPoint(point);
    v.speed = speedAtIndexPoint(point);
    v.rotation = rotationAtIndexPoint(point);
    v.life = lifeSpanAtIndexPoint(point);
    v.scale = scaleAtIndexPoint(point);
    v.color = willOverrideColors() ? colorAtIndexPoint(point) : RVDGLParticleSystem::colorAtIndexPoint(point);
    return v;
}

void RVDGLParticleSystem::fillValues(const Attributes& a, size_t vertex, const Values& v) {
    _buffer->setValues_forAttribute_atIndex(v.speed.data(), 3, a.speed, vertex);
    _buffer->setValues_forAttribute_atIndex(v.rotation.data(), 3, a.rotation, vertex);
    _buffer->setValues_forAttribute_atIndex(v.life.data(), 2, a.lifeSpan, vertex);
    _buffer->setGLfloat_forAttribute_atIndex(v.scale, a.scale, vertex);
    _buffer->setValues_forAttribute_atIndex(v.color.data(), 4, a.color, vertex);
}

void RVDGLParticleSystem::fillQuad(const Attributes& a, RVDParticleIndexPoint point, size_t first, const Values& v) {
    // Corners of the two triangles, as fractions of the particle.
    static const float corners[verticesPerParticle][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    float cx = float(v.start.x + _particleSize.width / 2), cy = float(v.start.y + _particleSize.height / 2);
    for (size_t corner = 0; corner < verticesPerParticle; ++corner) {
        size_t at = first + corner;
        float fx = corners[corner][0], fy = corners[corner][1];
        _buffer->setGLPoint2D_forAttribute_atIndex(
            {v.start.x + fx * _particleSize.width, v.start.y + fy * _particleSize.height}, a.position, at);
        _buffer->setGLPoint2D_forAttribute_atIndex(
            {(double(point.x) + fx) / double(_wide), (double(point.y) + fy) / double(_high)}, a.texCoord, at);
        _buffer->setGLPoint2D_forAttribute_atIndex({fx, fy}, a.particleTexCoord, at);
        _buffer->setGLPoint2D_forAttribute_atIndex({cx, cy}, a.center, at);
        fillValues(a, at, v);
    }
}

void RVDGLParticleSystem::fillGeometry(const Attributes& a, RVDParticleIndexPoint point, size_t first,
                                       size_t vertices, const Values& v) {
    std::vector<std::array<float, 2>> positions(vertices);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < vertices; ++i) {
        positions[i] = vertexPositionAtVertexIndex_particleIndexPoint(i, point);
        minX = std::min(minX, positions[i][0]), maxX = std::max(maxX, positions[i][0]);
        minY = std::min(minY, positions[i][1]), maxY = std::max(maxY, positions[i][1]);
    }
    auto fraction = [](float value, float low, float high) { return high > low ? (value - low) / (high - low) : 0.f; };
    auto center = centerAtIndexPoint(point);
    for (size_t i = 0; i < vertices; ++i) {
        size_t at = first + i;
        float x = positions[i][0], y = positions[i][1];
        _buffer->setGLPoint2D_forAttribute_atIndex({x, y}, a.position, at);
        // The object's texture over the object; the particle's own texture over its bounds.
        _buffer->setGLPoint2D_forAttribute_atIndex(
            {_objectSize.width > 0 ? x / _objectSize.width : 0, _objectSize.height > 0 ? y / _objectSize.height : 0},
            a.texCoord, at);
        _buffer->setGLPoint2D_forAttribute_atIndex({fraction(x, minX, maxX), fraction(y, minY, maxY)},
                                                   a.particleTexCoord, at);
        _buffer->setGLPoint2D_forAttribute_atIndex({center[0], center[1]}, a.center, at);
        fillValues(a, at, v);
    }
}

bool RVDGLParticleSystem::setupWithTexture_particleTextureSize_reverseDrawOrder(RVDTexturedRectangle*, GFSize,
                                                                                bool reverseDrawOrder,
                                                                                Ref<OBError>* error) {
    const bool geometry = willOverrideGeometry();
    const size_t vertices = geometry ? numberOfVerticesPerParticle() : verticesPerParticle;
    if (vertices == 0 || vertices > maximumVerticesPerParticle)
        return refuse(error, "A particle has 1 to " + std::to_string(maximumVerticesPerParticle) + " vertices.");
    auto attribute = [](const char* name, GLint components) {
        return RVDGLDataBufferAttribute::make(name, GL_STATIC_DRAW, GL_FLOAT, false, components);
    };
    std::vector<Ref<RVDGLDataBufferAttribute>> list = {
        attribute(kRVDGLShaderAttributePosition, 2), attribute(kRVDGLShaderAttributeTexCoord, 2),
        attribute(kRVDGLShaderAttributeParticleTexCoord, 2), attribute(kRVDGLShaderAttributeCenter, 2),
        attribute(kRVDGLShaderAttributeSpeed, 3), attribute(kRVDGLShaderAttributeRotation, 3),
        attribute(kRVDGLShaderAttributeLifeSpan, 2), attribute("Scale", 1), attribute(kRVDGLShaderAttributeColor, 4)};
    Attributes a{list[0].get(), list[1].get(), list[2].get(), list[3].get(), list[4].get(),
                 list[5].get(), list[6].get(), list[7].get(), list[8].get()};
    _buffer = RVDGLDataBuffer::make(std::move(list), particleCount() * vertices, 0, false, error);
    if (!_buffer) return false;
    _buffer->setDrawMode(GL_TRIANGLES);
    size_t slot = 0;
    for (size_t r = 0; r < _high; ++r) {
        size_t row = reverseDrawOrder ? _high - 1 - r : r;
        for (size_t column = 0; column < _wide; ++column, ++slot) {
            RVDParticleIndexPoint point{column, row};
            Values values = valuesAtIndexPoint(point);
            if (geometry) fillGeometry(a, point, slot * vertices, vertices, values);
            else fillQuad(a, point, slot * vertices, values);
        }
    }
    return true;
}

void RVDGLParticleSystem::drawGLSLWithPercent_opacity(double percent, double opacity) {
    if (!_buffer || !_shader || !_shader->isValid()) return;
    _shader->setGLfloat_forUniform(GLfloat(percent), kRVDGLShaderUniformPercent);
    _shader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
    _buffer->drawWithShader(_shader.get());
}

namespace {

// The class answers of the base; a subclass answers its own.
bool noOverride() { return false; }
size_t quadVertices() { return RVDGLParticleSystem::verticesPerParticle; }

Ref<RVDGLParticleSystem> initWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize, double duration,
                                                   uint64_t direction, RVDGLShader* shader) {
    return RVDGLParticleSystem::makeWithNumberOfParticles(count, objectSize, slideSize, duration, direction, shader);
}

Ref<RVDGLParticleSystem> initWithParticleSize(GFSize particleSize, GFSize systemSize, GFSize objectSize,
                                              GFSize slideSize, double duration, uint64_t direction,
                                              RVDGLShader* shader) {
    return RVDGLParticleSystem::makeWithParticleSize(particleSize, systemSize, objectSize, slideSize, duration,
                                                     direction, shader);
}

Ref<RVDGLParticleSystem> initWithNumberOfParticlesSplitting(size_t count, GFSize objectSize, GFSize slideSize,
                                                            double duration, uint64_t direction, RVDGLShader* shader,
                                                            double percentOfCellsToSplit) {
    return RVDGLParticleSystem::makeWithNumberOfParticles(count, objectSize, slideSize, duration, direction, shader,
                                                          percentOfCellsToSplit);
}

bool setupWithTexture(OBObject* self, OBSel, RVDTexturedRectangle* texture, GFSize particleTextureSize,
                      bool reverseDrawOrder) {
    return static_cast<RVDGLParticleSystem*>(self)->setupWithTexture_particleTextureSize_reverseDrawOrder(
        texture, particleTextureSize, reverseDrawOrder);
}

}  // namespace

void RVDGLParticleSystem::obRegister(OBRegistry& r) {
    r.def<RVDGLParticleSystem, OBObject>("RVDGLParticleSystem")
        .classMethod("initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:",
                     &initWithNumberOfParticles)
        .classMethod("initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:",
                     &initWithParticleSize)
        .classMethod("initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:percentOfCellsToSplit:",
                     &initWithNumberOfParticlesSplitting)
        .classMethod("willOverrideGeometry", &noOverride)
        .classMethod("willOverrideStartingPoints", &noOverride)
        .classMethod("willOverrideColors", &noOverride)
        .classMethod("numberOfVerticesPerParticle", &quadVertices)
        .function("setupWithTexture:particleTextureSize:reverseDrawOrder:", &setupWithTexture)
        .exposed("particlesWide", &RVDGLParticleSystem::particlesWide)
        .exposed("particlesHigh", &RVDGLParticleSystem::particlesHigh)
        .exposed("particleCount", &RVDGLParticleSystem::particleCount)
        .exposed("particleSize", &RVDGLParticleSystem::particleSize)
        .exposed("objectSize", &RVDGLParticleSystem::objectSize)
        .exposed("slideSize", &RVDGLParticleSystem::slideSize)
        .exposed("duration", &RVDGLParticleSystem::duration)
        .exposed("direction", &RVDGLParticleSystem::direction)
        .exposed("indexFromPoint:", &RVDGLParticleSystem::indexFromPoint)
        .exposed("dataBuffer", &RVDGLParticleSystem::dataBuffer)
        .exposed("shader", &RVDGLParticleSystem::shader)
        .exposed("drawGLSLWithPercent:opacity:", &RVDGLParticleSystem::drawGLSLWithPercent_opacity);
}
