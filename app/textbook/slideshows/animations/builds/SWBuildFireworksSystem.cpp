/*
 * Draws the random values that make up one firework's sparks. Setup picks one burst point and one
 * base colour for the whole firework, then calls the inherited setup, which takes each spark's
 * values from the overrides here. The ranges they draw from are plain fields, so the owner sets
 * them between making the system and setting it up. The draws share one random source, so their
 * order decides what a given seed produces.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFireworksSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <cmath>

OB_REGISTERS(SWBuildFireworksSystem);

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A uniformly random unit vector: (r cos θ, r sin θ, z) with z within ±1 and r = √(1 − z²).
std::array<double, 3> randomUnitVector() {
    // Equal steps of z cut equal areas from a sphere, so an evenly drawn z keeps directions from
    // crowding at the poles. With z = 0.6, r = √(1 − 0.36) = 0.8.
    const double z = RVURandomBetween(-1, 1);
    const double theta = RVURandomBetween(0, kTwoPi);
    const double r = std::sqrt(1 - z * z);
    return {r * std::cos(theta), r * std::sin(theta), z};
}

}  // namespace

Ref<SWBuildFireworksSystem> SWBuildFireworksSystem::makeWithParticleSize(GFSize particleSize, GFSize systemSize,
                                                                         GFSize objectSize, GFSize slideSize,
                                                                         double duration, uint64_t direction,
                                                                         RVDGLShader* shader, Ref<OBError>* error) {
    // The counts arrive as doubles and are rounded down, so 400.9 gives 400. They are checked
    // before the casts below, because casting a negative, NaN or huge double to size_t is
    // undefined.
    const double wide = std::floor(systemSize.width), high = std::floor(systemSize.height);
    if (!checkGrid(wide, high, error)) return nullptr;
    return adopt(new SWBuildFireworksSystem(size_t(wide), size_t(high), particleSize, objectSize, slideSize, duration,
                                            direction, shader));
}

double SWBuildFireworksSystem::lowestStartingHeight(double objectHeight, double slideHeight) {
    return objectHeight < slideHeight / 10 ? objectHeight : slideHeight / 10;
}

bool SWBuildFireworksSystem::setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                              bool reverseDrawOrder, Ref<OBError>* error) {
    const GFSize object = objectSize();
    const double m = lowestStartingHeight(object.height, slideSize().height);
    // The burst point and base colour must be set before the inherited setup runs, since the
    // overrides read them. The x position is a share of the object's width: 0.5 on an object 240
    // wide gives 120.
    _startingPoint = GFPointMake(_fireworkStartingPositionX * object.width, RVURandomBetween(-m, object.height));
    // Full saturation and brightness leave only the hue to chance, so the base colour has one
    // channel at 1 and one at 0.
    const Ref<RVUColor> base = RVUColor::colorWithHue_saturation_brightness_alpha(RVURandom(), 1, 1, 1);
    _startingColorRGB = {float(base->redComponent()), float(base->greenComponent()), float(base->blueComponent())};
    return setupWithTexture_particleTextureSize_reverseDrawOrder(texture, particleTextureSize, reverseDrawOrder, error);
}

GFPoint SWBuildFireworksSystem::startingPointAtIndexPoint(RVDParticleIndexPoint) { return _startingPoint; }

std::array<float, 4> SWBuildFireworksSystem::colorAtIndexPoint(RVDParticleIndexPoint) {
    const auto [x, y, z] = randomUnitVector();
    const double c = _colorRandomness;
    // The unit vector acts as a shift of length c through colour space. From base (1, 0, 0) with c
    // = 0.5, the vector (0.6, −0.8, 0) gives 1.3 and −0.4, clamped to 1 and 0.
    return {float(RVUClamp(_startingColorRGB[0] + c * x, 0, 1)), float(RVUClamp(_startingColorRGB[1] + c * y, 0, 1)),
            float(RVUClamp(_startingColorRGB[2] + c * z, 0, 1)), 1};
}

std::array<float, 3> SWBuildFireworksSystem::speedAtIndexPoint(RVDParticleIndexPoint) {
    // Here x is the slowest speed and y the fastest. The vector has length 1, so the result's
    // length is v.
    const double v = RVURandomBetween(_randomParticleSpeedMinMax.x, _randomParticleSpeedMinMax.y);
    const auto [x, y, z] = randomUnitVector();
    return {float(v * x), float(v * y), float(v * z)};
}

float SWBuildFireworksSystem::scaleAtIndexPoint(RVDParticleIndexPoint) {
    return float(RVURandomBetween(_randomParticleSizeMinMax.width, _randomParticleSizeMinMax.height));
}

std::array<float, 2> SWBuildFireworksSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint) {
    // Sparks all start at 0, together with the burst; only the second value varies.
    return {0, float(RVURandomBetween(_lifeSpanMinDuration, 1))};
}

void SWBuildFireworksSystem::obRegister(OBRegistry& r) {
    using S = SWBuildFireworksSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildFireworksSystem")
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .classMethod("willOverrideColors", +[] { return true; })
        .function("setupWithTexture:particleTextureSize:reverseDrawOrder:",
                  +[](OBObject* self, OBSel, RVDTexturedRectangle* texture, GFSize size, bool reverse) {
                      // No error is passed on this route, so a caller by name learns of a failure
                      // from the bool alone.
                      return static_cast<S*>(self)->setupWithTexture(texture, size, reverse);
                  })
        .exposed("speedMax", &S::speedMax)
        .exposed("startingPoint", &S::startingPoint)
        .exposed("didDrawCenterBurst", &S::didDrawCenterBurst)
        .exposed("setDidDrawCenterBurst:", &S::setDidDrawCenterBurst)
        .exposed("lifeSpanMinDuration", &S::lifeSpanMinDuration)
        .exposed("setLifeSpanMinDuration:", &S::setLifeSpanMinDuration)
        .exposed("colorRandomness", &S::colorRandomness)
        .exposed("setColorRandomness:", &S::setColorRandomness)
        .exposed("maxDistance", &S::maxDistance)
        .exposed("setMaxDistance:", &S::setMaxDistance)
        .exposed("fireworkStartingPositionX", &S::fireworkStartingPositionX)
        .exposed("setFireworkStartingPositionX:", &S::setFireworkStartingPositionX)
        .exposed("randomParticleSizeMinMax", &S::randomParticleSizeMinMax)
        .exposed("setRandomParticleSizeMinMax:", &S::setRandomParticleSizeMinMax)
        .exposed("randomParticleSpeedMinMax", &S::randomParticleSpeedMinMax)
        .exposed("setRandomParticleSpeedMinMax:", &S::setRandomParticleSpeedMinMax);
}
