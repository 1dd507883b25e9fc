/*
 * Replays a display list into the drawing context, one page for each call of paint. paint clips to
 * the page, maps flow coordinates to the view and walks the items in order, sending begin and end
 * items to the group stack and the others, if they reach the page, to the method that draws their
 * type. Each open group holds one saved graphics state, so its clip, layer or transform covers
 * just the items up to its end. The drawing methods restore the clip, map and line settings they
 * change, because later items depend on them; the fill colour may stay changed, so a method sets
 * its own before filling.
 */
#include "platform/web/paint/WebPainter.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include <algorithm>
#include <cmath>

namespace {

// Gathers the call operators of several lambdas into one object, so std::visit picks the one for
// the item's type by overload resolution. An exact match wins over a generic lambda.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base classes from the lambdas in the braces, whose types cannot be spelled out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool isEnd(const WebDisplayItem& item) { return std::holds_alternative<WebEndItem>(item); }
bool isBegin(const WebDisplayItem& item) {
    return std::holds_alternative<WebBeginClipItem>(item) || std::holds_alternative<WebBeginLayerItem>(item) ||
           std::holds_alternative<WebBeginTransformItem>(item);
}

}  // namespace

void WebPainter::paint(const WebDisplayList& list, const WebPaintPage& page) {
    _context.saveGState();
    // The clip comes before the map because page.clip is in view coordinates; after concatCTM it
    // would be taken as flow coordinates.
    _context.clipToRect(page.clip);
    _context.concatCTM(page.flowToView);
    for (size_t i = 0; i < list.items.size(); ++i) {
        const WebDisplayItem& item = list.items[i];
        // Begin and end items are handled ahead of the culling test below: skipping one of a pair
        // would leave the group stack unbalanced.
        if (isBegin(item)) {
            begin(item);
            continue;
        }
        if (isEnd(item)) {
            end();
            continue;
        }
        // bounds runs parallel to items, one rect for each index. Inside an open transform an item
        // is drawn even if its bounds miss the page.
        if (_transforms == 0 && !GFRectIntersectsRect(list.bounds[i], page.flow)) continue;
        std::visit(Overloaded{[&](const WebFillItem& f) { fill(f); }, [&](const WebBorderItem& b) { border(b); },
                              [&](const WebTextItem& t) { text(t, page.mirrored); }, [&](const WebImageItem& m) { image(m); },
                              [](const auto&) {}},
                   item);
    }
    while (!_groups.empty()) end();
    // Groups that the list left open are closed by now, so this restore matches the save at the
    // top of paint and not a group's.
    _context.restoreGState();
}

// Each kind of group saves the state once before changing it, so that end can undo the group with
// a single restore. A new kind must keep to this and push its entry on the stack.
void WebPainter::begin(const WebDisplayItem& item) {
    if (const auto* clip = std::get_if<WebBeginClipItem>(&item)) {
        _context.saveGState();
        _context.beginPath();
        addRoundedRect(clip->rect, clip->radius);
        _context.clip();
        _groups.push_back(Group::Clip);
    } else if (const auto* layer = std::get_if<WebBeginLayerItem>(&item)) {
        _context.saveGState();
        _context.setAlpha(layer->opacity);
        _context.beginTransparencyLayer();
        _groups.push_back(Group::Layer);
    } else if (const auto* transform = std::get_if<WebBeginTransformItem>(&item)) {
        _context.saveGState();
        _context.concatCTM(transform->transform);
        _groups.push_back(Group::Transform);
        ++_transforms;
    }
}

void WebPainter::end() {
    // An end item with no open group is ignored; a restore here would pop the page's own clip and
    // map.
    if (_groups.empty()) return;
    // Undone in the reverse order of begin: the layer was opened after the save, so it closes
    // before the restore.
    if (_groups.back() == Group::Layer) _context.endTransparencyLayer();
    if (_groups.back() == Group::Transform) --_transforms;
    _context.restoreGState();
    _groups.pop_back();
}

void WebPainter::setFill(const WebPaintColor& c) { _context.setFillColorRGBA(c.r, c.g, c.b, c.a); }

void WebPainter::addRoundedRect(GFRect r, double radius) {
    // The radius is held to half the shorter side: a 40 by 10 rect with radius 8 gets 5, which
    // rounds its short ends into half circles.
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    // Only adds to the current path. The caller begins it and then fills or clips, which lets
    // border put two outlines into one path.
    if (radius <= 0) return _context.addRect(r);
    const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Starts one radius in from the first corner, which is where the last of the four arcs ends.
    _context.moveToPoint(x0 + radius, y0);
    _context.addArcToPoint(x1, y0, x1, y1, radius);
    _context.addArcToPoint(x1, y1, x0, y1, radius);
    _context.addArcToPoint(x0, y1, x0, y0, radius);
    _context.addArcToPoint(x0, y0, x1, y0, radius);
    _context.closePath();
}

void WebPainter::fill(const WebFillItem& item) {
    setFill(item.color);
    _context.beginPath();
    addRoundedRect(item.rect, item.radius);
    _context.fillPath();
}

// Each side's band: solid fills it (corners mitred between sides), double fills its outer and
// inner thirds, dashed and dotted stroke its middle line.
void WebPainter::border(const WebBorderItem& item) {
    const GFRect b = item.box;
    const double x0 = b.origin.x, y0 = b.origin.y, x1 = x0 + b.size.width, y1 = y0 + b.size.height;
    const double* w = item.widths;  // top, right, bottom, left
    // Uniform means four solid sides with the same visibility and colour. Widths may differ, since
    // the inner rect below takes each side's own.
    bool uniform = true;
    for (int side = 0; side < 4; ++side)
        uniform = uniform && item.visible[side] == item.visible[0] && item.styles[side] == WebBorderStyle::Solid &&
                  item.colors[side].r == item.colors[0].r && item.colors[side].g == item.colors[0].g &&
                  item.colors[side].b == item.colors[0].b && item.colors[side].a == item.colors[0].a;
    if (item.radius > 0 || uniform) {
        // One band between the outer and inner (rounded) rects, in the top colour: no seams at the corners.
        setFill(item.colors[0]);
        _context.beginPath();
        addRoundedRect(b, item.radius);
        // The inner radius shrinks by the top width: radius 10 with width 4 gives 6, and from
        // width 10 on the inner corners are square.
        addRoundedRect(GFRect{{x0 + w[3], y0 + w[0]}, {b.size.width - w[1] - w[3], b.size.height - w[0] - w[2]}},
                       std::max(0.0, item.radius - w[0]));
        // With the even-odd rule the area between the two outlines is enclosed once and filled,
        // while the area within the inner one is enclosed twice and stays open.
        _context.eoFillPath();
        return;
    }
    // Outer and inner corners of each side, clockwise from the outer start.
    const GFPoint outer[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The same index names the same corner in both arrays, so a side's band is outer[side],
    // outer[next], inner[next], inner[side]. For a 100 by 50 box at 0,0 with widths of 10, the top
    // band is (0,0), (100,0), (90,10), (10,10).
    const GFPoint inner[4] = {{x0 + w[3], y0 + w[0]}, {x1 - w[1], y0 + w[0]}, {x1 - w[1], y1 - w[2]}, {x0 + w[3], y1 - w[2]}};
    _context.saveGState();
    _context.setShouldAntialias(false);  // mitred corners meet without a seam
    for (int side = 0; side < 4; ++side) {
        if (!item.visible[side]) continue;
        // Wraps around, so the left side, 3, ends at corner 0.
        const int next = (side + 1) % 4;
        setFill(item.colors[side]);
        // A double border under 3 wide would have stripes thinner than one unit, so it is filled
        // whole.
        if (item.styles[side] == WebBorderStyle::Solid || (item.styles[side] == WebBorderStyle::Double && w[side] < 3)) {
            _context.beginPath();
            _context.moveToPoint(outer[side].x, outer[side].y);
            _context.addLineToPoint(outer[next].x, outer[next].y);
            _context.addLineToPoint(inner[next].x, inner[next].y);
            _context.addLineToPoint(inner[side].x, inner[side].y);
            _context.closePath();
            _context.fillPath();
            continue;
        }
        // The side's band as a rect (the corners belong to the top and bottom sides).
        const bool horizontal = side == 0 || side == 2;
        const GFRect band = side == 0   ? GFRect{{x0, y0}, {b.size.width, w[0]}}
                            : side == 2 ? GFRect{{x0, y1 - w[2]}, {b.size.width, w[2]}}
                            : side == 1 ? GFRect{{x1 - w[1], y0 + w[0]}, {w[1], b.size.height - w[0] - w[2]}}
                                        : GFRect{{x0, y0 + w[0]}, {w[3], b.size.height - w[0] - w[2]}};
        if (item.styles[side] == WebBorderStyle::Double) {
            // A width of 9 gives stripes at 0–3 and 6–9: the second is moved by 9 - 3 = 6 and the
            // middle third stays open.
            const double third = w[side] / 3;
            const GFRect first = horizontal ? GFRect{band.origin, {band.size.width, third}} : GFRect{band.origin, {third, band.size.height}};
            GFRect second = first;
            (horizontal ? second.origin.y : second.origin.x) += w[side] - third;
            _context.fillRect(first);
            _context.fillRect(second);
            continue;
        }
        const double width = w[side];
        // Marks and gaps are equally long: at width 4, dotted runs 4 on and 4 off, dashed 12 on
        // and 12 off.
        const double dash = item.styles[side] == WebBorderStyle::Dotted ? width : 3 * width;
        // Saved for each side, so that its clip, line width and dash pattern do not carry over to
        // the next.
        _context.saveGState();
        _context.clipToRect(band);
        _context.setStrokeColorRGBA(item.colors[side].r, item.colors[side].g, item.colors[side].b, item.colors[side].a);
        _context.setLineWidth(width);
        _context.setLineDash(0, {dash, dash});
        _context.beginPath();
        if (horizontal) {
            // A stroke spreads half its width to each side of its line, so a band from 0 to 4
            // needs the line at 2 to be covered exactly.
            const double y = band.origin.y + width / 2;
            _context.moveToPoint(band.origin.x, y);
            _context.addLineToPoint(band.origin.x + band.size.width, y);
        } else {
            const double x = band.origin.x + width / 2;
            _context.moveToPoint(x, band.origin.y);
            _context.addLineToPoint(x, band.origin.y + band.size.height);
        }
        _context.strokePath();
        _context.restoreGState();
    }
    _context.restoreGState();
}

void WebPainter::text(const WebTextItem& item, bool mirrored) {
    if (!item.boxes.empty()) {
        setFill(item.color);
        _context.fillRects(item.boxes);
    }
    if (!item.missing.empty()) {
        _context.saveGState();
        _context.setStrokeColorRGBA(item.color.r, item.color.g, item.color.b, item.color.a);
        _context.setLineWidth(item.missingLineWidth);
        // Inset by half the line width, so the outline's outer edge falls on the rect and not
        // outside it: width 2 insets by 1.
        for (const GFRect& r : item.missing) _context.strokeRect(GFRectInset(r, item.missingLineWidth / 2, item.missingLineWidth / 2));
        _context.restoreGState();
    }
    // An item may hold only boxes or missing outlines, which are drawn by now.
    if (item.glyphs.empty()) return;
    Ref<GFColor> color = GFColor::makeRGB(item.color.r, item.color.g, item.color.b, item.color.a);
    _context.saveGState();
    // Glyphs stand upright in a y-up space: flip about the baseline. Through a mirroring map the
    // flip is the map's own, and the baseline sits as far from the other side.
    if (mirrored) _context.translateCTM(item.left, item.rect.origin.y + item.descent);
    else {
        // The origin moves to the baseline before the flip, so the baseline itself stays put: a
        // glyph point at y 10 lands 10 above it in the y-down view.
        _context.translateCTM(item.left, item.baseline);
        _context.scaleCTM(1, -1);
    }
    // The context's map does all the placing, so the text matrix must add nothing.
    _context.setTextMatrix(GFAffineTransformIdentity);
    for (size_t run = 0; run < item.glyphs.size(); ++run) {
        const GFShapedGlyphs& glyphs = item.glyphs[run];
        // positions runs parallel to glyphs and needs an entry for each run.
        const std::vector<GFPoint>& positions = item.positions[run];
        GFFontEngine& engine = glyphs.font->engine();
        _context.paintInTextSpace(color.get(), {0, 0}, [&](_cairo* cr) { engine.drawGlyphs(glyphs, positions, cr); });
    }
    _context.restoreGState();
}

void WebPainter::image(const WebImageItem& item) {
    _context.saveGState();
    // Both clips are set before the flip below, since they are in the same unflipped coordinates
    // as the item's rect.
    _context.clipToRect(item.clip);
    const GFRect r = item.rect;
    // drawTiledImage is not told which axis repeats, so a band one tile high or wide holds it to a
    // single row or column. The band's long side is just meant to outreach the clip already set.
    if (item.repeatX != item.repeatY) {
        // One row or one column of tiles.
        const GFRect band = item.repeatX ? GFRect{{-1e9, r.origin.y}, {2e9, r.size.height}} : GFRect{{r.origin.x, -1e9}, {r.size.width, 2e9}};
        _context.clipToRect(band);
    }
    // Images draw upright in a y-up space: flip about the tile.
    _context.translateCTM(r.origin.x, r.origin.y + r.size.height);
    _context.scaleCTM(1, -1);
    // After the move and flip, y 0 is the bottom edge of the item's rect and its height is the top
    // edge, so this tile covers that rect exactly.
    const GFRect tile{{0, 0}, r.size};
    if (item.repeatX || item.repeatY) _context.drawTiledImage(tile, *item.image);
    else _context.drawImage(tile, *item.image);
    _context.restoreGState();
}
