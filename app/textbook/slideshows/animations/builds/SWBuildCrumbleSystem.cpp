/*
 * Cuts an object into the triangles of Voronoi cells and answers, for each triangle, the centre,
 * turn, speed and life span of the cell it belongs to. The factory cleans its inputs and builds
 * the geometry, while the cells' random values are drawn later, on the first request, and then
 * kept. The setters for delay, randomness and speed limiter therefore have to run before that
 * request; a later change does not reach the kept records.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildCrumbleSystem.h"

#include "app/textbook/slideshows/animations/builds/SWBuildEffectSupport.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDGLVoronoiTriangleData.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildCrumbleSystem);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/Builds/SWBuildCrumble";

// A random direction on the unit sphere: (r cos θ, r sin θ, z).
std::array<double, 3> randomUnitVector() {
    // An even draw of z together with an even draw of the angle spreads the directions evenly over
    // the sphere, without crowding at the poles.
    const double z = RVURandomBetween(-1, 1), theta = RVURandomBetween(0, 6.283185307179586);
    // Holding the radicand at 0 keeps the root from turning into NaN.
    const double r = std::sqrt(std::max(0.0, 1 - z * z));
    return {r * std::cos(theta), r * std::sin(theta), z};
}

}  // namespace

// At x = 40 of 160, direction 12 gives 0.25 and 11 gives 0.75. A width of 0 counts as position 0,
// so there is no division by zero. The position itself is not clamped; lifeSpanForOrder holds the
// start it derives from it.
double SWBuildCrumbleSystem::orderForDirection(uint64_t direction, double x, double width, const char* method,
                                               int line, bool* reported) {
    const double v = width > 0 ? x / width : 0;
    if (direction == 12) return v;
    if (direction == 11) return 1 - v;
    // A show without a direction (0) is common: played at random without a report.
    if (direction != 91 && direction != 0 && reported && !*reported) {
        *reported = true;
        // The caller keeps the flag across its loop, so a whole set of cells yields one report; a
        // null flag means no report.
        SWBuildReportFailure(method, kSourcePath, line, "Invalid direction!");
    }
    return RVURandomBetween(0, 1);
}

std::array<float, 2> SWBuildCrumbleSystem::lifeSpanForOrder(double order, double delay, double randomness) {
    // The finite test has to come first, because std::clamp hands a NaN back unchanged.
    const double d = std::isfinite(delay) ? std::clamp(delay, 0.0, 1.0) : 0;
    const double r = std::isfinite(randomness) ? randomness : 0;
    // No draw without randomness, so puffs and pieces draw alike.
    const double jitter = r != 0 ? r * RVURandomBetween(-1, 1) : 0;
    // The start is capped at the same value as the length. With delay 0.8 and no jitter, order 0.5
    // gives 0.4, which is held to 0.2, and the length is 0.2. A delay of 1 leaves start and length
    // both 0.
    return {float(RVUClamp(order * d + jitter, 0, 1 - d)), float(1 - d)};
}

// The count is of seed points, but the particles are the triangles made from them, so the grid
// check can only follow once the cells exist. It is one row of triangleCount() particles.
Ref<SWBuildCrumbleSystem> SWBuildCrumbleSystem::make(size_t count, GFSize objectSize, GFSize slideSize,
                                                     double duration, uint64_t direction, RVDGLShader* shader,
                                                     double percentOfCellsToSplit, Ref<OBError>* error) {
    count = std::min(count, RVDGLVoronoiTriangleData::maximumPointCount);
    Ref<RVDGLVoronoiTriangleData> data = RVDGLVoronoiTriangleData::make(
        count, GFRectMake(0, 0, objectSize.width, objectSize.height),
        std::isfinite(percentOfCellsToSplit) ? std::clamp(percentOfCellsToSplit, 0.0, 1.0) : 0, error);
    if (!data || !checkGrid(double(data->triangleCount()), 1, error)) return nullptr;
    return adopt(new SWBuildCrumbleSystem(std::move(data), objectSize, slideSize, duration, direction, shader));
}

// Fills one record per cell, at the same index as the cell. The order of the random draws is part
// of the result: adding, dropping or moving one changes every value drawn after it for a given
// seed.
void SWBuildCrumbleSystem::p_setupParameters() {
    const RVDGLVoronoiTriangleData* data = voronoiTriangleData();
    const auto& cells = data->cells();
    _cellParameters.assign(cells.size(), CellParameters{});
    const double w = objectSize().width, h = objectSize().height;
    const double limiter = std::isfinite(_speedMaxLimiter) ? _speedMaxLimiter : 1;
    bool reported = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        CellParameters& c = _cellParameters[i];
        const GFPoint centre = cells[i].centerPoint;
        c.center[0] = float(centre.x), c.center[1] = float(centre.y);
        const auto turn = randomUnitVector();
        // The product of two draws from 0 to 1 favours small values, so most pieces turn slowly
        // and few turn fast.
        const double k = RVURandom() * RVURandom();
        for (size_t a = 0; a < 3; ++a) c.rotation[a] = float(turn[a] * k);
        const auto way = randomUnitVector();
        // Pieces above the middle fly up, the others down; all away from the viewer.
        const double side = centre.y > h * 0.5 ? 1 : -1;
        // A limiter above 1 pushes speeds down: a draw of 0.5 with limiter 2 gives 0.25. One
        // factor scales all three axes, so it changes the speed but not the heading.
        const double g = std::pow(RVURandom(), limiter);
        c.speed[0] = float(way[0] * g), c.speed[1] = float(std::abs(way[1]) * side * g), c.speed[2] = float(-std::abs(way[2]) * g);
        const auto life = lifeSpanForOrder(orderForDirection(direction(), centre.x, w, "-[SWBuildCrumbleSystem p_setupParameters]", 617,
                                                             &reported), _lifeSpanDelay,
                                           _lifeSpanRandomness);
        c.lifeSpan[0] = life[0], c.lifeSpan[1] = life[1];
    }
}

// An empty vector is the mark for "not drawn yet".
const std::vector<SWBuildCrumbleSystem::CellParameters>& SWBuildCrumbleSystem::cellParameters() {
    if (_cellParameters.empty()) p_setupParameters();
    return _cellParameters;
}

// Goes from grid point to triangle index to cell index; the point must name one of the system's
// own triangles.
const SWBuildCrumbleSystem::CellParameters& SWBuildCrumbleSystem::cellOf(RVDParticleIndexPoint point) {
    return cellParameters()[voronoiTriangleData()->cellIndexFromTriangleIndex(indexFromPoint(point))];
}

// The corners come unchanged from the base class; just the values below are per cell.
std::array<float, 2> SWBuildCrumbleSystem::vertexPositionAtVertexIndex_particleIndexPoint(size_t vertex,
                                                                                          RVDParticleIndexPoint point) {
    return RVDGLParticleSystem::vertexPositionAtVertexIndex_particleIndexPoint(vertex, point);
}

// This is the centre of the cell, not of the triangle, so that all triangles of a cell share one
// pivot and stay joined while turning.
std::array<float, 2> SWBuildCrumbleSystem::centerAtIndexPoint(RVDParticleIndexPoint point) {
    const CellParameters& c = cellOf(point);
    return {c.center[0], c.center[1]};
}

std::array<float, 3> SWBuildCrumbleSystem::rotationAtIndexPoint(RVDParticleIndexPoint point) {
    const CellParameters& c = cellOf(point);
    return {c.rotation[0], c.rotation[1], c.rotation[2]};
}

std::array<float, 3> SWBuildCrumbleSystem::speedAtIndexPoint(RVDParticleIndexPoint point) {
    const CellParameters& c = cellOf(point);
    return {c.speed[0], c.speed[1], c.speed[2]};
}

std::array<float, 2> SWBuildCrumbleSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    const CellParameters& c = cellOf(point);
    return {c.lifeSpan[0], c.lifeSpan[1]};
}

// The two class methods repeat the answers of the virtual overrides in the header, so a change to
// one must be made to the other.
void SWBuildCrumbleSystem::obRegister(OBRegistry& r) {
    using S = SWBuildCrumbleSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildCrumbleSystem")
        .classMethod("willOverrideGeometry", +[] { return true; })
        .classMethod("numberOfVerticesPerParticle", +[] { return size_t(3); })
        .exposed("speedMaxLimiter", &S::speedMaxLimiter)
        .exposed("setSpeedMaxLimiter:", &S::setSpeedMaxLimiter)
        .exposed("speedMax", &S::speedMax)
        .exposed("setSpeedMax:", &S::setSpeedMax)
        .exposed("rotationMax", &S::rotationMax)
        .exposed("setRotationMax:", &S::setRotationMax)
        .exposed("lifeSpanRandomness", &S::lifeSpanRandomness)
        .exposed("setLifeSpanRandomness:", &S::setLifeSpanRandomness)
        .exposed("lifeSpanDelay", &S::lifeSpanDelay)
        .exposed("setLifeSpanDelay:", &S::setLifeSpanDelay);
}
