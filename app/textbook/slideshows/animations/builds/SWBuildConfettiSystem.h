#pragma once
// The confetti pieces: a grid of square particles over the object, each flying outward from the grid's
// centre over a dome with a random spread, and spinning about a random axis. The Confetti build makes it
// over its object, the Confetti transition over the whole outgoing slide.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWBuildConfettiSystem : public RVDGLParticleSystem {
public:
    static constexpr double rotationMax = 25.132741228718345;  // 8π
    // The most pieces: as many as an object as large as the slide gets.
    static constexpr size_t maximumPieceCount = 10000;

    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:": a grid of at most count
    // pieces (columns ÷ rows near the object's width ÷ height); null and the error for no piece, or an
    // object or slide without a finite area.
    static Ref<SWBuildConfettiSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                                 double duration, uint64_t direction,
                                                                 RVDGLShader* shader, Ref<OBError>* error = nullptr);
    // The columns and rows of a grid of at most count pieces over an object of that size.
    static bool gridForPieceCount(size_t count, GFSize objectSize, size_t* wide, size_t* high, Ref<OBError>* error);
    // The object's share of the slide's area, held within 0 … 1; 0 when either has no finite area.
    static double areaShare(GFSize objectSize, GFSize slideSize);
    // ⌊⁴√(area share) × 10,000⌋: every piece for an object as large as the slide (or larger), fewer for less.
    static size_t pieceCountForObject(GFSize objectSize, GFSize slideSize);

    double speedMax() const;
    // "setupWithTexture:particleTextureSize:reverseDrawOrder:": fills the pieces, then tells the shader the
    // largest speed and turn the pieces were scaled by.
    bool setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize, bool reverseDrawOrder,
                          Ref<OBError>* error = nullptr);

    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
};
