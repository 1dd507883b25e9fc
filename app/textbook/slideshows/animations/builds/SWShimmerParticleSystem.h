#pragma once
// The Shimmer build's glints: a star of five quads on each visible piece, riding it (same start, speed and
// colour, alive all along), plus a few extra white, motionless glints inside the ellipse that fills the
// object, each flashing over its own short span.

#include "app/textbook/slideshows/animations/builds/SWShimmerSystem.h"

class RVDGLDataBufferAttribute;
class SWShimmerObjectSystem;

class SWShimmerParticleSystem : public SWShimmerSystem {
public:
    // The star: five quads (centre, up, right, down, left rays), corners as fractions of the glint.
    static constexpr size_t quadsPerGlint = 5;
    static const float glintShape[quadsPerGlint][4][2];

    // "initWithParticleSize:particleSystemSize:objectSize:slideSize:duration:direction:shader:": count × 1
    // glints; null and the error for none or more than the cap.
    static Ref<SWShimmerParticleSystem> makeWithParticleSize(GFSize particleSize, size_t count, GFSize objectSize,
                                                             GFSize slideSize, double duration, RVDGLShader* shader,
                                                             Ref<OBError>* error = nullptr);
    // The overall glint size at the system percent q: mix((1 − q)², 25 q, (1 − q)¹⁵).
    static double particleScalePercent(double q);
    // "p_hullPoint:inVertexRect:": the rectangle's origin plus the point times its size.
    static std::array<float, 2> p_hullPoint_inVertexRect(float x, float y, GFRect rect);

    // "setObjectSystem:": the pieces the glints ride, with their position, colour and speed attributes.
    void setObjectSystem(SWShimmerObjectSystem* objectSystem);
    SWShimmerObjectSystem* objectSystem() const noexcept { return mObjectSystem; }
    RVDGLDataBufferAttribute* objectDataBufferAttributePosition() const noexcept { return mObjectDataBufferAttributePosition; }
    RVDGLDataBufferAttribute* objectDataBufferAttributeColor() const noexcept { return mObjectDataBufferAttributeColor; }
    RVDGLDataBufferAttribute* objectDataBufferAttributeSpeed() const noexcept { return mObjectDataBufferAttributeSpeed; }
    size_t visibleParticleCount() const { return particleCount(); }

    bool willOverrideStartingPoints() const override { return true; }
    bool willOverrideColors() const override { return true; }
    bool willOverrideGeometry() const override { return true; }
    // Five quads, two triangles each.
    size_t numberOfVerticesPerParticle() const override { return quadsPerGlint * 6; }
    std::array<float, 2> vertexPositionAtVertexIndex_particleIndexPoint(size_t vertex, RVDParticleIndexPoint point) override;
    std::array<float, 2> centerAtIndexPoint(RVDParticleIndexPoint point) override;

    GFPoint startingPointAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 3> speedAtIndexPoint(RVDParticleIndexPoint point) override;
    float scaleAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 2> lifeSpanAtIndexPoint(RVDParticleIndexPoint point) override;
    std::array<float, 4> colorAtIndexPoint(RVDParticleIndexPoint point) override;

    void drawGLSLWithPercent_opacity_rotation_clockwise(double percent, double opacity, double rotation,
                                                        bool clockwise) override;

    static void obRegister(OBRegistry&);

private:
    using SWShimmerSystem::SWShimmerSystem;
    // The piece's first vertex a glint rides on, or none for an extra glint.
    bool p_ridesPiece(RVDParticleIndexPoint point, size_t* vertex) const;

    SWShimmerObjectSystem* mObjectSystem = nullptr;
    RVDGLDataBufferAttribute* mObjectDataBufferAttributePosition = nullptr;
    RVDGLDataBufferAttribute* mObjectDataBufferAttributeColor = nullptr;
    RVDGLDataBufferAttribute* mObjectDataBufferAttributeSpeed = nullptr;
    // The glint being filled at set-up: its start point is drawn once and its quads placed around it.
    GFPoint mFillingStart{};
};
