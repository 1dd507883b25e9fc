#pragma once
// The images of one scene file, shared by every geometry whose material names
// them: each is kept encoded and decoded once, on first use, within a budget of
// decoded pixels for the whole scene. An image larger than what is left of the
// budget is decoded scaled down to fit it, through the image source's thumbnail
// path (which reads no more than it keeps); once the budget is spent, nothing
// more is decoded.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GFImage;
class OBRegistry;

class SNTextureCache : public OBObject {
public:
    // Decoded pixels a scene may hold in all (256 MiB of RGBA).
    static constexpr uint64_t maximumPixels = uint64_t(64) << 20;

    static Ref<SNTextureCache> make();

    // The image's index in the cache.
    size_t addEncodedImage(OBData data);
    size_t count() const noexcept { return _entries.size(); }
    // Decoded on the first ask; null when it cannot be decoded or the budget is spent.
    Ref<GFImage> imageAtIndex(size_t index);
    // Pixels decoded so far, of maximumPixels.
    uint64_t decodedPixels() const noexcept { return _decoded; }

    static void obRegister(OBRegistry&);

private:
    SNTextureCache() = default;
    Ref<GFImage> decode(const OBData& data);

    struct Entry {
        OBData encoded;
        bool tried = false;
        Ref<GFImage> image;
    };
    std::vector<Entry> _entries;
    uint64_t _decoded = 0;
};
