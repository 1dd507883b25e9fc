/*
 * Gives each particle of a grid laid over the object its starting speed, scale, life span and
 * colour. The base particle system holds the grid and the drawing, and the functions here supply
 * values per grid point. The public speed and scale fields have to be set before setupWithTexture.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildVanishParticleSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildVanishParticleSystem);

Ref<SWBuildVanishParticleSystem> SWBuildVanishParticleSystem::makeWithNumberOfParticles(
    size_t count, GFSize objectSize, GFSize slideSize, double duration, uint64_t direction, RVDGLShader* shader,
    Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    // When no grid can be made the caller gets null and has to do without particles.
    if (!gridForNumberOfParticles(count, objectSize, &wide, &high, error)) return nullptr;
    // The cells divide the object exactly, whatever grid was chosen for the requested count.
    const GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new SWBuildVanishParticleSystem(wide, high, cell, objectSize, slideSize, duration, direction, shader));
}

double SWBuildVanishParticleSystem::speedMax() const {
    const GFSize o = objectSize(), s = slideSize();
    const double side = std::max(s.width, s.height);
    return side > 0 ? maxSpeed * std::min(o.width, o.height) / side : 0;
}

// Larger objects throw their particles less: 1/16 of the slide gives 1 - 0.75 × 0.25 = 0.8125, and
// the whole slide gives 0.25. An unusable slide size counts as the whole slide.
double SWBuildVanishParticleSystem::randomSpeedShare() const {
    const GFSize o = objectSize(), s = slideSize();
    const double a = s.width > 0 && s.height > 0 ? (o.width / s.width) * (o.height / s.height) : 1;
    return 1 - 0.75 * std::sqrt(std::clamp(std::isfinite(a) ? a : 1, 0.0, 1.0));
}

bool SWBuildVanishParticleSystem::setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                                   bool reverseDrawOrder, Ref<OBError>* error) {
    // colorAtIndexPoint gets only a grid point, so the texture is lent to it for this call and
    // cleared afterwards, leaving no pointer that could outlive the texture.
    _texture = texture;
    const bool made = setupWithTexture_particleTextureSize_reverseDrawOrder(texture, particleTextureSize, reverseDrawOrder, error);
    _texture = nullptr;
    return made;
}

std::array<float, 3> SWBuildVanishParticleSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    const double d = randomSpeedShare();
    const double rs = randomParticleSpeedMax * d;
    // u and phi pick an even random direction on a sphere. The order of the random draws matters,
    // since under a fixed seed another order gives other pictures.
    const double u = RVURandomBetween(-1, 1), phi = RVURandomBetween(0, 2 * 3.141592653589793);
    const double s = std::sqrt(1 - u * u);
    const double pw = double(particlesWide()), ph = double(particlesHigh());
    const double cx = double(point.x) - 0.5 * pw, cy = double(point.y) - 0.5 * ph;
    // Lifts the grid onto a dome through its corners, so middle particles head mostly along z and
    // edge ones sideways. A 100 × 50 grid has its peak at √3125, about 55.9.
    const double cz = std::sqrt(std::max(0.0, (pw * pw + ph * ph) * 0.25 - (cx * cx + cy * cy)));
    // For that grid the divisor is 50 + 20 = 70; the added 20 keeps small grids from getting very
    // large factors.
    const double k = RVURandom() / (0.5 * std::max(pw, ph) + 20);
    return {float((rs * s * std::cos(phi) + d * cx) * k), float((rs * s * std::sin(phi) + d * cy) * k),
            float((d * cz - rs * std::fabs(u)) * k)};
}

float SWBuildVanishParticleSystem::scaleAtIndexPoint(RVDParticleIndexPoint) {
    return float(RVUMix(minScale, maxScale, RVURandom()));
}

std::array<float, 2> SWBuildVanishParticleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint) {
    const double r = RVURandom();
    // Squaring favours short lives: r = 0.5 gives 0.1 + 0.9 × 0.25 = 0.325, not 0.55.
    return {0, float(RVUMix(0.1, 1, r * r))};
}

std::array<float, 4> SWBuildVanishParticleSystem::colorAtIndexPoint(RVDParticleIndexPoint point) {
    const GFImage* image = _texture ? _texture->image().get() : nullptr;
    // Without a readable image the particles are white.
    if (!image || !image->width() || !image->height()) return {1, 1, 1, 1};
    // Rows count up from the object's lower edge; the image's from its top.
    const size_t x = std::min(image->width() - 1, size_t((double(point.x) + 0.5) / double(particlesWide()) * double(image->width())));
    // Samples at the cell's centre. In a grid 10 high over a 100-pixel image, row 0 gives 5 from
    // the bottom, which is image row 94.
    const size_t fromBottom = std::min(image->height() - 1, size_t((double(point.y) + 0.5) / double(particlesHigh()) * double(image->height())));
    const GFPixel p = image->pixelAt(x, image->height() - 1 - fromBottom);
    return {float(p.red) / 255, float(p.green) / 255, float(p.blue) / 255, float(p.alpha) / 255};
}

void SWBuildVanishParticleSystem::obRegister(OBRegistry& r) {
    using S = SWBuildVanishParticleSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildVanishParticleSystem")
        .ivar("randomParticleSpeedMax", &S::randomParticleSpeedMax)
        .ivar("maxSpeed", &S::maxSpeed)
        .ivar("maxScale", &S::maxScale)
        .ivar("minScale", &S::minScale)
        .exposed("speedMax", &S::speedMax);
}
