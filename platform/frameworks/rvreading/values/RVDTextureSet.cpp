/*
 * Keeps an ordered list of named image data and builds a layer from it on request. The factory
 * refuses bad input up front, so the other methods use the size and dereference each texture
 * without checking. Images are decoded when a layer is asked for, not when the set is made.
 */
#include "RVDTextureSet.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDTextureSet);

RVDTextureSet::RVDTextureSet(std::vector<std::pair<std::string, Ref<RVPData>>> textures, GFSize size)
    : _textures(std::move(textures)), _size(size) {}
RVDTextureSet::~RVDTextureSet() = default;

Ref<RVDTextureSet> RVDTextureSet::textureSetWithTextures_size(std::vector<std::pair<std::string, Ref<RVPData>>> textures,
                                                              GFSize size) {
    // A NaN would already fail the comparison with 0; the finite test is what stops an infinite
    // size.
    const bool sized = std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
    if (!sized || textures.empty() || textures.size() > kMaxTextures ||
        std::any_of(textures.begin(), textures.end(), [](const auto& t) { return !t.second; }))
        return nullptr;
    return adopt(new RVDTextureSet(std::move(textures), size));
}

Ref<RVPData> RVDTextureSet::textureNamed(const std::string& name) const {
    // Names may repeat, as the factory does not compare them; the first match wins.
    for (const auto& [textureName, data] : _textures)
        if (textureName == name) return data;
    return nullptr;
}

Ref<OBObject> RVDTextureSet::layer() const {
    Ref<UXLayer> layer = UXLayer::make();
    layer->setFrame({{0, 0}, _size});
    // Order matters: if the first texture does not decode and the second does, the second is shown
    // and later ones are not tried.
    for (const auto& texture : _textures)
        if (Ref<UXImage> image = UXImage::imageWithData(texture.second->data())) {
            layer->setContents(Ref<OBObject>(image->gfImage()));
            break;
        }
    return layer;
}

void RVDTextureSet::obRegister(OBRegistry& r) {
    r.def<RVDTextureSet, OBObject>("RVDTextureSet")
        .exposed("size", &RVDTextureSet::size)
        .exposed("textureNamed:", &RVDTextureSet::textureNamed)
        .exposed("layer", &RVDTextureSet::layer);
}
