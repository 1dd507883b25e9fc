#pragma once
// How far each pixel of an object lies inside its edge, as a texture for effects that light
// a bevel: 0 on and outside the edge (a pixel less than half opaque, or the image's border),
// rising to 1 at the maximum distance and beyond. Exact Euclidean distances, in linear time.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"

#include <cstdint>
#include <vector>

class OBError;
class OBRegistry;

class RVDGLEdgeDistanceField : public OBObject {
public:
    // The field of a texture of the current context (read back through a frame buffer), made as a
    // new texture of the same size; null and the error for a size past the limits or no context.
    static Ref<RVDGLEdgeDistanceField> makeWithTextureName(GLuint texture, int64_t width, int64_t height,
                                                           double maximumDistance, Ref<OBError>* error = nullptr);
    // The field of rows of alpha bytes (top row first), each value in 0…1.
    static std::vector<float> distancesForAlpha(const std::vector<uint8_t>& alpha, size_t width, size_t height,
                                                double maximumDistance);

    const Ref<RVDGLTextureInfo>& texture() const noexcept { return _texture; }
    GLuint textureName() const noexcept { return _texture ? _texture->name() : 0; }

    static void obRegister(OBRegistry&);

private:
    explicit RVDGLEdgeDistanceField(Ref<RVDGLTextureInfo> texture) : _texture(std::move(texture)) {}

    Ref<RVDGLTextureInfo> _texture;
};
