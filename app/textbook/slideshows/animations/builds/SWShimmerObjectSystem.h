#pragma once
// The Shimmer build's pieces: the engine's grid of pieces of the object's image, each drifting along a
// random direction in the slide's plane while all turn together and fade early in the effect.

#include "app/textbook/slideshows/animations/builds/SWShimmerSystem.h"

class SWShimmerObjectSystem : public SWShimmerSystem {
public:
    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:"; null and the error for no
    // piece, too many, or an object without area.
    static Ref<SWShimmerObjectSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                                 double duration, RVDGLShader* shader,
                                                                 Ref<OBError>* error = nullptr);
    // The pieces' own percent: max(1.1 q − 0.1, 0), still while q ≤ 1/11.
    static double piecePercent(double q);
    // The share of the opacity the pieces keep: 1 − min(mix(5q, q², q), 1), gone from q = 2 − √3.
    static double opacityFactor(double q);

    // Whether there is anything to draw (the pieces were made).
    bool shouldDraw() const;
    size_t visibleParticleCount() const { return particleCount(); }

    void drawGLSLWithPercent_opacity_rotation_clockwise(double percent, double opacity, double rotation,
                                                        bool clockwise) override;

    static void obRegister(OBRegistry&);

private:
    using SWShimmerSystem::SWShimmerSystem;
};
