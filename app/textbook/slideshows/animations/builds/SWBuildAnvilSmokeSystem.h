#pragma once
// The Anvil build's smoke: 300 puffs along the object's lower edge, spreading outwards and up, turning and
// growing, each living a random part of the build.

#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSystem.h"

class SWBuildAnvilSmokeSystem : public SWBuildAnvilSystem {
public:
    static Ref<SWBuildAnvilSmokeSystem> make(GFSize particleTextureSize, GFSize objectSize, GFSize slideSize,
                                             double duration, RVDGLShader* shader);
    double speedMax() const { return p_anvilGlobalScale() * 6.25; }
    double rotationMax() const { return duration() * 3.141592653589793; }

    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    friend class SWBuildAnvilSystem;
    using SWBuildAnvilSystem::SWBuildAnvilSystem;
};
