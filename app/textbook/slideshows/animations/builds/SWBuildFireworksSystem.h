#pragma once
// One firework of the Fireworks build: a row of sparks that all start at one burst point over the object and
// fly out along random unit vectors, each with its own speed, scale, life and a colour strayed from the
// firework's base hue. Its time window is a share of the build; its size in points answers as its speed limit.

#include "platform/frameworks/rvreading/gl/RVDGLParticleSystem.h"

#include <array>

class SWBuildFireworksSystem : public RVDGLParticleSystem {
public:
    // "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:"; null and the
    // error for no sparks or more than the kit holds.
    static Ref<SWBuildFireworksSystem> makeWithParticleSize(GFSize particleSize, GFSize systemSize, GFSize objectSize,
                                                            GFSize slideSize, double duration, uint64_t direction,
                                                            RVDGLShader* shader, Ref<OBError>* error = nullptr);

    // "setupWithTexture:particleTextureSize:reverseDrawOrder:": chooses the burst point and the base colour,
    // then fills the sparks.
    bool setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize, bool reverseDrawOrder,
                          Ref<OBError>* error = nullptr);

    bool willOverrideStartingPoints() const override { return true; }
    bool willOverrideColors() const override { return true; }
    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 4> colorAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;
    double speedMax() const noexcept { return _maxDistance; }

    // The burst point's height: between m below the object's lower edge and its top, m its height when it
    // is under a tenth of the slide's height, else that tenth.
    static double lowestStartingHeight(double objectHeight, double slideHeight);

    bool didDrawCenterBurst() const noexcept { return _didDrawCenterBurst; }
    void setDidDrawCenterBurst(bool drawn) noexcept { _didDrawCenterBurst = drawn; }
    double lifeSpanMinDuration() const noexcept { return _lifeSpanMinDuration; }
    void setLifeSpanMinDuration(double d) noexcept { _lifeSpanMinDuration = d; }
    double colorRandomness() const noexcept { return _colorRandomness; }
    void setColorRandomness(double c) noexcept { _colorRandomness = c; }
    // Start and length as shares of the build.
    std::array<float, 2> lifeSpan() const noexcept { return _lifeSpan; }
    void setLifeSpan(std::array<float, 2> span) noexcept { _lifeSpan = span; }
    double maxDistance() const noexcept { return _maxDistance; }
    void setMaxDistance(double d) noexcept { _maxDistance = d; }
    double fireworkStartingPositionX() const noexcept { return _fireworkStartingPositionX; }
    void setFireworkStartingPositionX(double x) noexcept { _fireworkStartingPositionX = x; }
    GFSize randomParticleSizeMinMax() const noexcept { return _randomParticleSizeMinMax; }
    void setRandomParticleSizeMinMax(GFSize s) noexcept { _randomParticleSizeMinMax = s; }
    GFPoint randomParticleSpeedMinMax() const noexcept { return _randomParticleSpeedMinMax; }
    void setRandomParticleSpeedMinMax(GFPoint s) noexcept { _randomParticleSpeedMinMax = s; }
    GFPoint startingPoint() const noexcept { return _startingPoint; }
    std::array<float, 3> startingColorRGB() const noexcept { return _startingColorRGB; }
    // The burst flash's share of its scale range, drawn when the firework is made so no frame draws one.
    double centerBurstScale() const noexcept { return _centerBurstScale; }
    void setCenterBurstScale(double k) noexcept { _centerBurstScale = k; }

    static void obRegister(OBRegistry&);

private:
    using RVDGLParticleSystem::RVDGLParticleSystem;

    std::array<float, 3> _startingColorRGB{1, 1, 1};
    bool _didDrawCenterBurst = false;
    double _lifeSpanMinDuration = 0;
    double _colorRandomness = 0;
    std::array<float, 2> _lifeSpan{0, 1};
    double _maxDistance = 0;
    double _fireworkStartingPositionX = 0;
    GFSize _randomParticleSizeMinMax{};
    GFPoint _randomParticleSpeedMinMax{};
    GFPoint _startingPoint{};
    double _centerBurstScale = 0;
};
