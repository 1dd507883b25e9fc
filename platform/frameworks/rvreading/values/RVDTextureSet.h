#pragma once
// The images a 3D fill is textured with: named textures (stored data) at a size.
// Its layer shows the first texture that decodes, stretched over that size.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <utility>
#include <vector>

class OBRegistry;
class RVPData;

class RVDTextureSet : public OBObject {
public:
    static constexpr size_t kMaxTextures = 64;

    // "textureSetWithTextures:size:"; null with no texture, too many, a missing one or a size that is not positive.
    static Ref<RVDTextureSet> textureSetWithTextures_size(std::vector<std::pair<std::string, Ref<RVPData>>> textures,
                                                          GFSize size);
    ~RVDTextureSet() override;

    GFSize size() const noexcept { return _size; }  // "size"
    // The texture by name; null when the set has none of that name.
    Ref<RVPData> textureNamed(const std::string& name) const;  // "textureNamed:"
    // A new layer of the set's size showing its first texture that decodes (no contents when none does).
    Ref<OBObject> layer() const;  // "layer"

    static void obRegister(OBRegistry&);

private:
    RVDTextureSet(std::vector<std::pair<std::string, Ref<RVPData>>> textures, GFSize size);
    std::vector<std::pair<std::string, Ref<RVPData>>> _textures;
    GFSize _size;
};
