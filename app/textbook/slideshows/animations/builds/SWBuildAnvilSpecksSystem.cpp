/*
 * Gives the specks their start, speed, size and life along the object's width, in a number that
 * depends on how much of the slide the object covers. Speed, size and life all ask isSmall with
 * the same index, so a speck keeps one kind throughout.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSpecksSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildAnvilSpecksSystem);

Ref<SWBuildAnvilSpecksSystem> SWBuildAnvilSpecksSystem::make(GFSize particleTextureSize, GFSize objectSize,
                                                             GFSize slideSize, double duration, RVDGLShader* shader) {
    return makeRow<SWBuildAnvilSpecksSystem>(speckCountForObject(objectSize, slideSize), particleTextureSize,
                                             objectSize, slideSize, duration, shader);
}

// Starts 8 inside the lower left corner: 15 specks over a width of 300 stand 20 apart, from x = 8
// to 288.
GFPoint SWBuildAnvilSpecksSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    return GFPointMake(double(indexFromPoint(point)) / double(particleCount()) * objectSize().width + 8, 8);
}

std::array<float, 3> SWBuildAnvilSpecksSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    const double g = rowPosition(point);
    const double e = RVURandomBetween(0.2, 1);
    // The divisor 52.5 is the factor in speedMax. A small speck's sideways part is a tenth of its
    // row position and it always rises.
    if (isSmall(indexFromPoint(point))) return {float(g / 52.5 * 5.25), float(e / 52.5 * 4), 1};
    const double h = RVURandomBetween(0, 1);
    // The larger specks drift up or down with equal chance, far more slowly than they fly
    // sideways.
    const double drift = e * (h < 0.5 ? -0.025 : 0.025) * 10;
    return {float(10 * g / 52.5 * 5.25), float(drift / 52.5 * 4), 0.2f};
}

float SWBuildAnvilSpecksSystem::scaleAtIndexPoint(RVDParticleIndexPoint point) {
    const double s = RVURandomBetween(3, 5);
    return float((isSmall(indexFromPoint(point)) ? s : 3 * s) * p_anvilGlobalScale() * 0.0625);
}

std::array<float, 2> SWBuildAnvilSpecksSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    // Durations above 1 count as 1, so small specks get 0.2 to 0.5 and the others 2 to 5, which
    // can exceed the whole build.
    const double life = std::min(duration(), 1.0) * RVURandomBetween(0.2, 0.5);
    return {0, float(isSmall(indexFromPoint(point)) ? life : 10 * life)};
}

void SWBuildAnvilSpecksSystem::obRegister(OBRegistry& r) {
    r.def<SWBuildAnvilSpecksSystem, SWBuildAnvilSystem>("SWBuildAnvilSpecksSystem")
        .exposed("speedMax", &SWBuildAnvilSpecksSystem::speedMax);
}
