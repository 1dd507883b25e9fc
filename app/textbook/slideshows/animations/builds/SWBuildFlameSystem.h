#pragma once
// The Flame build's particles: one square flame per particle, rising from the lowest opaque pixel of a
// column of the object's image chosen at random among the opaque columns, faster from lower down, each
// over its own part of the build. An image without any opaque pixel makes no particles (shouldDraw false).

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

#include <vector>

class SWBuildFlameSystem : public RVDGLParticleSystem {
public:
    static constexpr double rotationMax = 6.283185307179586;

    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:": exactly count particles.
    static Ref<SWBuildFlameSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                              double duration, uint64_t direction, RVDGLShader* shader,
                                                              Ref<OBError>* error = nullptr);

    // "setupWithTexture:particleTextureSize:reverseDrawOrder:": scans the image, then makes the particles
    // (none when nothing is opaque) and turns each into its square.
    bool setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize, bool reverseDrawOrder,
                          Ref<OBError>* error = nullptr);
    // "p_setupParticleDataWithTexture:": the scan of the image's columns.
    void p_setupParticleDataWithTexture(RVDTexturedRectangle* texture);

    bool shouldDraw() const noexcept { return shouldDraw_; }
    // Per column: x = column ÷ width, y = the lowest opaque row (from the top) ÷ height, or −1 when none is.
    const std::vector<GFPoint>& bottomRow() const noexcept { return _bottomRow; }
    // The box around the opaque pixels, in object units.
    GFSize actualSize() const noexcept { return _actualSize; }
    double speedMax() const noexcept { return _actualSize.height * 1.1 * 1.1; }
    // The columns particles start from, as drawn.
    const std::vector<size_t>& chosenColumns() const noexcept { return _chosen; }

    bool willOverrideStartingPoints() const override { return true; }
    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    void p_makeSquares();

    std::vector<GFPoint> _bottomRow;
    std::vector<size_t> _opaqueColumns;
    std::vector<size_t> _chosen;
    GFSize _actualSize{};
    bool shouldDraw_ = false;
    // The depth below the object's top of the last starting point, which sets the particle's speed.
    double _lastDepth = 0;
};
