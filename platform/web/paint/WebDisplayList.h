#pragma once
// A document's painting as a flat list of items in flow coordinates (lines
// along x, blocks down y, before pagination cuts the flow into pages), in the
// order they paint. Groups (a clip, an opacity layer, a transform) open and
// close around what they hold. Built from one layout and thrown away with it;
// plain values, owned by the list.
#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFImage.h"
#include "platform/web/paint/WebPaintStyle.h"
#include <variant>
#include <vector>

struct WebFillItem {
    GFRect rect;
    WebPaintColor color;
    double radius = 0;
};

enum class WebBorderStyle : uint8_t { Solid, Dashed, Dotted, Double };

// One side of a box's border: the band it covers and the line drawn along it.
struct WebBorderItem {
    GFRect box;      // the border box
    double widths[4];  // top, right, bottom, left
    WebBorderStyle styles[4];
    WebPaintColor colors[4];
    bool visible[4];
    double radius = 0;
};

// A text piece: under test metrics each unit a filled box of its advance (its
// place in `edges`); with real fonts the shaped glyphs, each cluster at its edge.
struct WebTextItem {
    GFRect rect;             // ascent to descent
    double baseline = 0;     // y of the baseline
    double ascent = 0, descent = 0;
    WebPaintColor color;
    std::vector<GFRect> boxes;            // test metrics: one per unit that shows ink
    std::vector<GFShapedGlyphs> glyphs;   // real fonts
    std::vector<std::vector<GFPoint>> positions;  // per shaped run, x from the piece's left, y up
    double left = 0;                      // x the positions count from
    // Characters no installed font has: each an outlined box of its advance, so the reader sees
    // that text is there.
    std::vector<GFRect> missing;
    double missingLineWidth = 1;
};

struct WebImageItem {
    GFRect rect;   // where the image is drawn (one tile, for backgrounds)
    GFRect clip;   // what it may cover
    Ref<GFImage> image;
    bool repeatX = false, repeatY = false;
};

struct WebBeginClipItem {
    GFRect rect;
    double radius = 0;
};
struct WebBeginLayerItem {
    double opacity = 1;
};
struct WebBeginTransformItem {
    GFAffineTransform transform;  // in flow coordinates
};
struct WebEndItem {};

using WebDisplayItem = std::variant<WebFillItem, WebBorderItem, WebTextItem, WebImageItem, WebBeginClipItem,
                                    WebBeginLayerItem, WebBeginTransformItem, WebEndItem>;

class WebDisplayList {
public:
    static constexpr size_t kMaximumGroupDepth = 64;  // deeper clips, layers and transforms are not opened
    static constexpr size_t kMaximumItems = size_t(1) << 22;

    std::vector<WebDisplayItem> items;
    // Each item's flow bounds (groups: their whole extent), for skipping what a page does not show.
    std::vector<GFRect> bounds;

    void add(WebDisplayItem item, GFRect bounds);
    bool isFull() const noexcept { return items.size() >= kMaximumItems; }
};
