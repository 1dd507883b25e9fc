#pragma once
// A triangle mesh: positions, normals and indices, with the colour its material
// gives. Copies of a node share their geometry; nothing changes a geometry once
// the loader has made it except the normals it may create and the warm-up.

#include "platform/core/OBObject.h"
#include "platform/scene/SNMath.h"
#include "platform/scene/SNTextureCache.h"

#include <cstdint>
#include <string>
#include <vector>

class GFImage;
class OBRegistry;
class SNTextureCache;

class SNGeometry : public OBObject {
public:
    static Ref<SNGeometry> geometryWithPositions_indices(std::vector<SNVector3> positions,
                                                          std::vector<uint32_t> indices);

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::vector<SNVector3>& positions() const noexcept { return _positions; }
    const std::vector<uint32_t>& indices() const noexcept { return _indices; }
    const std::vector<SNVector3>& normals() const noexcept { return _normals; }
    // One normal a position; other counts are dropped.
    void setNormals(std::vector<SNVector3> normals);
    bool hasNormals() const noexcept { return !_normals.empty(); }
    // Area-weighted vertex normals: each triangle adds its unnormalised face normal to its corners.
    void createNormals();
    size_t triangleCount() const noexcept { return _indices.size() / 3; }

    // The material's base colour, RGBA 0…1.
    SNVector4 diffuseColor() const noexcept { return _diffuse; }
    void setDiffuseColor(SNVector4 c) { _diffuse = c; }
    // An image of the scene's cache that the material names.
    void addTexture(Ref<SNTextureCache> cache, size_t image);
    size_t textureCount() const noexcept { return _textureImages.size(); }
    // The textures decoded, each image once for the whole scene and within its budget, on this first
    // ask: the drawing draws none, so nothing decodes them before someone does. One that cannot be
    // decoded is left out.
    std::vector<Ref<GFImage>> textures();

    // In the geometry's own space.
    const SNBox& boundingBox() const noexcept { return _box; }

    // Builds what drawing needs (interleaved vertices) once; answers whether it did the work now.
    bool prepare();
    bool isPrepared() const noexcept { return _prepared; }
    // Position then normal, six floats a vertex.
    const std::vector<float>& interleaved() const noexcept { return _interleaved; }

    static void obRegister(OBRegistry&);

private:
    SNGeometry() = default;

    std::string _name;
    std::vector<SNVector3> _positions;
    std::vector<uint32_t> _indices;
    std::vector<SNVector3> _normals;
    SNVector4 _diffuse{0.8f, 0.8f, 0.8f, 1};
    Ref<SNTextureCache> _textureCache;
    std::vector<size_t> _textureImages;
    SNBox _box;
    bool _prepared = false;
    std::vector<float> _interleaved;
};
