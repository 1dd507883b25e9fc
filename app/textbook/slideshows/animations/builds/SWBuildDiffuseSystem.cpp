/*
 * Sizes a grid of pieces for an object and gives each piece a random flight direction, a random
 * spin and a time slot within the build. The factory fits the grid to a requested count and raises
 * durations that are too short; the setup call then fills the pieces and passes the scale factors
 * to the shader. Speeds and spins come from the shared random generator, so a seed repeats a
 * result only while the draws keep their number and order.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildDiffuseSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildDiffuseSystem);

namespace {

bool hasArea(GFSize s) { return s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height); }

}  // namespace

size_t SWBuildDiffuseSystem::pieceCountForObject(GFSize object, GFSize slide) {
    if (!hasArea(object) || !hasArea(slide)) return 0;
    // The share is clamped because an object may be larger than the slide, and an overflow to
    // infinity also ends up as 1.
    const double a = std::clamp((object.width / slide.width) * (object.height / slide.height), 0.0, 1.0);
    // The fourth root keeps small objects finely cut: a sixteenth of the slide still gets half the
    // maximum, 2000 pieces.
    return std::max<size_t>(1, size_t(double(maximumPieceCount) * std::pow(a, 0.25)));
}

double SWBuildDiffuseSystem::lifeForDuration(double duration) {
    return RVUClamp(0.8 / SWBuildDurationAtLeast(duration, shortestDuration), 0.1, 0.9);
}

Ref<SWBuildDiffuseSystem> SWBuildDiffuseSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                          GFSize slideSize, double duration,
                                                                          uint64_t direction, RVDGLShader* shader,
                                                                          Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    if (!gridForNumberOfParticles(count, objectSize, &wide, &high, error)) return nullptr;
    // Whole rows only, never more pieces than asked for.
    high = std::max<size_t>(1, count / wide);
    // Widening the rows again uses up what rounding left over, so fewer than high pieces are lost.
    // With count 10 and a first width of 4, high becomes 2 and wide becomes 5.
    wide = count / high;
    const GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new SWBuildDiffuseSystem(wide, high, cell, objectSize, slideSize,
                                          SWBuildDurationAtLeast(duration, shortestDuration), direction, shader));
}

double SWBuildDiffuseSystem::speedMax() const { return objectSize().height * 1.5 / std::sqrt(duration()); }

bool SWBuildDiffuseSystem::setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                            bool reverseDrawOrder, Ref<OBError>* error) {
    // A failed fill returns before any uniform is touched.
    if (!setupWithTexture_particleTextureSize_reverseDrawOrder(texture, particleTextureSize, reverseDrawOrder, error))
        return false;
    if (RVDGLShader* s = shader()) {
        s->setGLfloat_forUniform(GLfloat(speedMax()), kRVDGLShaderUniformSpeedMax);
        s->setGLfloat_forUniform(GLfloat(rotationMax), kRVDGLShaderUniformRotationMax);
    }
    return true;
}

std::array<float, 3> SWBuildDiffuseSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    // A uniform random direction on the sphere, spread most in the middle row.
    const double u = RVURandomBetween(-1, 1);
    const double phi = RVURandomBetween(0, 2 * M_PI);
    // With u as the depth, this is the radius of the unit sphere's slice there, which makes the
    // direction uniform over the sphere.
    const double s = std::sqrt(1 - u * u);
    // Row 0 gives −1, and the last row stays just below 1.
    const double y = 2 * double(point.y) / double(particlesHigh()) - 1;
    const double k = (1.1 - y * y) * 8;
    // The sideways bias, 10 in the middle row and 5 at the edge, outweighs the random part k in
    // every row, so no piece flies against the direction.
    const double side = direction() == 11 ? -1 : 1;
    const float vx = float(side * (2 - std::abs(y)) * 5) + float(s * std::cos(phi) * k);
    const float vy = float(2 * y * 5) + float(s * std::sin(phi) * k);
    const float vz = float(u * k);
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (length == 0) return {0, 0, 0};
    return {vx / length, vy / length, vz / length};
}

std::array<float, 3> SWBuildDiffuseSystem::rotationAtIndexPoint(RVDParticleIndexPoint) {
    const float r1 = float(RVURandomBetween(-1, 1));
    const float r2 = float(RVURandomBetween(-1, 1));
    return {r1, r2, 0};
}

std::array<float, 2> SWBuildDiffuseSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    const double b = lifeForDuration(duration());
    const double wide = double(particlesWide());
    // For 11 the columns count down from wide, so column 0 starts at 1 − b and ends exactly with
    // the build.
    const double c = direction() == 11 ? wide - double(point.x) : double(point.x);
    return {float((1 - b) * c / wide), float(b)};
}

void SWBuildDiffuseSystem::obRegister(OBRegistry& r) {
    using S = SWBuildDiffuseSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildDiffuseSystem")
        .classMethod("initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:",
                     +[](size_t count, GFSize o, GFSize s, double d, uint64_t dir, RVDGLShader* shader) {
                         // The error pointer is left out here, so a caller by name sees a failure
                         // only as a null result.
                         return S::makeWithNumberOfParticles(count, o, s, d, dir, shader);
                     })
        .classMethod("rotationMax", +[] { return S::rotationMax; })
        .exposed("speedMax", &S::speedMax);
}
