#pragma once
// The base of the Anvil build's particle systems, the smoke cloud and the spray of specks thrown up from the
// object's lower edge as it lands: one row along that edge, with one size scale, larger for wider objects.

#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

#include <cmath>

class SWBuildAnvilSystem : public RVDGLParticleSystem {
public:
    static constexpr size_t smokeCount = 300;
    static constexpr double particleSide = 16;
    static constexpr size_t mostSpecks = 50, fewestSpecks = 15;
    // The least duration the systems and the build are worked out for.
    static constexpr double shortestDuration = 0.1;

    // mix(1.25, 0.75, t) × object width ÷ 7, t the object's share of the slide's width (held within 0 … 1).
    double p_anvilGlobalScale() const;
    // ⌊mix(50, 15, t)⌋ specks, t the object's share of the slide's area (held within 0 … 1).
    static size_t speckCountForObject(GFSize objectSize, GFSize slideSize);

    bool willOverrideStartingPoints() const override { return true; }
    // g = 2 i ÷ n − 1, from −1 at the left of the row to 1 at its right.
    double rowPosition(RVDParticleIndexPoint point) const;

    static void obRegister(OBRegistry&);

protected:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    // The system of the class over one row of count particles of the side, set up; null when it cannot be.
    template <class System>
    static Ref<System> makeRow(size_t count, GFSize particleTextureSize, GFSize objectSize, GFSize slideSize,
                               double duration, RVDGLShader* shader);
};

template <class System>
Ref<System> SWBuildAnvilSystem::makeRow(size_t count, GFSize particleTextureSize, GFSize objectSize, GFSize slideSize,
                                        double duration, RVDGLShader* shader) {
    if (!(objectSize.width > 0 && std::isfinite(objectSize.width)) || !checkGrid(double(count), 1, nullptr))
        return nullptr;
    Ref<System> system = adopt(new System(count, 1, GFSizeMake(particleSide, particleSide), objectSize, slideSize,
                                          SWBuildDurationAtLeast(duration, shortestDuration), 0, shader));
    if (!system->setupWithTexture_particleTextureSize_reverseDrawOrder(nullptr, particleTextureSize, false))
        return nullptr;
    return system;
}
