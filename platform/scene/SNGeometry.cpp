/*
 * Builds triangle meshes from raw positions and indices and derives from them what drawing reads.
 * The factory filters the indices once, and createNormals relies on that when it uses them to
 * reach straight into the positions. Normals have to be set or created before the first prepare,
 * which copies them into the interleaved array and does its work only once.
 */
#include "platform/scene/SNGeometry.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(SNGeometry);

Ref<SNGeometry> SNGeometry::geometryWithPositions_indices(std::vector<SNVector3> positions,
                                                           std::vector<uint32_t> indices) {
    Ref<SNGeometry> g = adopt(new SNGeometry());
    // Indices past the positions, and a trailing partial triangle, are dropped whole.
    size_t n = positions.size();
    auto valid = [&](size_t i) { return indices[i] < n && indices[i + 1] < n && indices[i + 2] < n; };
    // Trimming to whole triples comes first, since valid reads three indices at a time: of 8
    // indices the last 2 go.
    indices.resize(indices.size() - indices.size() % 3);
    bool allValid = true;
    for (size_t i = 0; i < indices.size() && allValid; i += 3) allValid = valid(i);
    if (!allValid) {
        // Compacts in place; out never passes i, so no unread index is overwritten. With 4
        // positions, 0 1 2 1 2 9 0 2 3 becomes 0 1 2 0 2 3.
        size_t out = 0;
        for (size_t i = 0; i < indices.size(); i += 3)
            if (valid(i)) {
                indices[out++] = indices[i];
                indices[out++] = indices[i + 1];
                indices[out++] = indices[i + 2];
            }
        indices.resize(out);
    }
    // The box takes in every position, even one that no triangle uses.
    for (const auto& p : positions) g->_box.add(p);
    g->_positions = std::move(positions);
    g->_indices = std::move(indices);
    return g;
}

void SNGeometry::setNormals(std::vector<SNVector3> normals) {
    if (normals.size() == _positions.size()) _normals = std::move(normals);
}

// The corner order a, b, c decides which side the normal points to. A position in no triangle
// keeps a zero normal.
void SNGeometry::createNormals() {
    std::vector<SNVector3> n(_positions.size());
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        SNVector3 a = _positions[_indices[i]], b = _positions[_indices[i + 1]], c = _positions[_indices[i + 2]];
        // The cross product's length is twice the area, so big faces weigh more.
        SNVector3 face = SNVector3Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) n[_indices[i + k]] = n[_indices[i + k]] + face;
    }
    for (auto& v : n) v = SNVector3Normalize(v);
    _normals = std::move(n);
}

bool SNGeometry::prepare() {
    if (_prepared) return false;
    _interleaved.clear();
    _interleaved.reserve(_positions.size() * 6);
    for (size_t i = 0; i < _positions.size(); ++i) {
        // A vertex without a normal gets +z, so the stride stays six floats.
        SNVector3 p = _positions[i], n = i < _normals.size() ? _normals[i] : SNVector3{0, 0, 1};
        _interleaved.insert(_interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    _prepared = true;
    return true;
}

void SNGeometry::addTexture(Ref<SNTextureCache> cache, size_t image) {
    // The stored image numbers mean something in one cache only, so the first cache accepted is
    // the only one taken from then on.
    if (!cache || image >= cache->count() || (_textureCache && _textureCache != cache)) return;
    _textureCache = std::move(cache);
    _textureImages.push_back(image);
}

std::vector<Ref<GFImage>> SNGeometry::textures() {
    std::vector<Ref<GFImage>> out;
    for (size_t image : _textureImages)
        if (Ref<GFImage> decoded = _textureCache->imageAtIndex(image)) out.push_back(std::move(decoded));
    return out;
}

void SNGeometry::obRegister(OBRegistry& r) {
    r.def<SNGeometry, OBObject>("SNGeometry")
        .property("name", &SNGeometry::name, &SNGeometry::setName);
}
