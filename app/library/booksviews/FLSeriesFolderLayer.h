#pragma once
// The stack of a series' covers: up to three covers standing one behind the other, each further
// one moved up and to the right by the configuration's cover offset. The front cover stands at
// the folder's bottom left. It reports where each cover lies, the rectangle a selection covers
// and the outline of the stack for masks.
#include "platform/ui/UXLayer.h"

#include <vector>

class FLSeriesFolderLayerConfiguring;
class GFImage;
class GFPath;

class FLSeriesFolderLayer : public UXLayer {
public:
    static constexpr size_t kMaximumCovers = 3;
    // "initWithType:configuration:": type 1 is the library's stack.
    static Ref<FLSeriesFolderLayer> initWithType_configuration(int64_t type, FLSeriesFolderLayerConfiguring* configuration);

    int64_t type() const noexcept { return _type; }
    // The covers front first; more than three keep the first three.
    void setImages(const std::vector<Ref<GFImage>>& images);
    size_t numCoverImages() const noexcept { return _images.size(); }
    bool shouldFadeInMasks() const noexcept { return _shouldFadeInMasks; }
    void setShouldFadeInMasks(bool on) { _shouldFadeInMasks = on; }
    bool preloadsCache() const noexcept { return _preloadsCache; }
    void setPreloadsCache(bool on) { _preloadsCache = on; }

    // The bounds, where the stack is drawn.
    GFRect folderRect() const;
    // Where n covers stand, front first (at least one rectangle: an empty stack shows its front place).
    std::vector<GFRect> layoutRectsWithCount(size_t count) const;
    GFRect frontCoverRect() const;
    // The union of the covers shown (the front place when none).
    GFRect selectionRect() const;
    // The covers' outline, for masks.
    Ref<GFPath> selectionMaskPath() const;

    static void obRegister(OBRegistry&);

protected:
    FLSeriesFolderLayer();

private:
    void impl_layoutSublayers();

    int64_t _type = 1;
    GFFloat _offset = 7, _gap = 0.5;
    std::vector<Ref<GFImage>> _images;
    std::vector<Ref<UXLayer>> _coverLayers;
    bool _shouldFadeInMasks = false;
    bool _preloadsCache = false;
};
