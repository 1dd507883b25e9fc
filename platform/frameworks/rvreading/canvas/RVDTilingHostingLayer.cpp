/*
 * Covers the union of the hosted layers' frames with a grid of tile layers and paints the hosted
 * layers into them. Setting the hosted layers rebuilds the grid and marks its tiles; the host is
 * each tile's delegate, so displayLayer decides whether a tile may be drawn now and
 * drawLayer_inContext paints the hosted layers that cross it. Grid building and painting both
 * place layers with transformToHost, so they agree on where a layer shows. Tiles refused by
 * _canDraw wait in _deferred until displayDeferredTiles marks them again.
 */
#include "RVDTilingHostingLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDTilingHostingLayer);

namespace {
// Nothing is tiled beyond this far from the origin: frames from books may be absurd.
constexpr GFFloat kTiledReach = 1e7;
constexpr GFFloat kMaxTileSide = 2048;
}  // namespace

Ref<RVDTilingHostingLayer> RVDTilingHostingLayer::make() {
    Ref<RVDTilingHostingLayer> l = adopt(new RVDTilingHostingLayer());
    l->setAnchorPoint({0, 0});
    return l;
}

// The steps apply in order: anchor to zero, the layer's own transform, then its position. With a
// zero anchor, a scale of 2 and position (600, 20), the corner (10, 10) of a 10 by 10 layer lands
// on (620, 40).
GFAffineTransform RVDTilingHostingLayer::transformToHost(const UXLayer* layer) {
    // A layer point p shows at position + M (p − the anchor's point in the bounds).
    const GFRect b = layer->bounds();
    const GFPoint anchor{b.origin.x + layer->anchorPoint().x * b.size.width, b.origin.y + layer->anchorPoint().y * b.size.height};
    GFAffineTransform t = GFAffineTransformMakeTranslation(-anchor.x, -anchor.y);
    t = GFAffineTransformConcat(t, layer->affineTransform());
    return GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(layer->position().x, layer->position().y));
}

void RVDTilingHostingLayer::setTiledLayers(std::vector<Ref<UXLayer>> layers) {
    _tiled = std::move(layers);
    rebuildTiles();
}

void RVDTilingHostingLayer::setLayersBelowTiles_aboveTiles(std::vector<Ref<UXLayer>> below, std::vector<Ref<UXLayer>> above) {
    _below = std::move(below);
    _above = std::move(above);
    updateSublayers();
}

void RVDTilingHostingLayer::rebuildTiles() {
    GFRect area = GFRectNull;
    for (const Ref<UXLayer>& l : _tiled) {
        const GFRect frame = GFRectApplyAffineTransform(l->bounds(), transformToHost(l.get()));
        // A hidden layer adds no area, and one with a NaN or infinite size is left out so that it
        // cannot spoil the union for the others.
        if (!l->isHidden() && std::isfinite(frame.size.width) && std::isfinite(frame.size.height)) area = GFRectUnion(area, frame);
    }
    area = GFRectIntersection(area, {{-kTiledReach, -kTiledReach}, {2 * kTiledReach, 2 * kTiledReach}});
    std::vector<Ref<UXLayer>> tiles;
    // The counts below are cast to size_t, which is undefined for NaN or infinity, so such an area
    // gets no tiles at all.
    const bool finite = std::isfinite(area.origin.x) && std::isfinite(area.origin.y) && std::isfinite(area.size.width) &&
                        std::isfinite(area.size.height);
    if (finite && !GFRectIsNull(area) && !GFRectIsEmpty(area)) {
        area = GFRectIntegral(area);
        // Larger tiles for a large area, so there are never too many; past the largest, the rest is not shown.
        GFFloat side = kTileSide;
        while (side < kMaxTileSide && std::ceil(area.size.width / side) * std::ceil(area.size.height / side) > kMaxTiles) side *= 2;
        // An area of 20000 by 20000 needs 40 x 40 = 1600 tiles at 512, over the cap of 1024, so
        // the side doubles to 1024 and 20 x 20 = 400 tiles do.
        const size_t columns = size_t(std::ceil(area.size.width / side)), rows = size_t(std::ceil(area.size.height / side));
        // Tiles are made row by row, so the cap keeps the first ones: 10,000,000 points at side
        // 2048 is 4883 columns, of which only 1024 in the top row are made.
        for (size_t row = 0; row < rows; ++row)
            for (size_t column = 0; column < columns && tiles.size() < kMaxTiles; ++column) {
                // The last row and column stop at the area: a thin line of text gets a thin tile, not a square one.
                const GFPoint origin{area.origin.x + GFFloat(column) * side, area.origin.y + GFFloat(row) * side};
                // For an area from (10, 10) to (620, 40) the first tile is 512 by 30 and the
                // second, starting at x = 522, is 98 by 30.
                const GFRect rect{origin, {std::min(side, GFRectGetMaxX(area) - origin.x), std::min(side, GFRectGetMaxY(area) - origin.y)}};
                // Old tiles are taken over by index, whatever place they had before, so geometry,
                // scale and the display mark are all set afresh below.
                Ref<UXLayer> tile = row * columns + column < _tiles.size() ? _tiles[row * columns + column]
                                                                          : Ref<UXLayer>(RVDNoDefaultImplicitActionLayer::make());
                tile->setAnchorPoint({0, 0});
                tile->setBounds({{0, 0}, rect.size});
                tile->setPosition(rect.origin);
                tile->setContentsScale(contentsScale());
                tile->setDelegate(this);
                tile->setNeedsDisplay();
                tiles.push_back(tile);
            }
    }
    _tiles = std::move(tiles);
    // The waiting pointers may belong to tiles just dropped. Nothing is lost by forgetting them,
    // since the tiles in the new grid have all been marked.
    _deferred.clear();
    updateSublayers();
}

void RVDTilingHostingLayer::updateSublayers() {
    std::vector<Ref<UXLayer>> all = _below;
    all.insert(all.end(), _tiles.begin(), _tiles.end());
    all.insert(all.end(), _above.begin(), _above.end());
    // Actions are off for the swap, so replaced sublayers change at once instead of animating. The
    // order of the list is the stacking order, lowest first.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    setSublayers(all);
    UXTransaction::commit();
}

void RVDTilingHostingLayer::setNeedsDisplayInTiledRect(GFRect rect) {
    // Position and bounds size make up the tile's frame only because rebuildTiles gives tiles a
    // zero anchor and no transform.
    for (const Ref<UXLayer>& tile : _tiles)
        if (GFRectIntersectsRect({tile->position(), tile->bounds().size}, rect)) tile->setNeedsDisplay();
}

void RVDTilingHostingLayer::displayDeferredTiles() {
    // The list is taken out first, so a tile that is refused again joins a fresh list and not the
    // one being walked. The pointers own nothing, hence each is looked up by address in _tiles
    // before it is used.
    std::vector<UXLayer*> deferred = std::move(_deferred);
    _deferred.clear();
    for (UXLayer* tile : deferred)
        if (std::find_if(_tiles.begin(), _tiles.end(), [&](const Ref<UXLayer>& t) { return t.get() == tile; }) != _tiles.end())
            tile->setNeedsDisplay();
}

void RVDTilingHostingLayer::displayLayer(UXLayer* tile) {
    // Without a callback drawing is allowed. A refused tile is noted here, because
    // displayDeferredTiles marks only the tiles in this list.
    if (_canDraw && !_canDraw()) {
        _deferred.push_back(tile);
        return;
    }
    // This must come before the drawing, so that what an owner prepares in answer is already there
    // for this tile. The returned rect is not used.
    askVisibleBoundsOfLayersIn({tile->position(), tile->bounds().size});
    // Takes up a scale the host was given after the tiles were built.
    tile->setContentsScale(contentsScale());
    tile->displayIntoBackingStore();
}

// A hosted layer's owner that wants it hears, before a tile showing the layer is drawn, what part of the
// canvas is in sight (a text rep builds the highlights that came into view).
void RVDTilingHostingLayer::askVisibleBoundsOfLayersIn(GFRect rect) {
    static const OBSel ask = obSel("visibleBoundsForTilingLayer:");
    for (const Ref<UXLayer>& l : _tiled) {
        OBObject* owner = l->isHidden() ? nullptr : l->delegate();
        if (!owner || !obRespondsToSelector(owner, ask)) continue;
        if (GFRectIntersectsRect(GFRectApplyAffineTransform(l->bounds(), transformToHost(l.get())), rect))
            (void)obSend<GFRect>(owner, ask, static_cast<UXLayer*>(this));
    }
}

void RVDTilingHostingLayer::drawLayer_inContext(UXLayer* tile, GFContext* context) {
    // Drawn in this layer's points, cut to the tile.
    const GFRect rect{tile->position(), tile->bounds().size};
    // Moves the host's origin so that the tile's corner falls on zero: in a tile at (522, 10),
    // host point (600, 20) is drawn at (78, 10).
    context->translateCTM(-rect.origin.x, -rect.origin.y);
    for (const Ref<UXLayer>& l : _tiled) {
        if (l->isHidden()) continue;
        const GFAffineTransform t = transformToHost(l.get());
        if (!GFRectIntersectsRect(GFRectApplyAffineTransform(l->bounds(), t), rect)) continue;
        // Keeps one layer's transform, clip and fill colour from reaching the next. The transform
        // goes on before the clip, as the bounds are in the layer's own coordinates.
        context->saveGState();
        context->concatCTM(t);
        context->clipToRect(l->bounds());
        // As the layer would show on its own: its background colour under what it draws.
        if (const Ref<GFColor>& background = l->backgroundColor()) {
            context->setFillColor(background);
            context->fillRect(l->bounds());
        }
        l->drawInContext(context);
        context->restoreGState();
    }
}

void RVDTilingHostingLayer::setCenteredInScrollView(bool on) {
    _centeredInScrollView = on;
    adjustContentInsets();
}

void RVDTilingHostingLayer::adjustContentInsets() {
    UXScrollView* scroll = _centeredInScrollView && _scrollView ? _scrollView() : nullptr;
    if (!scroll) return;
    const GFSize shown = scroll->bounds().size, content = scroll->contentSize();
    // Half of the spare room, rounded down to whole points: 800 shown and 501 of content leave
    // 299, so 149 on both sides. Content that is larger, or a size that is not finite, gets 0.
    auto half = [](GFFloat room) { return std::isfinite(room) && room > 0 ? std::floor(room / 2) : GFFloat(0); };
    const GFFloat x = half(shown.width - content.width), y = half(shown.height - content.height);
    scroll->setContentInset({y, x, y, x});
}

void RVDTilingHostingLayer::obRegister(OBRegistry& r) {
    r.def<RVDTilingHostingLayer, RVDNoDefaultImplicitActionLayer>("RVDTilingHostingLayer")
        .factory([] { return Ref<OBObject>(RVDTilingHostingLayer::make()); })
        .exposed("displayLayer:", &RVDTilingHostingLayer::displayLayer)
        .exposed("centeredInScrollView", &RVDTilingHostingLayer::centeredInScrollView)
        .exposed("setCenteredInScrollView:", &RVDTilingHostingLayer::setCenteredInScrollView)
        .exposed("adjustContentInsets", &RVDTilingHostingLayer::adjustContentInsets)
        .exposed("drawLayer:inContext:", &RVDTilingHostingLayer::drawLayer_inContext);
}
