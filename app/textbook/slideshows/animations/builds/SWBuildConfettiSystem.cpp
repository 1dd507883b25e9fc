/*
 * Sizes the confetti grid from the object's share of the slide and gives each piece its random
 * speed and spin. pieceCountForObject turns the share into a count, and makeWithNumberOfParticles
 * turns that into rows, columns and a cell size. setupWithTexture then has the base class fill the
 * pieces before it tells the shader the largest speed and turn. speedMax and speedAtIndexPoint
 * share the factor half the longer grid side plus 20, one multiplying by it and the other
 * dividing, so they must change together.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildConfettiSystem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildConfettiSystem);

namespace {

// NaN fails the comparisons and infinity fails isfinite, so later divisions get positive, finite
// sizes.
bool hasArea(GFSize s) {
    return s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height);
}

}  // namespace

double SWBuildConfettiSystem::areaShare(GFSize object, GFSize slide) {
    if (!hasArea(object) || !hasArea(slide)) return 0;
    // Both sizes are finite and positive here, so a result that isn't finite can only be an
    // overflow: 1e300 × 1e300 counts as the whole slide.
    const double a = (object.width / slide.width) * object.height / slide.height;
    return std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0;
}

// The fourth root keeps small objects well broken up: a sixteenth of the slide still gets 5,000
// pieces, and 1 × 1 on 1024 × 768 gets 335.
size_t SWBuildConfettiSystem::pieceCountForObject(GFSize object, GFSize slide) {
    return size_t(std::pow(areaShare(object, slide), 0.25) * double(maximumPieceCount));
}

bool SWBuildConfettiSystem::gridForPieceCount(size_t count, GFSize object, size_t* wide, size_t* high,
                                              Ref<OBError>* error) {
    if (!hasArea(object)) {
        if (error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge,
                                   "Confetti needs an object with an area.");
        return false;
    }
    // Checked before the clamp below, whose bounds of 1 and count would be the wrong way round for
    // a count of 0.
    if (!checkGrid(double(count), 1, error)) return false;
    // Whole rows only, so the grid never holds more pieces than asked for.
    const double columns = std::clamp(std::round(std::sqrt(double(count) * object.width / object.height)), 1.0, double(count));
    *wide = size_t(columns);
    *high = std::max<size_t>(1, count / *wide);
    // Example: 10,000 pieces over 1024 × 768 give √13,333 ≈ 115 columns and 10,000 / 115 = 86
    // rows, 9,890 pieces in all.
    return checkGrid(double(*wide), double(*high), error);
}

Ref<SWBuildConfettiSystem> SWBuildConfettiSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                            GFSize slideSize, double duration,
                                                                            uint64_t direction, RVDGLShader* shader,
                                                                            Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    if (!hasArea(slideSize)) {
        if (error)
            *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge,
                                   "Confetti needs a slide with an area.");
        return nullptr;
    }
    if (!gridForPieceCount(count, objectSize, &wide, &high, error)) return nullptr;
    // The cells cover the object exactly, so they are only nearly square: about 8.90 × 8.93 for
    // 115 × 86 over 1024 × 768.
    const GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new SWBuildConfettiSystem(wide, high, cell, objectSize, slideSize, duration, direction, shader));
}

// For 115 × 86 pieces over 1024 × 768 this is 768 × 0.025 × 77.5 = 1488.
double SWBuildConfettiSystem::speedMax() const {
    const GFSize o = objectSize();
    const double m = double(std::max(particlesWide(), particlesHigh()));
    return std::min(o.width, o.height) * 0.025 * (m * 0.5 + 20);
}

bool SWBuildConfettiSystem::setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                             bool reverseDrawOrder, Ref<OBError>* error) {
    if (!setupWithTexture_particleTextureSize_reverseDrawOrder(texture, particleTextureSize, reverseDrawOrder, error))
        return false;
    // The shader may be null; the pieces are then filled without it.
    if (RVDGLShader* s = shader()) {
        s->setGLfloat_forUniform(GLfloat(speedMax()), kRVDGLShaderUniformSpeedMax);
        s->setGLfloat_forUniform(GLfloat(rotationMax), kRVDGLShaderUniformRotationMax);
    }
    return true;
}

// Each part is drawn on its own within −1 and 1, so the three don't form a unit vector.
std::array<float, 3> SWBuildConfettiSystem::rotationAtIndexPoint(RVDParticleIndexPoint) {
    const float x = float(RVURandomBetween(-1, 1));
    const float y = float(RVURandomBetween(-1, 1));
    const float z = float(RVURandomBetween(-1, 1));
    return {x, y, z};
}

std::array<float, 3> SWBuildConfettiSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    const size_t pw = particlesWide(), ph = particlesHigh();
    // Smaller objects fly relatively farther.
    const double k = 1 - 0.75 * std::sqrt(areaShare(objectSize(), slideSize()));
    const double k20 = 20 * k;
    const double r2 = double(pw * pw + ph * ph) * 0.25;
    // A uniform z with a uniform angle gives a direction spread evenly over the sphere.
    const double z = RVURandomBetween(-1, 1);
    const double theta = RVURandomBetween(0, 6.283185307179586);
    const double r = std::sqrt(1 - z * z);
    const double dx = double(float(point.x) - float(pw) * 0.5f), dy = double(float(point.y) - float(ph) * 0.5f);
    // The dome's height above this piece, greatest at the grid's centre. For 115 × 86 it is about
    // 71.8 at (57, 43) and 0 at the corner (0, 0), where max keeps rounding from handing sqrt a
    // negative number.
    const double dz = std::sqrt(std::max(0.0, r2 - (dx * dx + dy * dy)));
    const double scale = 1 / (double(std::max(pw, ph)) * 0.5 + 20);
    return {float((k20 * r * std::cos(theta) + k * dx) * scale), float((k20 * r * std::sin(theta) + k * dy) * scale),
            float((k * dz - k20 * std::abs(z)) * scale)};
}

void SWBuildConfettiSystem::obRegister(OBRegistry& r) {
    using S = SWBuildConfettiSystem;
    // The call by name takes no error argument, so a refused grid shows only as null.
    r.def<S, RVDGLParticleSystem>("SWBuildConfettiSystem")
        .classMethod("initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:",
                     +[](size_t count, GFSize o, GFSize s, double d, uint64_t dir, RVDGLShader* shader) {
                         return S::makeWithNumberOfParticles(count, o, s, d, dir, shader);
                     })
        .classMethod("rotationMax", +[] { return S::rotationMax; })
        .exposed("speedMax", &S::speedMax);
}
