/*
 * Gives each smoke puff its start, speed, turn, size and life from its place in a row along the
 * object's width, mixed with random draws. Speeds and turns are fractions of speedMax and
 * rotationMax, which the build hands to the shader.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSmokeSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildAnvilSmokeSystem);

Ref<SWBuildAnvilSmokeSystem> SWBuildAnvilSmokeSystem::make(GFSize particleTextureSize, GFSize objectSize,
                                                           GFSize slideSize, double duration, RVDGLShader* shader) {
    return makeRow<SWBuildAnvilSmokeSystem>(smokeCount, particleTextureSize, objectSize, slideSize, duration, shader);
}

// Starts 8 left of and 8 below the object's lower left corner: at width 300 the puffs run from x =
// -8 to 291.
GFPoint SWBuildAnvilSmokeSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    return GFPointMake(double(indexFromPoint(point)) / double(particleCount()) * objectSize().width - 8, -8);
}

std::array<float, 3> SWBuildAnvilSmokeSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    // The signed root pushes puffs outwards: a row position of 0.25 counts as 0.5. Since e is
    // mostly negative and is multiplied by -5, most puffs rise. Dividing by 6.25 matches speedMax
    // and keeps the components within -1 and 1.
    const double g = rowPosition(point);
    const double g2 = (g < 0 ? -1 : g > 0 ? 1 : 0) * std::sqrt(std::abs(g));
    const double e = RVURandomBetween(-1, 0.1);
    const double f = RVURandomBetween(0.25, 1);
    return {float(f * g2 * 5.6 / 6.25), float((std::abs(g2) + 0.25) * e * -5 / 6.25), 0};
}

std::array<float, 3> SWBuildAnvilSmokeSystem::rotationAtIndexPoint(RVDParticleIndexPoint point) {
    // Puffs left and right of the middle turn in opposite directions.
    return {0, 0, float(RVURandomBetween(0.5, 1) * rowPosition(point))};
}

float SWBuildAnvilSmokeSystem::scaleAtIndexPoint(RVDParticleIndexPoint point) {
    // Cubing r makes large puffs rare: r = 0.5 gives a factor of about 1.19 out of 2.5.
    const double r = RVURandomBetween(0, 1);
    return float((std::abs(rowPosition(point)) + 1.25) * RVUMix(1, 2.5, r * r * r) * p_anvilGlobalScale() * 0.0625);
}

std::array<float, 2> SWBuildAnvilSmokeSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint) {
    return {0, float(duration() * RVURandomBetween(0.15, 1))};
}

void SWBuildAnvilSmokeSystem::obRegister(OBRegistry& r) {
    r.def<SWBuildAnvilSmokeSystem, SWBuildAnvilSystem>("SWBuildAnvilSmokeSystem")
        .exposed("speedMax", &SWBuildAnvilSmokeSystem::speedMax)
        .exposed("rotationMax", &SWBuildAnvilSmokeSystem::rotationMax);
}

