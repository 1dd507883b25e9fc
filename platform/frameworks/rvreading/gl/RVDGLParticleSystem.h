#pragma once
// A grid of particles over an object: each particle is a quad covering its cell of the
// object's texture, with a speed, rotation, life span, scale and colour that the subclass's
// hooks give once, at set-up; the shader moves them by percent. The grid is bounded before
// any buffer is made.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLObject.h"

#include <array>
#include <cstdint>
#include <string>

class OBError;
class OBRegistry;
class RVDGLDataBuffer;
class RVDGLShader;
class RVDTexturedRectangle;

// A particle's column and row.
struct RVDParticleIndexPoint {
    size_t x = 0, y = 0;
};

class RVDGLParticleSystem : public OBObject {
public:
    static constexpr size_t maximumParticleCount = 200000;
    static constexpr size_t verticesPerParticle = 6;  // two triangles

    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:": a grid about as
    // wide for its height as the object; null and the error for 0 or too many particles.
    static Ref<RVDGLParticleSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                               double duration, uint64_t direction,
                                                               RVDGLShader* shader, Ref<OBError>* error = nullptr);
    // "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:".
    static Ref<RVDGLParticleSystem> makeWithParticleSize(GFSize particleSize, GFSize systemSize, GFSize objectSize,
                                                          GFSize slideSize, double duration, uint64_t direction,
                                                          RVDGLShader* shader, Ref<OBError>* error = nullptr);
    ~RVDGLParticleSystem() override;

    size_t particlesWide() const noexcept { return _wide; }
    size_t particlesHigh() const noexcept { return _high; }
    size_t particleCount() const noexcept { return _wide * _high; }
    GFSize particleSize() const noexcept { return _particleSize; }
    GFSize objectSize() const noexcept { return _objectSize; }
    double duration() const noexcept { return _duration; }
    uint64_t direction() const noexcept { return _direction; }
    size_t indexFromPoint(RVDParticleIndexPoint point) const noexcept { return point.y * _wide + point.x; }
    RVDGLDataBuffer* dataBuffer() const noexcept { return _buffer.get(); }
    RVDGLShader* shader() const noexcept { return _shader.get(); }

    // "setupWithTexture:particleTextureSize:reverseDrawOrder:": asks the hooks once per particle and
    // fills the buffer (the last row first when reversed); false and the error without a current context.
    bool setupWithTexture_particleTextureSize_reverseDrawOrder(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                                               bool reverseDrawOrder, Ref<OBError>* error = nullptr);
    // "drawGLSLWithPercent:opacity:": sets the percent and opacity uniforms and draws.
    void drawGLSLWithPercent_opacity(double percent, double opacity);

    // The per-particle hooks; the defaults: the cell's own place, no speed or rotation, the whole
    // animation as life span, scale 1, white.
    virtual GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point);
    virtual std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point);
    virtual std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point);
    virtual std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point);
    virtual float scaleAtIndexPoint(RVDParticleIndexPoint point);
    virtual std::array<float, 4> colorAtIndexPoint(RVDParticleIndexPoint point);

    static void obRegister(OBRegistry&);

protected:
    RVDGLParticleSystem(size_t wide, size_t high, GFSize particleSize, GFSize objectSize, GFSize slideSize,
                        double duration, uint64_t direction, RVDGLShader* shader);

public:
    // The grid for a count over an object (columns ÷ rows near its width ÷ height); false and the
    // error for 0 or more than the maximum, or an empty object. Subclasses check with it first.
    static bool gridForNumberOfParticles(size_t count, GFSize objectSize, size_t* wide, size_t* high,
                                         Ref<OBError>* error);
    static bool checkGrid(double wide, double high, Ref<OBError>* error);

private:

    size_t _wide, _high;
    GFSize _particleSize, _objectSize, _slideSize;
    double _duration;
    uint64_t _direction;
    Ref<RVDGLShader> _shader;
    Ref<RVDGLDataBuffer> _buffer;
};
