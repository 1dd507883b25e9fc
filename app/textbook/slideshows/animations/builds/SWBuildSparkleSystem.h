#pragma once
// The Sparkle build's sparkles: one row, emitted one after another along the sweep of the edge (jittered
// along it, crowded towards the middle across it), each flying a short way in a random direction and
// living the same share of the build.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWBuildSparkleSystem : public RVDGLParticleSystem {
public:
    static constexpr double shortestDuration = 0.1;

    // "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:": count × 1
    // sparkles of the particle size; null and the error for none or more than the kit holds.
    static Ref<SWBuildSparkleSystem> makeWithParticleSize(GFSize particleSize, size_t count, GFSize objectSize,
                                                          GFSize slideSize, double duration, uint64_t direction,
                                                          RVDGLShader* shader, Ref<OBError>* error = nullptr);
    // ⌊(2 − √a) × 750 × duration⌋ for the effect rectangle's share a of the slide: 1,500 a second for a tiny
    // rectangle, 750 for one over the whole slide, never more than the kit holds.
    static size_t sparkleCount(GFRect effectRect, GFRect slideRect, double duration);
    // One sparkle's life as a share of the build: 0.667 ÷ max(duration, 0.75).
    static double sparkleLife(double duration);
    // The four directions; any other code places its sparkles like 11.
    static uint64_t knownDirection(uint64_t direction);

    double p_globalScale() const;
    double speedMax() const;

    bool willOverrideStartingPoints() const override { return true; }
    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    double p_fraction(RVDParticleIndexPoint point) const;
};
