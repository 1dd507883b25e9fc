/*
 * Lays the object out as a grid of pieces and, for each draw, turns the systems' percent q into a
 * turn, a movement and a fade. The factory settles the grid and cell size; the draw sets the
 * uniforms and passes on to the base class's draw.
 */
#include "app/textbook/slideshows/animations/builds/SWShimmerObjectSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildDuration.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"

#include <algorithm>

OB_REGISTERS(SWShimmerObjectSystem);

Ref<SWShimmerObjectSystem> SWShimmerObjectSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize,
                                                                           GFSize slideSize, double duration,
                                                                           RVDGLShader* shader, Ref<OBError>* error) {
    size_t wide = 0, high = 0;
    // Limited before the grid is worked out, so that wide and high follow from the reduced count.
    if (count > maximumCount) count = maximumCount;
    if (!gridForNumberOfParticles(count, objectSize, &wide, &high, error)) return nullptr;
    // A 200 × 100 object on a 20 × 10 grid has cells of 10 × 10.
    const GFSize cell = GFSizeMake(objectSize.width / double(wide), objectSize.height / double(high));
    return adopt(new SWShimmerObjectSystem(wide, high, cell, objectSize, slideSize,
                                           SWBuildDurationAtLeast(duration, shortestDuration), 0, shader));
}

// Holds the pieces still until q passes 1/11: 0.05 gives 0, 0.5 gives 0.45 and 1 gives 1.
double SWShimmerObjectSystem::piecePercent(double q) { return std::max(1.1 * q - 0.1, 0.0); }

double SWShimmerObjectSystem::opacityFactor(double q) {
    // At q = 0 both ends of the mix are 0 and the factor is 1. At q = 1 they are 5 and 1, and the
    // limit below keeps the factor from going negative.
    const double f = RVDMixFloats(5 * q, q * q, q);
    return 1 - std::min(f, 1.0);
}

bool SWShimmerObjectSystem::shouldDraw() const { return dataBuffer() != nullptr && particleCount() > 0; }

void SWShimmerObjectSystem::drawGLSLWithPercent_opacity_rotation_clockwise(double q, double opacity, double,
                                                                           bool clockwise) {
    const double turned = piecePercent(q);
    if (RVDGLShader* s = shader()) {
        s->setMat3WithAffineTransform_forUniform(rotationAtPercent(turned, clockwise), "RotationMatrix");
        s->setGLfloat_forUniform(GLfloat(speedMax()), kRVDGLShaderUniformSpeedMax);
    }
    // Movement uses the delayed percent but the fade uses q itself, so pieces begin to fade before
    // they move.
    drawGLSLWithPercent_opacity(turned, opacityFactor(q) * opacity);
}

void SWShimmerObjectSystem::obRegister(OBRegistry& r) {
    using S = SWShimmerObjectSystem;
    r.def<S, SWShimmerSystem>("SWShimmerObjectSystem")
        .exposed("shouldDraw", &S::shouldDraw)
        .exposed("visibleParticleCount", &S::visibleParticleCount);
}
