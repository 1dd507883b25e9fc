#pragma once
// The Vanish build's particles: a grid over the object, each flying outward from the grid's centre as from a
// sphere through its corners, with a random part that is smaller the more of the slide the object covers;
// each takes the object's colour under it, a random scale and life span.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWBuildVanishParticleSystem : public RVDGLParticleSystem {
public:
    // "initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:".
    static Ref<SWBuildVanishParticleSystem> makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                                       double duration, uint64_t direction,
                                                                       RVDGLShader* shader, Ref<OBError>* error = nullptr);

    double randomParticleSpeedMax = 0, maxSpeed = 0, maxScale = 1, minScale = 1;

    // maxSpeed × the object's smaller side ÷ the slide's larger side.
    double speedMax() const;
    // The share of the random part of the speeds: 1 − 0.75 √A, A the object's share of the slide (at most 1).
    double randomSpeedShare() const;

    // Reads the object's colours before the hooks are asked.
    bool setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize, bool reverseDrawOrder,
                          Ref<OBError>* error = nullptr);

    bool willOverrideColors() const override { return true; }
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 4> colorAtIndexPoint(RVDParticleIndexPoint point) override;

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;
    RVDTexturedRectangle* _texture = nullptr;
};
