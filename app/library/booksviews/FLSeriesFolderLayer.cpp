/*
 * Draws a series as a stack of covers, each one behind the front stepped up and to the right.
 * setImages creates one sublayer per image, and layoutSublayers only places them. Layout, front
 * cover, selection rect and mask all take their geometry from layoutRectsWithCount, so they agree
 * as long as it stays the one source.
 */
#include "app/library/booksviews/FLSeriesFolderLayer.h"

#include "app/library/booksviews/FLSeriesFolderLayerConfiguring.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLSeriesFolderLayer);

FLSeriesFolderLayer::FLSeriesFolderLayer() = default;

Ref<FLSeriesFolderLayer> FLSeriesFolderLayer::initWithType_configuration(int64_t type, FLSeriesFolderLayerConfiguring* c) {
    Ref<FLSeriesFolderLayer> layer = adopt(new FLSeriesFolderLayer());
    layer->_type = type;
    // Without a configuration, or with a negative, infinite or NaN value, the layer keeps its
    // default for that measure.
    if (c) {
        const GFFloat offset = c->seriesFolderCoverImageOffset(), gap = c->seriesFolderCoverImageGap();
        if (std::isfinite(offset) && offset >= 0) layer->_offset = offset;
        if (std::isfinite(gap) && gap >= 0) layer->_gap = gap;
    }
    return layer;
}

void FLSeriesFolderLayer::setImages(const std::vector<Ref<GFImage>>& images) {
    _images.clear();
    // Null images are skipped without using up a place, and images beyond the maximum are dropped.
    for (const auto& image : images)
        if (image && _images.size() < kMaximumCovers) _images.push_back(image);
    // The cover layers change only with the images; layout only places them.
    for (auto& layer : _coverLayers) layer->removeFromSuperlayer();
    _coverLayers.clear();
    // Counts down with an unsigned index: three images give 2, 1, 0, and none skips the loop.
    // _coverLayers therefore runs opposite to _images.
    for (size_t i = _images.size(); i-- > 0;) {
        Ref<UXLayer> cover = UXLayer::make();
        cover->setContents(Ref<OBObject>(_images[i]));
        cover->setContentsGravity("resize");
        addSublayer(cover.get());
        _coverLayers.push_back(cover);  // back to front: the front cover is drawn last
    }
    setNeedsLayout();
}

GFRect FLSeriesFolderLayer::folderRect() const { return bounds(); }

std::vector<GFRect> FLSeriesFolderLayer::layoutRectsWithCount(size_t count) const {
    const GFRect b = bounds();
    // A count of 0 becomes 1, so there is a front rect even without images and frontCoverRect can
    // take the first element.
    count = std::clamp<size_t>(count, 1, kMaximumCovers);
    // Room for the covers behind the front one, up and to the right.
    const GFFloat shift = _offset * GFFloat(kMaximumCovers - 1);
    // The room depends on the maximum, not on count, so the front cover keeps its size however
    // many lie behind it. If the maximum were 3, an offset of 10 in bounds of 100 by 150 would
    // give covers of 80 by 130 at (0, 20), (10, 10) and (20, 0). Bounds smaller than the shift
    // give an empty size, not a negative one.
    const GFSize cover{std::max<GFFloat>(0, b.size.width - shift), std::max<GFFloat>(0, b.size.height - shift)};
    std::vector<GFRect> rects;
    for (size_t i = 0; i < count; ++i) {
        const GFFloat d = _offset * GFFloat(i);
        GFRect r{{b.origin.x + d, b.origin.y + shift - d}, cover};
        // The gap shrinks only the covers behind; the front one keeps its full rect.
        rects.push_back(i ? GFRectInset(r, _gap, _gap) : r);
    }
    return rects;
}

GFRect FLSeriesFolderLayer::frontCoverRect() const { return layoutRectsWithCount(1).front(); }

GFRect FLSeriesFolderLayer::selectionRect() const {
    GFRect all = GFRectNull;
    for (const GFRect& r : layoutRectsWithCount(_images.size())) all = GFRectUnion(all, r);
    return all;
}

Ref<GFPath> FLSeriesFolderLayer::selectionMaskPath() const {
    Ref<GFPath> path = GFPath::make();
    path->addRects(layoutRectsWithCount(_images.size()));
    return path;
}

void FLSeriesFolderLayer::impl_layoutSublayers() {
    obSendSuper<void>(this, obClassOf<UXLayer>(), OB_SEL("layoutSublayers"));
    if (_coverLayers.empty()) return;
    const std::vector<GFRect> rects = layoutRectsWithCount(_coverLayers.size());
    for (size_t k = 0; k < _coverLayers.size(); ++k) {
        // The rects run front to back and the layers back to front, so the index is mirrored: of
        // three layers, the first takes rects[2] and the last rects[0].
        const GFRect frame = rects[_coverLayers.size() - 1 - k];
        if (!GFRectEqualToRect(_coverLayers[k]->frame(), frame)) _coverLayers[k]->setFrame(frame);
    }
}

void FLSeriesFolderLayer::obRegister(OBRegistry& r) {
    using C = FLSeriesFolderLayer;
    r.def<C, UXLayer>("FLSeriesFolderLayer")
        .property("numCoverImages", &C::numCoverImages)
        .property("shouldFadeInMasks", &C::shouldFadeInMasks, &C::setShouldFadeInMasks)
        .exposed("setPreloadsCache:", &C::setPreloadsCache)
        .exposed("folderRect", &C::folderRect)
        .exposed("frontCoverRect", &C::frontCoverRect)
        .exposed("selectionRect", &C::selectionRect)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers);
}
