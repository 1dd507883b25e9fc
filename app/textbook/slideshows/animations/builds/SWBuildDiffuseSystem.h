#pragma once
// The Diffuse build's pieces: a grid over the object, each piece its cell of the object's texture, flying
// sideways in the build's direction with a random spread (widest in the middle row), spinning and fading,
// column after column.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWBuildDiffuseSystem : public RVDGLParticleSystem {
public:
    static constexpr double rotationMax = 25.132741228718345;  // 8π
    static constexpr size_t maximumPieceCount = 4000;
    static constexpr double shortestDuration = 0.1;

    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:": whole rows of a grid
    // about as wide for its height as the object, never more than count pieces.
    static Ref<SWBuildDiffuseSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                                double duration, uint64_t direction,
                                                                RVDGLShader* shader, Ref<OBError>* error = nullptr);
    // ⌊4000 × ⁴√(area share)⌋, the share held within 0 … 1; at least one piece for any area, none without.
    static size_t pieceCountForObject(GFSize objectSize, GFSize slideSize);
    // Each piece's share of the build: 0.8 ÷ duration held within 0.1 … 0.9.
    static double lifeForDuration(double duration);

    double speedMax() const;
    // "setupWithTexture:particleTextureSize:reverseDrawOrder:": fills the pieces, then tells the shader the
    // largest speed and turn they were scaled by.
    bool setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize, bool reverseDrawOrder,
                          Ref<OBError>* error = nullptr);

    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
};
