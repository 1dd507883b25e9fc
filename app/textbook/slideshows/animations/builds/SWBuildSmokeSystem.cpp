/*
 * Supplies the per-puff values of a one-way sweep of smoke: a start place, a sinking speed, a turn
 * about z, a size and a life span. A puff's index fixes its x, and the same x decides when it
 * starts, so place and timing stay in step; the rest is drawn from the random source. The timing
 * rules are borrowed from SWBuildCrumbleSystem. scaleMax and lifeSpanDelay are read when a puff is
 * asked for, so set them before that.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildSmokeSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildCrumbleSystem.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <cmath>

OB_REGISTERS(SWBuildSmokeSystem);

Ref<SWBuildSmokeSystem> SWBuildSmokeSystem::make(GFSize particleSize, GFSize systemSize, GFSize objectSize,
                                                 GFSize slideSize, double duration, uint64_t direction,
                                                 RVDGLShader* shader, Ref<OBError>* error) {
    // Fractions are dropped before the check, so a side of 0.9 counts as 0 puffs.
    const double wide = std::floor(systemSize.width), high = std::floor(systemSize.height);
    if (!checkGrid(wide, high, error)) return nullptr;
    return adopt(new SWBuildSmokeSystem(size_t(wide), size_t(high), particleSize, objectSize, slideSize, duration,
                                        direction, shader));
}

GFPoint SWBuildSmokeSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    const double n = double(particleCount());
    // Taking off half the particle size puts the puff's centre on the wanted spot. Four puffs over
    // a width of 200 have centres at 0, 50, 100 and 150.
    return GFPointMake(double(indexFromPoint(point)) * objectSize().width / n - particleSize().width * 0.5,
                       RVURandom() * objectSize().height - particleSize().height * 0.5);
}

std::array<float, 3> SWBuildSmokeSystem::speedAtIndexPoint(RVDParticleIndexPoint) {
    return {0, float(RVURandomBetween(-1, -0.3)), 0};
}

std::array<float, 3> SWBuildSmokeSystem::rotationAtIndexPoint(RVDParticleIndexPoint) {
    return {0, 0, float(RVURandomBetween(-1, 1))};
}

// With the default scaleMax of 1 the range is empty and puffs keep their own size.
float SWBuildSmokeSystem::scaleAtIndexPoint(RVDParticleIndexPoint) { return float(RVURandomBetween(1, _scaleMax)); }

std::array<float, 2> SWBuildSmokeSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    const double w = objectSize().width;
    // This must match the centre x of startingPointAtIndexPoint, or puffs would start out of step
    // with their place.
    const double x = double(indexFromPoint(point)) * w / double(particleCount());
    const double order = SWBuildCrumbleSystem::orderForDirection(
        direction(), x, w, "-[SWBuildSmokeSystem lifeSpanAtIndexPoint:]", 763, &_reportedDirection);
    return SWBuildCrumbleSystem::lifeSpanForOrder(order, _lifeSpanDelay, 0);
}

void SWBuildSmokeSystem::obRegister(OBRegistry& r) {
    using S = SWBuildSmokeSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildSmokeSystem")
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .exposed("speedMax", &S::speedMax)
        .exposed("setSpeedMax:", &S::setSpeedMax)
        .exposed("rotationMax", &S::rotationMax)
        .exposed("setRotationMax:", &S::setRotationMax)
        .exposed("scaleMax", &S::scaleMax)
        .exposed("setScaleMax:", &S::setScaleMax)
        .exposed("lifeSpanDelay", &S::lifeSpanDelay)
        .exposed("setLifeSpanDelay:", &S::setLifeSpanDelay);
}
