/*
 * Scans an object's image for opaque columns and turns the result into square flame particles for
 * the base particle system. The scan runs first and fills the column lists and the opaque box,
 * which the per-particle methods then read. A starting point also leaves its depth behind for the
 * speed of the same particle, so the two must be asked for in that order. Once the base has
 * written its vertices, a last pass reshapes them into squares.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFlameSystem.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLShader.h"
#include "platform/frameworks/rvreading/gl/RVDTexturedRectangle.h"
#include "platform/frameworks/rvutility/RVURandom.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWBuildFlameSystem);

Ref<SWBuildFlameSystem> SWBuildFlameSystem::makeWithNumberOfParticles(size_t count, GFSize objectSize, GFSize slideSize,
                                                                      double duration, uint64_t direction,
                                                                      RVDGLShader* shader, Ref<OBError>* error) {
    // One row: each particle finds its own column, so the grid only counts them.
    if (!checkGrid(double(count), 1, error)) return nullptr;
    const GFSize cell = GFSizeMake(objectSize.width / double(count), objectSize.height);
    return adopt(new SWBuildFlameSystem(count, 1, cell, objectSize, slideSize, duration, direction, shader));
}

void SWBuildFlameSystem::p_setupParticleDataWithTexture(RVDTexturedRectangle* texture) {
    // Reset before the early return below, so a null or empty image leaves nothing to draw.
    shouldDraw_ = false;
    _bottomRow.clear();
    _opaqueColumns.clear();
    const GFImage* image = texture ? texture->image().get() : nullptr;
    if (!image || !image->width() || !image->height()) return;
    const size_t width = image->width(), height = image->height();
    _bottomRow.reserve(width);
    size_t left = width, right = 0, top = height, bottom = 0;
    for (size_t i = 0; i < width; ++i) {
        size_t lowest = 0, highest = height;
        for (size_t j = 0; j < height; ++j) {
            // Alpha 25 scales to about 0.098 and is skipped; 26 gives about 0.102 and counts as
            // opaque.
            const double alpha = GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), i, j).alpha *
                                 0.003906402593851;
            if (alpha <= 0.1) continue;
            highest = std::min(highest, j);
            lowest = j;
        }
        // No row of the column passed the test. It still gets an entry, because _bottomRow is
        // indexed by column number.
        if (highest == height) {
            _bottomRow.push_back(GFPointMake(double(i) / double(width), -1));
            continue;
        }
        shouldDraw_ = true;
        _opaqueColumns.push_back(i);
        _bottomRow.push_back(GFPointMake(double(i) / double(width), double(lowest) / double(height)));
        left = std::min(left, i), right = std::max(right, i);
        top = std::min(top, highest), bottom = std::max(bottom, lowest);
    }
    // In object units, whatever the image's pixel size.
    const GFSize object = objectSize();
    // These are differences of indices, not pixel counts: 60 opaque rows in an object 60 high give
    // 59, and a single opaque row gives 0.
    _actualSize = shouldDraw_ ? GFSizeMake(double(right - left) * object.width / double(width),
                                           double(bottom - top) * object.height / double(height))
                              : GFSizeZero;
    // speedAtIndexPoint stores speeds as fractions of speedMax, so the shader is handed the same
    // divisor.
    if (shader()) shader()->setGLfloat_forUniform(GLfloat(speedMax()), kRVDGLShaderUniformSpeedMax);
}

bool SWBuildFlameSystem::setupWithTexture(RVDTexturedRectangle* texture, GFSize particleTextureSize,
                                          bool reverseDrawOrder, Ref<OBError>* error) {
    p_setupParticleDataWithTexture(texture);
    // Nothing opaque is not reported as an error here; shouldDraw tells this false from a failed
    // setup.
    if (!shouldDraw_) return false;
    // Emptied before the base setup, during which startingPointAtIndexPoint appends one column per
    // particle.
    _chosen.clear();
    _chosen.reserve(particleCount());
    if (!setupWithTexture_particleTextureSize_reverseDrawOrder(texture, particleTextureSize, reverseDrawOrder, error))
        return false;
    p_makeSquares();
    return true;
}

GFPoint SWBuildFlameSystem::startingPointAtIndexPoint(RVDParticleIndexPoint) {
    if (_opaqueColumns.empty()) return GFPointZero;
    // Uniform among the opaque columns: the distribution of drawing among all and redrawing transparent ones.
    const size_t n = _opaqueColumns.size();
    // The clamp covers a draw that lands on n itself, which would index past the last column.
    const size_t pick = std::min(n - 1, size_t(RVURandomBetween(0, double(n))));
    const size_t column = _opaqueColumns[pick];
    _chosen.push_back(column);
    const GFPoint bottom = _bottomRow[column];
    const GFSize object = objectSize();
    // Kept for speedAtIndexPoint. In an image 60 rows high over an object 60 high, lowest row 59
    // gives depth 59 and a starting y of 1.
    _lastDepth = bottom.y * object.height;
    // The quad is drawn y up from the object's lower edge.
    return GFPointMake(bottom.x * object.width, object.height - _lastDepth);
}

std::array<float, 3> SWBuildFlameSystem::speedAtIndexPoint(RVDParticleIndexPoint) {
    const double h = _actualSize.height;
    // The largest value is 1.1 × (0.2h + 0.9h) = 1.21h, which is speedMax, so the fraction stays
    // within 1. With h = 59 and depth 59 it lies between about 0.91 and 1; at depth 0 it starts
    // near 0.17. A box of zero height gives speed 0 instead of a division by zero.
    const double v = (1 + RVURandomBetween(0, 0.1)) * (0.2 * h + 0.9 * std::min(_lastDepth, h));
    const double max = speedMax();
    return {0, float(max > 0 ? v / max : 0), 0};
}

std::array<float, 3> SWBuildFlameSystem::rotationAtIndexPoint(RVDParticleIndexPoint) {
    const float r1 = float(RVURandomBetween(-1, 1));
    const float r2 = float(RVURandomBetween(-1, 1));
    return {r1, 0, r2};
}

// Returns start and length as fractions of the build. At 2.5 seconds a life is 0.32 to 0.4 long;
// durations under 2 count as 2, which caps it at 0.5. Since q stays below 1, start plus life ends
// before 1: q = 0.5 with life 0.4 starts at 0.6 × 0.4375 = 0.2625 and ends at 0.6625. The
// quadratic term makes starts denser early in the build.
std::array<float, 2> SWBuildFlameSystem::lifeSpanAtIndexPoint(RVDParticleIndexPoint point) {
    const double s = 1 / std::max(duration(), 2.0);
    const double f = RVURandomBetween(0.8, 1);
    const double q = double(indexFromPoint(point)) / double(std::max<size_t>(particleCount(), 1));
    const double life = s * f;
    return {float((1 - life) * (0.75 * q + 0.25 * q * q)), float(life)};
}

void SWBuildFlameSystem::p_makeSquares() {
    RVDGLDataBuffer* buffer = dataBuffer();
    RVDGLDataBufferAttribute* position = buffer->vertexAttributeNamed(kRVDGLShaderAttributePosition);
    RVDGLDataBufferAttribute* center = buffer->vertexAttributeNamed(kRVDGLShaderAttributeCenter);
    // The corners of the particle's two triangles, as the base lays them out.
    static const double corners[verticesPerParticle][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    // Half the side of the square, so a box 59 high gives squares 29.5 wide.
    const double half = 0.25 * _actualSize.height;
    for (size_t p = 0; p < particleCount(); ++p) {
        const size_t first = p * verticesPerParticle;
        // Read before the inner loop, whose first pass overwrites this very vertex. All six
        // vertices then carry it as their centre.
        const GFPoint c = buffer->GLPoint2DForAttribute_atIndex(position, first);
        for (size_t k = 0; k < verticesPerParticle; ++k) {
            buffer->setGLPoint2D_forAttribute_atIndex(
                GFPointMake(c.x - half + 2 * half * corners[k][0], c.y - half + 2 * half * corners[k][1]), position,
                first + k);
            buffer->setGLPoint2D_forAttribute_atIndex(c, center, first + k);
        }
    }
}

void SWBuildFlameSystem::obRegister(OBRegistry& r) {
    using S = SWBuildFlameSystem;
    r.def<S, RVDGLParticleSystem>("SWBuildFlameSystem")
        .classMethod("initWithNumberOfParticles:objectSize:slideSize:duration:direction:shader:",
                     +[](size_t count, GFSize o, GFSize s, double d, uint64_t dir, RVDGLShader* shader) {
                         // No error pointer is passed, so a refused grid shows up here simply as
                         // null.
                         return S::makeWithNumberOfParticles(count, o, s, d, dir, shader);
                     })
        .classMethod("willOverrideStartingPoints", +[] { return true; })
        .classMethod("useVisibilities", +[] { return false; })
        .classMethod("rotationMax", +[] { return S::rotationMax; })
        .exposed("shouldDraw", &S::shouldDraw)
        .exposed("speedMax", &S::speedMax)
        .exposed("p_setupParticleDataWithTexture:", &S::p_setupParticleDataWithTexture);
}
