#pragma once
// The Crumble build's pieces: the triangles of the Voronoi cells of random sites over the object. Every
// triangle of a cell shares that cell's turn, speed and life span, so a cell breaks away as one rigid piece;
// the cells go in order from one side (or at random) as the build's direction says.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

#include <vector>

class SWBuildCrumbleSystem : public RVDGLParticleSystem {
public:
    // One cell's values, worked out once for all its triangles.
    struct CellParameters {
        float center[2];
        float rotation[3];
        float speed[3];
        float lifeSpan[2];
    };

    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:percentOfCellsToSplit:": count
    // seed points (held to the Voronoi data's maximum); null and the error for none or an empty object.
    static Ref<SWBuildCrumbleSystem> make(size_t count, GFSize objectSize, GFSize slideSize, double duration,
                                          uint64_t direction, RVDGLShader* shader, double percentOfCellsToSplit,
                                          Ref<OBError>* error = nullptr);

    // When a piece or puff at x across an object of the width breaks away, 0…1: from the left for direction
    // 12, from the right for 11, at random for 91 and for none (0); any other direction is reported once and played at random.
    static double orderForDirection(uint64_t direction, double x, double width, const char* method, int line,
                                    bool* reported);
    // The life span (start, length) of an order: starts spread over the delay (held to 0…1), each living the
    // rest of the build.
    static std::array<float, 2> lifeSpanForOrder(double order, double delay, double randomness);

    bool willOverrideGeometry() const override { return true; }
    size_t numberOfVerticesPerParticle() const override { return 3; }
    std::array<float, 2> vertexPositionAtVertexIndex_particleIndexPoint(size_t vertex,
                                                                        RVDParticleIndexPoint point) override;
    std::array<float, 2> centerAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    // The cells' records, made on the first request.
    const std::vector<CellParameters>& cellParameters();

    double speedMaxLimiter() const noexcept { return _speedMaxLimiter; }
    void setSpeedMaxLimiter(double v) noexcept { _speedMaxLimiter = v; }
    double speedMax() const noexcept { return _speedMax; }
    void setSpeedMax(double v) noexcept { _speedMax = v; }
    double rotationMax() const noexcept { return _rotationMax; }
    void setRotationMax(double v) noexcept { _rotationMax = v; }
    double lifeSpanRandomness() const noexcept { return _lifeSpanRandomness; }
    void setLifeSpanRandomness(double v) noexcept { _lifeSpanRandomness = v; }
    double lifeSpanDelay() const noexcept { return _lifeSpanDelay; }
    void setLifeSpanDelay(double v) noexcept { _lifeSpanDelay = v; }

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    void p_setupParameters();
    const CellParameters& cellOf(RVDParticleIndexPoint point);

    std::vector<CellParameters> _cellParameters;
    double _speedMaxLimiter = 1, _speedMax = 0, _rotationMax = 0, _lifeSpanRandomness = 0, _lifeSpanDelay = 0;
};
