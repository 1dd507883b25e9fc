#pragma once
// The common base of the Shimmer build's two systems: pieces and glints drift along random directions in
// the slide's plane, as far as the object is large. Its own drawing is refused: each subclass draws itself.

#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWShimmerSystem : public RVDGLParticleSystem {
public:
    // The most pieces, and the most glints.
    static constexpr size_t maximumCount = 3276;
    static constexpr double shortestDuration = 0.1;

    // 2000 × the texture's share of the slide's area, truncated and capped; 0 for any size without a finite area.
    static size_t pieceCount(GFRect destinationRect, GFRect slideRect, GFSize textureSize);
    // The visible pieces plus 2 (under 80 pieces) or pieces ÷ 40 extra glints, capped.
    static size_t glintCount(size_t pieceCount, size_t visiblePieces);
    // The turn by 2 × percent radians, negated when not clockwise.
    static GFAffineTransform rotationAtPercent(double percent, bool clockwise);

    double speedMax() const;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    // "drawGLSLWithPercent:opacity:rotation:clockwise:": the base reports the call and draws nothing.
    virtual void drawGLSLWithPercent_opacity_rotation_clockwise(double percent, double opacity, double rotation,
                                                                bool clockwise);

    static void obRegister(OBRegistry&);

protected:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    static void reportFailure(const char* method, int line, const char* message);
};
