#pragma once
// Hosts layers by drawing them into shared tiles instead of each into a bitmap
// of its own: the hosted layers (not sublayers) draw through their drawInContext:
// in their frames, clipped to their bounds, into square tile sublayers that cover
// them, drawn when shown and again only when marked. Layers below and above the
// tiles are ordinary sublayers. Tiles are at most kMaxTiles (larger ones for a
// huge area), each at most 2048 points a side.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

#include <functional>
#include <vector>

class UXScrollView;

class RVDTilingHostingLayer : public RVDNoDefaultImplicitActionLayer {
public:
    static constexpr GFFloat kTileSide = 512;
    static constexpr size_t kMaxTiles = 1024;

    static Ref<RVDTilingHostingLayer> make();

    // The layers drawn into the tiles, in order (the first lowest); all tiles are drawn again.
    void setTiledLayers(std::vector<Ref<UXLayer>> layers);
    const std::vector<Ref<UXLayer>>& tiledLayers() const noexcept { return _tiled; }
    // Ordinary sublayers under and over the tiles.
    void setLayersBelowTiles_aboveTiles(std::vector<Ref<UXLayer>> below, std::vector<Ref<UXLayer>> above);
    // The tiles crossing the rect (this layer's points) are drawn again.
    void setNeedsDisplayInTiledRect(GFRect rect);
    // Asked before a tile is drawn: while it says no, the tile keeps its picture until displayDeferredTiles.
    void setCanDrawTiles(std::function<bool()> canDraw) { _canDraw = std::move(canDraw); }
    void displayDeferredTiles();
    size_t tileCount() const noexcept { return _tiles.size(); }
    // Where a hosted layer shows, in this layer's points.
    static GFAffineTransform transformToHost(const UXLayer* layer);

    // Centred in its scroll view: content smaller than the scroll view's bounds gets content insets that put it in
    // the middle, set again by "adjustContentInsets" (the canvas controller does after each content size change).
    bool centeredInScrollView() const noexcept { return _centeredInScrollView; }  // "centeredInScrollView"
    void setCenteredInScrollView(bool on);                                      // "setCenteredInScrollView:"
    void adjustContentInsets();                                                 // "adjustContentInsets"
    // The scroll view this layer's canvas shows in (its canvas controller's).
    void setScrollViewProvider(std::function<UXScrollView*()> provider) { _scrollView = std::move(provider); }

    void displayLayer(UXLayer* tile);                       // the tiles' delegate
    void drawLayer_inContext(UXLayer* tile, GFContext* context);

    static void obRegister(OBRegistry&);

private:
    RVDTilingHostingLayer() = default;
    void rebuildTiles();
    void updateSublayers();
    void askVisibleBoundsOfLayersIn(GFRect rect);

    std::vector<Ref<UXLayer>> _tiled, _below, _above, _tiles;
    std::vector<UXLayer*> _deferred;
    std::function<bool()> _canDraw;
    std::function<UXScrollView*()> _scrollView;
    bool _centeredInScrollView = false;
};
