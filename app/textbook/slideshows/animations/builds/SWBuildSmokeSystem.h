#pragma once
// The Crumble build's smoke: a row of puffs evenly along the object's width at random heights, sinking,
// turning and swelling, each starting as the pieces beside it break away.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

class SWBuildSmokeSystem : public RVDGLParticleSystem {
public:
    // "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:"; null and the
    // error for no puffs or more than the kit holds.
    static Ref<SWBuildSmokeSystem> make(GFSize particleSize, GFSize systemSize, GFSize objectSize, GFSize slideSize,
                                        double duration, uint64_t direction, RVDGLShader* shader,
                                        Ref<OBError>* error = nullptr);

    bool willOverrideStartingPoints() const override { return true; }
    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> rotationAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;

    double speedMax() const noexcept { return _speedMax; }
    void setSpeedMax(double v) noexcept { _speedMax = v; }
    double rotationMax() const noexcept { return _rotationMax; }
    void setRotationMax(double v) noexcept { _rotationMax = v; }
    double scaleMax() const noexcept { return _scaleMax; }
    void setScaleMax(double v) noexcept { _scaleMax = v; }
    double lifeSpanDelay() const noexcept { return _lifeSpanDelay; }
    void setLifeSpanDelay(double v) noexcept { _lifeSpanDelay = v; }

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;

    double _speedMax = 0, _rotationMax = 0, _scaleMax = 1, _lifeSpanDelay = 0;
    bool _reportedDirection = false;  // an unknown direction is reported once, not per puff
};
