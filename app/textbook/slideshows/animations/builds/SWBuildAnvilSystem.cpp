/*
 * Holds the sizing shared by both Anvil particle systems: a scale from the object's width, a speck
 * count from its area, and a particle's position in the row.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildAnvilSystem);

namespace {

// A zero whole gives 1 for a positive part and 0 for 0 / 0, so no infinity or NaN reaches the
// mixes.
double share(double part, double whole) {
    const double t = part / whole;
    return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : (part > 0 ? 1.0 : 0.0);
}

}  // namespace

double SWBuildAnvilSystem::p_anvilGlobalScale() const {
    const double t = share(objectSize().width, slideSize().width);
    // Wider objects get relatively smaller particles: 700 on a slide of 1400 gives 1.0 * 100.
    return RVUMix(1.25, 0.75, t) * objectSize().width / 7;
}

size_t SWBuildAnvilSystem::speckCountForObject(GFSize object, GFSize slide) {
    const double t = share(object.width * object.height, slide.width * slide.height);
    // Larger objects get fewer specks, with the fraction dropped: half the slide's area gives 32.
    return size_t(RVUMix(double(mostSpecks), double(fewestSpecks), t));
}

double SWBuildAnvilSystem::rowPosition(RVDParticleIndexPoint point) const {
    // Runs from -1 up to just below 1: of 300 particles, index 150 is at 0.
    return 2 * double(indexFromPoint(point)) / double(particleCount()) - 1;
}

void SWBuildAnvilSystem::obRegister(OBRegistry& r) {
    r.def<SWBuildAnvilSystem, RVDGLParticleSystem>("SWBuildAnvilSystem")
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .classMethod("useVisibilities", +[] { return false; })
        .exposed("p_anvilGlobalScale", &SWBuildAnvilSystem::p_anvilGlobalScale);
}

