/*
 * Holds the arithmetic shared by the shimmer's pieces and glints: how many there are, how far they
 * turn and how fast they drift. The counts and the turn are pure functions of their arguments,
 * while the speed hook draws new random numbers at each call.
 */
#include "app/textbook/slideshows/animations/builds/SWShimmerSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWShimmerSystem);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildShimmer";

}  // namespace

void SWShimmerSystem::reportFailure(const char* method, int line, const char* message) {
    SWBuildReportFailure(method, kSourcePath, line, message);
}

// The destination's size cancels out, leaving texture area over slide area: 512 × 384 on a 1024 ×
// 768 slide gives 500. A destination side of zero still gives 0, through the test for finite
// values.
size_t SWShimmerSystem::pieceCount(GFRect d, GFRect s, GFSize t) {
    const double n = (d.size.width / s.size.width) * d.size.height / s.size.height *
                     ((t.width / d.size.width) * t.height / d.size.height) * 2000;
    if (!std::isfinite(n) || !(n > 0)) return 0;
    // The cap is compared as a double first, since converting a value too large for size_t is
    // undefined.
    return n >= double(maximumCount) ? maximumCount : size_t(n);
}

// The extra glints follow the total number of pieces, not the visible ones, and the division
// truncates: 119 pieces give 2, 120 give 3.
size_t SWShimmerSystem::glintCount(size_t pieces, size_t visible) {
    const size_t extra = pieces < 80 ? 2 : pieces / 40;
    return std::min(visible + extra, maximumCount);
}

GFAffineTransform SWShimmerSystem::rotationAtPercent(double percent, bool clockwise) {
    return GFAffineTransformMakeRotation(clockwise ? 2 * percent : -2 * percent);
}

// Scales with the geometric mean of the sides: a 400 × 100 object gives 200 × 0.075 = 15.
double SWShimmerSystem::speedMax() const {
    const GFSize o = objectSize();
    return std::sqrt(o.width * o.height) * 0.075;
}

// Picks a point on the unit sphere and drops its z, so speeds differ in length as well as
// direction: z = 0.6 leaves a length of 0.8.
std::array<float, 3> SWShimmerSystem::speedAtIndexPoint(RVDParticleIndexPoint) {
    const double z = RVURandomBetween(-1, 1);
    const double theta = RVURandomBetween(0, 6.283185307179586);
    const double r = std::sqrt(1 - z * z);
    return {float(r * std::cos(theta)), float(r * std::sin(theta)), 0.f};
}

void SWShimmerSystem::drawGLSLWithPercent_opacity_rotation_clockwise(double, double, double, bool) {
    reportFailure("-[SWShimmerSystem drawGLSLWithPercent:opacity:rotation:clockwise:]", 421,
                  "Call me on the subclass, genius!");
}

void SWShimmerSystem::obRegister(OBRegistry& r) {
    using S = SWShimmerSystem;
    r.def<S, RVDGLParticleSystem>("SWShimmerSystem")
        .exposed("speedMax", &S::speedMax)
        .method<void(OBObject*, double, double, double, bool)>(
            "drawGLSLWithPercent:opacity:rotation:clockwise:", [](OBObject* self, double p, double o, double r, bool cw) {
                // The call is virtual, so a subclass's own drawing runs.
                static_cast<S*>(self)->drawGLSLWithPercent_opacity_rotation_clockwise(p, o, r, cw);
            });
}
