/*
 * Works out how many sparkles a build needs and gives each its start place, direction, size and
 * life. The index runs along the sweep: p_fraction turns it into a share from 0 up to just below
 * 1, which sets both where a sparkle starts and when. Duration and direction are normalised in
 * makeWithParticleSize, and the per-sparkle methods rely on that.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildSparkleSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildSparkleSystem);

size_t SWBuildSparkleSystem::sparkleCount(GFRect effect, GFRect slide, double duration) {
    const double sw = slide.size.width, sh = slide.size.height;
    if (!(sw > 0 && sh > 0 && std::isfinite(sw) && std::isfinite(sh))) return 0;
    // Each side is cut to the slide first, so an oversized rectangle counts as full coverage. A
    // half by half rectangle has a = 0.25, and over 2 seconds gives (2 − 0.5) × 750 × 2 = 2250.
    double a = (std::min(effect.size.width, sw) / sw) * (std::min(effect.size.height, sh) / sh);
    a = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0.0;
    const double n = (2 - std::sqrt(a)) * 0.5 * 1500 * SWBuildDurationAtLeast(duration, shortestDuration);
    // The cap comes before the conversion, so a huge duration cannot overflow the integer.
    return size_t(std::min(n, double(maximumParticleCount)));
}

double SWBuildSparkleSystem::sparkleLife(double duration) {
    // The floor of 0.75 keeps a life below 0.89 of the build, leaving time for staggered starts.
    // From 0.75 seconds up, a life lasts 0.667 seconds whatever the duration.
    return 0.667 / std::max(SWBuildDurationAtLeast(duration, shortestDuration), 0.75);
}

uint64_t SWBuildSparkleSystem::knownDirection(uint64_t d) { return d >= 11 && d <= 14 ? d : 11; }

Ref<SWBuildSparkleSystem> SWBuildSparkleSystem::makeWithParticleSize(GFSize particleSize, size_t count,
                                                                     GFSize objectSize, GFSize slideSize,
                                                                     double duration, uint64_t direction,
                                                                     RVDGLShader* shader, Ref<OBError>* error) {
    // A count of zero, as sparkleCount returns for a slide without area, is refused here.
    if (!checkGrid(double(count), 1, error)) return nullptr;
    return adopt(new SWBuildSparkleSystem(count, 1, particleSize, objectSize, slideSize,
                                          SWBuildDurationAtLeast(duration, shortestDuration), knownDirection(direction),
                                          shader));
}

double SWBuildSparkleSystem::p_fraction(RVDParticleIndexPoint point) const {
    return double(indexFromPoint(point)) / double(float(particleCount()));
}

double SWBuildSparkleSystem::p_globalScale() const {
    const GFSize o = objectSize(), s = slideSize();
    const double mo = std::min(o.width, o.height), ms = std::min(s.width, s.height);
    // Grows more slowly than the object: doubling its shorter side gives about 1.68 times the
    // size. For a shorter side of 120 on a slide of 768 the result is about 47.7.
    return mo / std::pow(mo / ms, 0.25) * 0.25;
}

double SWBuildSparkleSystem::speedMax() const {
    const GFSize o = objectSize(), s = slideSize();
    const double mo = std::min(o.width, o.height), ms = std::min(s.width, s.height);
    // The higher exponent makes this depend even less on object size: doubling the side gives
    // about 1.26 times the speed. For 120 on 768 it is about 155.
    return mo / std::pow(mo / ms, 0.667) * 0.25 * 1.5;
}

GFPoint SWBuildSparkleSystem::startingPointAtIndexPoint(RVDParticleIndexPoint point) {
    const uint64_t d = direction();
    // y runs up here, so top to bottom (13) must start at 1 and is reversed, while 14 is not.
    const bool vertical = d == 13 || d == 14, reversed = d == 12 || d == 13;
    const double t = reversed ? 1 - p_fraction(point) : p_fraction(point);
    // The jitter shrinks as the build gets longer: 5 % of the object either way at 2 seconds. The
    // first and last sparkles can therefore start slightly outside the object.
    const double along = t + (0.1 / duration()) * RVURandomBetween(-1, 1);
    const double q = 2 * RVURandom() - 1;
    // Squaring while keeping the sign pulls values to the centre but stays within 0 to 1: q = 0.5
    // gives 0.625, not 0.75.
    const double across = (std::abs(q) * q + 1) * 0.5;  // crowded towards the middle
    const double fx = vertical ? across : along, fy = vertical ? along : across;
    const GFSize o = objectSize(), p = particleSize();
    return GFPointMake(o.width * fx - p.width / 2, fy * o.height - p.height / 2);
}

std::array<float, 3> SWBuildSparkleSystem::speedAtIndexPoint(RVDParticleIndexPoint) {
    const double u = RVURandom();
    const double z = RVURandomBetween(-1, 1);
    const double theta = RVURandomBetween(0, 6.283185307179586);
    // A uniform z with a uniform angle spreads directions evenly over the sphere; u then sets the
    // length, which never exceeds 1.
    const double r = std::sqrt(1 - z * z);
    return {float(u * r * std::cos(theta)), float(u * r * std::sin(theta)), float(u * z)};
}

float SWBuildSparkleSystem::scaleAtIndexPoint(RVDParticleIndexPoint) {
    const double pw = particleSize().width;
    // Divides the wanted size by the particle's own width; a particle without width gets 0 instead
    // of a division by zero.
    return pw > 0 ? float(p_globalScale() / pw) : 0.f;
}

std::array<float, 2> SWBuildSparkleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    const double life = sparkleLife(duration());
    // Starts are squeezed into the time before the last life begins, so no sparkle outlasts the
    // build. At 2 seconds, sparkle 99 of 100 starts at about 0.660 and ends at about 0.993.
    return {float(p_fraction(point) * (1 - life)), float(life)};
}

void SWBuildSparkleSystem::obRegister(OBRegistry& r) {
    using S = SWBuildSparkleSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildSparkleSystem")
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .classMethod("useVisibilities", +[] { return false; })
        .exposed("p_globalScale", &S::p_globalScale)
        .exposed("speedMax", &S::speedMax);
}
