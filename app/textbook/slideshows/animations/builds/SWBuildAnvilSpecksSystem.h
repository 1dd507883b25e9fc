#pragma once
// The Anvil build's specks: 15 to 50 along the object's lower edge; every third one small, short-lived and
// slow, the others three times larger, ten times longer-lived and flying sideways.

#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSystem.h"

class SWBuildAnvilSpecksSystem : public SWBuildAnvilSystem {
public:
    static Ref<SWBuildAnvilSpecksSystem> make(GFSize particleTextureSize, GFSize objectSize, GFSize slideSize,
                                              double duration, RVDGLShader* shader);
    double speedMax() const { return p_anvilGlobalScale() * 10 * 5.25; }
    // Every third speck (index mod 3 = 1) is small, short-lived and slow.
    static bool isSmall(size_t index) { return index % 3 == 1; }

    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    friend class SWBuildAnvilSystem;
    using SWBuildAnvilSystem::SWBuildAnvilSystem;
};
