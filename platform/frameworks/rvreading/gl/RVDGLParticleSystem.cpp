/*
 * Lays a grid of quads over an object and stores the data of each particle in one static vertex
 * buffer. The makers settle the grid and refuse bad sizes before anything is allocated; set-up
 * then asks the virtual hooks for each particle and copies the answers to its six vertices;
 * drawing sets two uniforms and issues the buffer. Set-up is separate from construction because a
 * virtual call in the base constructor would not reach a subclass's hooks.
 */
#include "RVDGLParticleSystem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBufferAttribute.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDGLParticleSystem);

namespace {

// Returns false so that a check can refuse and return in one statement; a caller that passes no
// error still gets the refusal.
bool refuse(Ref<OBError>* error, const std::string& why) {
    if (error) *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge, why);
    return false;
}

// The attributes of every particle vertex, in the order they are filled.
struct Attributes {
    // Borrowed pointers: the attributes are held by the list and then by the buffer it is moved
    // into.
    RVDGLDataBufferAttribute *position, *texCoord, *particleTexCoord, *center, *speed, *rotation, *lifeSpan, *scale,
        *color;
};

}  // namespace

bool RVDGLParticleSystem::checkGrid(double wide, double high, Ref<OBError>* error) {
    // Written as a negated test so that NaN is refused too. The product is taken in double, where
    // 1e6 × 1e6 is simply too large and cannot wrap round as an integer might.
    if (!(wide >= 1 && high >= 1) || wide * high > double(maximumParticleCount))
        return refuse(error, "A particle grid holds 1 to " + std::to_string(maximumParticleCount) + " particles.");
    return true;
}

bool RVDGLParticleSystem::gridForNumberOfParticles(size_t count, GFSize objectSize, size_t* wide, size_t* high,
                                                   Ref<OBError>* error) {
    if (!checkGrid(double(count), 1, error)) return false;
    // An infinite or NaN area is refused here as well, so the division below has a usable height.
    if (!(objectSize.width > 0 && objectSize.height > 0 && std::isfinite(objectSize.width * objectSize.height)))
        return refuse(error, "Particles need an object with an area.");
    double aspect = objectSize.width / objectSize.height;
    // For 100 particles on a 200 × 100 object the aspect is 2, √200 rounds to 14 columns, and 100
    // / 14 rounds up to 8 rows: 112 particles, a little more than asked. The clamp keeps at least
    // one column for a very narrow object and at most `count` for a very wide one.
    double columns = std::clamp(std::round(std::sqrt(double(count) * aspect)), 1.0, double(count));
    *wide = size_t(columns);
    *high = size_t(std::ceil(double(count) / columns));
    // Rounding the rows up can pass the limit: 200000 on a square gives 447 × 448 = 200256, which
    // is refused. The two sizes are already written by then, so they count only when this returns
    // true.
    return checkGrid(double(*wide), double(*high), error);
}

RVDGLParticleSystem::RVDGLParticleSystem(size_t wide, size_t high, GFSize particleSize, GFSize objectSize,
                                         GFSize slideSize, double duration, uint64_t direction, RVDGLShader* shader)
    : _wide(wide), _high(high), _particleSize(particleSize), _objectSize(objectSize), _slideSize(slideSize),
      _duration(duration), _direction(direction), _shader(shader) {}

RVDGLParticleSystem::~RVDGLParticleSystem() = default;

Ref<RVDGLParticleSystem> RVDGLParticleSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                         GFSize slideSize, double duration,
                                                                         uint64_t direction, RVDGLShader* shader,
                                                                         Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    if (!gridForNumberOfParticles(count, objectSize, &wide, &high, error)) return nullptr;
    // The cells tile the object exactly: 400 particles on 200 × 200 make a 20 × 20 grid of 10 × 10
    // cells.
    GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new RVDGLParticleSystem(wide, high, cell, objectSize, slideSize, duration, direction, shader));
}

Ref<RVDGLParticleSystem> RVDGLParticleSystem::makeWithParticleSize(GFSize particleSize, GFSize systemSize,
                                                                    GFSize objectSize, GFSize slideSize,
                                                                    double duration, uint64_t direction,
                                                                    RVDGLShader* shader, Ref<OBError>* error) {
    // The system size is a number of particles, not a length: 20.7 × 5 makes 20 columns and 5
    // rows, and less than 1 is refused. The particle size is taken as given, so quads may overlap
    // or leave gaps.
    double wide = std::floor(systemSize.width), high = std::floor(systemSize.height);
    if (!checkGrid(wide, high, error)) return nullptr;
    return adopt(new RVDGLParticleSystem(size_t(wide), size_t(high), particleSize, objectSize, slideSize, duration,
                                         direction, shader));
}

GFPoint RVDGLParticleSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    // The spacing comes from the object and the grid, not from the particle size: in a 30-point
    // object with 3 columns, column 1 starts at 10.
    return GFPointMake(double(point.x) * _objectSize.width / double(_wide),
                       double(point.y) * _objectSize.height / double(_high));
}

std::array<float, 3> RVDGLParticleSystem::speedAtIndexPoint(RVDParticleIndexPoint) { return {0, 0, 0}; }
std::array<float, 3> RVDGLParticleSystem::rotationAtIndexPoint(RVDParticleIndexPoint) { return {0, 0, 0}; }
std::array<float, 2> RVDGLParticleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint) { return {0, 1}; }
float RVDGLParticleSystem::scaleAtIndexPoint(RVDParticleIndexPoint) { return 1; }
std::array<float, 4> RVDGLParticleSystem::colorAtIndexPoint(RVDParticleIndexPoint) { return {1, 1, 1, 1}; }

bool RVDGLParticleSystem::setupWithTexture_particleTextureSize_reverseDrawOrder(RVDTexturedRectangle*, GFSize,
                                                                                bool reverseDrawOrder,
                                                                                Ref<OBError>* error) {
    auto attribute = [](const char* name, GLint components) {
        return RVDGLDataBufferAttribute::make(name, GL_STATIC_DRAW, GL_FLOAT, false, components);
    };
    std::vector<Ref<RVDGLDataBufferAttribute>> list = {
        attribute(kRVDGLShaderAttributePosition, 2), attribute(kRVDGLShaderAttributeTexCoord, 2),
        attribute(kRVDGLShaderAttributeParticleTexCoord, 2), attribute(kRVDGLShaderAttributeCenter, 2),
        attribute(kRVDGLShaderAttributeSpeed, 3), attribute(kRVDGLShaderAttributeRotation, 3),
        attribute(kRVDGLShaderAttributeLifeSpan, 2), attribute("Scale", 1), attribute(kRVDGLShaderAttributeColor, 4)};
    // Taken before the list is moved from. The move passes on the references and leaves the
    // attributes where they are, so the pointers stay good. The indices must follow the order of
    // the list above.
    Attributes a{list[0].get(), list[1].get(), list[2].get(), list[3].get(), list[4].get(),
                 list[5].get(), list[6].get(), list[7].get(), list[8].get()};
    Ref<RVDGLDataBuffer> buffer =
        RVDGLDataBuffer::make(std::move(list), particleCount() * verticesPerParticle, 0, false, error);
    // A failure returns with an earlier buffer, if there was one, still in place.
    if (!buffer) return false;
    buffer->setDrawMode(GL_TRIANGLES);
    // Corners of the two triangles, as fractions of the particle.
    static const float corners[verticesPerParticle][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    // Counts places in the buffer, which is the drawing order. It equals indexFromPoint only when
    // the rows are not reversed: in a reversed 3 × 2 grid slot 0 holds the particle at (0, 1).
    size_t slot = 0;
    for (size_t r = 0; r < _high; ++r) {
        size_t row = reverseDrawOrder ? _high - 1 - r : r;
        for (size_t column = 0; column < _wide; ++column, ++slot) {
            RVDParticleIndexPoint point{column, row};
            GFPoint start = startingPointAtIndexPoint(point);
            // Asked outside the vertex loop so that the six vertices share one answer; a random
            // hook asked per vertex would pull the quad apart. The fixed order of the calls also
            // lets a seed repeat the same system.
            auto speed = speedAtIndexPoint(point);
            auto rotation = rotationAtIndexPoint(point);
            auto life = lifeSpanAtIndexPoint(point);
            float scale = scaleAtIndexPoint(point);
            auto color = colorAtIndexPoint(point);
            float cx = float(start.x + _particleSize.width / 2), cy = float(start.y + _particleSize.height / 2);
            for (size_t v = 0; v < verticesPerParticle; ++v) {
                size_t at = slot * verticesPerParticle + v;
                float fx = corners[v][0], fy = corners[v][1];
                buffer->setGLPoint2D_forAttribute_atIndex(
                    {start.x + fx * _particleSize.width, start.y + fy * _particleSize.height}, a.position, at);
                // Taken from the grid and not from the starting point, so a subclass that moves a
                // particle still shows its own cell of the texture. In a 3 × 2 grid the far corner
                // of cell (1, 1) is (2/3, 1).
                buffer->setGLPoint2D_forAttribute_atIndex({(double(column) + fx) / double(_wide),
                                                           (double(row) + fy) / double(_high)},
                                                          a.texCoord, at);
                buffer->setGLPoint2D_forAttribute_atIndex({fx, fy}, a.particleTexCoord, at);
                buffer->setGLPoint2D_forAttribute_atIndex({cx, cy}, a.center, at);
                buffer->setValues_forAttribute_atIndex(speed.data(), 3, a.speed, at);
                buffer->setValues_forAttribute_atIndex(rotation.data(), 3, a.rotation, at);
                buffer->setValues_forAttribute_atIndex(life.data(), 2, a.lifeSpan, at);
                buffer->setGLfloat_forAttribute_atIndex(scale, a.scale, at);
                buffer->setValues_forAttribute_atIndex(color.data(), 4, a.color, at);
            }
        }
    }
    // Stored only once filled, so a draw never meets a half-written buffer.
    _buffer = buffer;
    return true;
}

void RVDGLParticleSystem::drawGLSLWithPercent_opacity(double percent, double opacity) {
    // Draws nothing until set-up has succeeded, or when the shader is missing or did not build.
    if (!_buffer || !_shader || !_shader->isValid()) return;
    _shader->setGLfloat_forUniform(GLfloat(percent), kRVDGLShaderUniformPercent);
    _shader->setGLfloat_forUniform(GLfloat(opacity), kRVDGLShaderUniformOpacity);
    _buffer->drawWithShader(_shader.get());
}

void RVDGLParticleSystem::obRegister(OBRegistry& r) {
    r.def<RVDGLParticleSystem, OBObject>("RVDGLParticleSystem")
        .exposed("particlesWide", &RVDGLParticleSystem::particlesWide)
        .exposed("particlesHigh", &RVDGLParticleSystem::particlesHigh)
        .exposed("particleCount", &RVDGLParticleSystem::particleCount)
        .exposed("drawGLSLWithPercent:opacity:", &RVDGLParticleSystem::drawGLSLWithPercent_opacity);
}
