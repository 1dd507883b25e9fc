/*
 * Turns highlights into shape layers and answers questions about those layers. One map finds a
 * highlight by its data key, a second finds the layer drawn for a highlight, and adding or
 * removing a highlight touches both. Each draw rebuilds the frame, path and colour from the
 * highlight's lines. Layers are never attached to a parent here: highlightLayers() hands them out
 * in order, and a layer given back by a caller is traced to its highlight for hit tests and
 * identifiers.
 */
#include "app/reader/annotations/views/DXHighlightRenderingController.h"

#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXHighlightRenderingController);

namespace {
// Stored annotation geometry can hold anything; no page is this large.
constexpr GFFloat kLargestLineExtent = 1e6;
constexpr GFFloat kUnderlineThickness = 2;

// Origin and size are checked one by one, so NaN, infinity or a huge value in any of them rejects
// the rectangle, as does an empty area. This keeps one bad line from spoiling the union of all the
// others.
bool isDrawable(GFRect r) {
    const GFFloat v[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    for (GFFloat f : v)
        if (!std::isfinite(f) || std::fabs(f) > kLargestLineExtent) return false;
    return !GFRectIsEmpty(r);
}

GFRect insetUnlessCapSpace(const DXHighlightLine* line, GFRect r, DXHighlight* highlight) {
    if (line->includesCapSpace()) return r;
    GFEdgeInsets in = DXHighlightRenderingController::insetsForHighlight(highlight);
    return {{r.origin.x + in.left, r.origin.y + in.top},
            {r.size.width - in.left - in.right, r.size.height - in.top - in.bottom}};
}

// Cuts the strip from inside the line's edge, so it never widens the layer. For a line at {10, 20}
// sized {100, 30}, direction 0 gives y = 50 - 2 = 48 and height 2, and direction 2 gives x = 110 -
// 2 = 108 and width 2. An unknown direction keeps the whole rectangle.
GFRect underlineStrip(GFRect r, int32_t direction) {
    switch (direction) {
    case 0: return {{r.origin.x, GFRectGetMaxY(r) - kUnderlineThickness}, {r.size.width, kUnderlineThickness}};
    case 1: return {r.origin, {kUnderlineThickness, r.size.height}};
    case 2: return {{GFRectGetMaxX(r) - kUnderlineThickness, r.origin.y}, {kUnderlineThickness, r.size.height}};
    default: return r;
    }
}

// A highlight without an annotation counts as a plain one. The highlight itself must not be null.
bool isUnderline(DXHighlight* h) { return h->annotation() && h->annotation()->annotationIsUnderline(); }
}  // namespace

Ref<DXHighlightRenderingController> DXHighlightRenderingController::make() {
    return adopt(new DXHighlightRenderingController());
}

DXHighlightRenderingController::~DXHighlightRenderingController() = default;

void DXHighlightRenderingController::addHighlight_forData(DXHighlight* highlight, const std::string& key) {
    if (!highlight) return;
    _dataHighlights[key] = Ref<DXHighlight>(highlight);
    // Drawing at once also records the layer, so highlightLayers() finds one for each key added
    // this way.
    drawHighlight_intoLayer(highlight, DXHighlightContainerLayer::layer().get());
}

void DXHighlightRenderingController::removeHighlightForData(const std::string& key) {
    auto it = _dataHighlights.find(key);
    if (it == _dataHighlights.end()) return;
    if (auto drawn = _containerLayers.find(it->second.get()); drawn != _containerLayers.end()) {
        // This reference keeps the layer alive after the map entry is erased, so it can still be
        // taken out of its parent.
        Ref<DXHighlightContainerLayer> layer = drawn->second.layer;
        _containerLayers.erase(drawn);
        layer->removeFromSuperlayer();
    }
    // Erased last, because the lookup of the layer above needs the highlight held by this entry.
    _dataHighlights.erase(it);
}

// The flag has no effect, as every call redraws. The existing layer is reused, so it keeps its
// place in its parent; a highlight not drawn yet gets a new layer.
void DXHighlightRenderingController::updatedHighlight_forceRerender(DXHighlight* highlight, bool) {
    if (!highlight) return;
    Ref<DXHighlightContainerLayer> layer(containerLayerForHighlight(highlight));
    drawHighlight_intoLayer(highlight, layer ? layer.get() : DXHighlightContainerLayer::layer().get());
}

DXHighlight* DXHighlightRenderingController::highlightWithData(const std::string& key) const {
    auto it = _dataHighlights.find(key);
    return it == _dataHighlights.end() ? nullptr : it->second.get();
}

DXHighlightContainerLayer* DXHighlightRenderingController::containerLayerForHighlight(const DXHighlight* h) const {
    auto it = _containerLayers.find(h);
    return it == _containerLayers.end() ? nullptr : it->second.layer.get();
}

void DXHighlightRenderingController::drawHighlight_intoLayer(DXHighlight* highlight, DXHighlightContainerLayer* layer) {
    // The caller may hold the layer only through a temporary or through the map entry that is
    // overwritten below, so a reference is kept for the whole draw.
    Ref<DXHighlightContainerLayer> keep(layer);
    UXTransaction::begin();
    // Without this, changes to the frame, path and colour could animate, and a highlight would
    // glide to its new place.
    UXTransaction::setDisableActions(true);
    std::vector<GFRect> rects;
    rects.reserve(highlight->lines().size());
    for (const Ref<DXHighlightLine>& line : highlight->lines())
        rects.push_back(p_currentLineRectForLine_ofHighlight(line.get(), highlight));
    const bool underline = isUnderline(highlight);
    layer->setBlendMode(_canUseFilters ? _annotationBlendMode : 0);

    GFRect bounds = GFRectNull;
    for (const GFRect& r : rects)
        if (!GFRectIsNull(r)) bounds = GFRectUnion(bounds, r);
    // With no drawable line the layer gets a zero frame instead of the null rectangle, whose
    // origin is of no use for placing it.
    if (GFRectIsNull(bounds)) bounds = GFRectZero;
    layer->setFrame(bounds);

    Ref<GFPath> path = GFPath::make();
    path->moveToPoint({0, 0});
    for (size_t i = 0; i < rects.size(); ++i) {
        if (GFRectIsNull(rects[i])) continue;
        // Line rectangles are in the parent's coordinates and the path is in the layer's. Lines
        // {100, 200, 300, 20} and {50, 220, 350, 20} give the bounds {50, 200, 350, 40}, so the
        // first is drawn at {50, 0} and the second at {0, 20}.
        GFRect r = GFRectOffset(rects[i], -bounds.origin.x, -bounds.origin.y);
        if (underline) r = underlineStrip(r, highlight->lines()[i]->underlineDirection());
        path->addRect(r);
    }
    layer->setPath(path);
    DXAnnotation* a = highlight->annotation();
    Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
        a ? a->annotationStyle() : 0, _pageTheme, underline);
    // A missing theme leaves no fill colour, so the shape paints nothing.
    layer->setFillColor(theme ? theme->highlightColor()->gfColor() : nullptr);
    layer->setHidden(false);
    // Stores the frame in the parent's coordinates, before any shift, for whoever reads it back
    // from the layer.
    layer->setValue_forUndefinedKey(obBox(bounds), std::string(kDXHighlightLayerCurrentRectKey));
    // The entry holds the highlight as well as the layer, so the raw pointer used as the key stays
    // valid as long as the entry exists.
    _containerLayers[highlight] = {Ref<DXHighlight>(highlight), keep};
    UXTransaction::commit();
}

// Lists plain highlights first and underlines after them, each group from the oldest change to the
// newest. Highlights changed at 30 and 20 and an underline changed at 10 come out as 20, 30, 10.
// Without an annotation the date counts as 0.
std::vector<Ref<DXHighlightContainerLayer>> DXHighlightRenderingController::highlightLayers() const {
    struct Item {
        DXHighlight* highlight;
        bool underline;
        double modified;
    };
    std::vector<Item> items;
    items.reserve(_dataHighlights.size());
    for (const auto& [key, h] : _dataHighlights) {
        DXAnnotation* a = h->annotation();
        items.push_back({h.get(), isUnderline(h.get()),
                         a ? a->annotationModificationDate().timeIntervalSinceReferenceDate() : 0});
    }
    // Equal dates keep the order of the key map, so the result does not shuffle between calls.
    std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        if (x.underline != y.underline) return !x.underline;
        return x.modified < y.modified;
    });
    std::vector<Ref<DXHighlightContainerLayer>> layers;
    layers.reserve(items.size());
    for (const Item& item : items) {
        DXHighlightContainerLayer* layer = containerLayerForHighlight(item.highlight);
        if (!layer) {
            VX_ASSERT_FAILURE("-[DXHighlightRenderingController highlightLayers]", "invalid nil value for '%s'",
                              "containerLayer");
            // A highlight without a layer is left out after the assertion, so the result can be
            // shorter than the map.
            continue;
        }
        layers.emplace_back(layer);
    }
    return layers;
}

// Only compares addresses in a linear search, so a null or foreign layer simply finds nothing.
const DXHighlight* DXHighlightRenderingController::highlightForLayer(const UXLayer* layer) const {
    for (const auto& [h, drawn] : _containerLayers)
        if (drawn.layer.get() == layer) return h;
    return nullptr;
}

std::string DXHighlightRenderingController::annotationUuidForHighlightLayer(const UXLayer* layer) const {
    const DXHighlight* h = highlightForLayer(layer);
    return h && h->annotation() ? h->annotation()->annotationUuid() : std::string();
}

// Expects the point in the layer's own coordinates. A layer not drawn here raises an assertion and
// is then judged by its bounds alone; a null layer gives false.
bool DXHighlightRenderingController::layer_containsHighlightAtPoint(UXLayer* layer, GFPoint point) const {
    static constexpr const char* kMethod = "-[DXHighlightRenderingController layer:containsHighlightAtPoint:]";
    auto* shape = dynamic_cast<UXShapeLayer*>(layer);
    if (!shape) VX_ASSERT_FAILURE(kMethod, "invalid nil value for '%s'", "shapeLayer");
    const DXHighlight* found = highlightForLayer(layer);
    if (!found) {
        VX_ASSERT_FAILURE(kMethod, "invalid nil value for '%s'", "highlight");
        return layer && GFRectContainsPoint(layer->bounds(), point);
    }
    if (!GFRectContainsPoint(layer->bounds(), point)) return false;
    // The helpers take a non-const highlight; nothing is changed through this pointer.
    auto* h = const_cast<DXHighlight*>(found);
    if (isUnderline(h)) {
        const GFPoint origin = layer->frame().origin;
        for (const Ref<DXHighlightLine>& line : h->lines()) {
            // An underline is hit anywhere on its line's rectangle, not just on the 2 thick strip
            // that is painted, which would be hard to tap. The shift by the frame's origin is the
            // one used when drawing.
            GFRect r = p_currentLineRectForLine_ofHighlight(line.get(), h);
            if (!GFRectIsNull(r) && GFRectContainsPoint(GFRectOffset(r, -origin.x, -origin.y), point)) return true;
        }
        return false;
    }
    // Being inside the bounds is not enough where lines differ in width: with the two lines traced
    // in the drawing code, {10, 5} lies left of the first line and misses.
    return shape && shape->path() && shape->path()->containsPoint(point);
}

// All sides are zero for both kinds, so insetting currently leaves every line rectangle as it was
// measured.
GFEdgeInsets DXHighlightRenderingController::highlightInsets(bool) { return {0, 0, 0, 0}; }

GFEdgeInsets DXHighlightRenderingController::insetsForHighlight(DXHighlight* highlight) {
    return highlightInsets(highlight && isUnderline(highlight));
}

GFEdgeInsets DXHighlightRenderingController::insetsForHighlight_lineRect_numberOfLines(DXHighlight* highlight, GFRect,
                                                                                     int64_t) {
    GFEdgeInsets in = insetsForHighlight(highlight);
    // Vertical text moves each inset to a neighbouring side, following the turned lines. The line
    // rectangle and the line count do not affect the result.
    if (highlight && highlight->vertical()) return {in.right, in.bottom, in.left, in.top};
    return in;
}

// Drawing and the underline hit test both take their rectangles from here, so a line skipped in
// one is skipped in the other. Callers must test for the null rectangle.
GFRect DXHighlightRenderingController::p_currentLineRectForLine_ofHighlight(const DXHighlightLine* line,
                                                                         DXHighlight* highlight) {
    if (!line || !isDrawable(line->currentLineRect())) return GFRectNull;
    return insetUnlessCapSpace(line, line->currentLineRect(), highlight);
}

GFRect DXHighlightRenderingController::p_fullLineRectForLine_ofHighlight(const DXHighlightLine* line,
                                                                      DXHighlight* highlight) {
    if (!line || !isDrawable(line->fullLineRect())) return GFRectNull;
    return insetUnlessCapSpace(line, line->fullLineRect(), highlight);
}

void DXHighlightRenderingController::obRegister(OBRegistry& r) {
    using C = DXHighlightRenderingController;
    r.def<C, OBObject>("DXHighlightRenderingController")
        .property("canUseFilters", &C::canUseFilters, &C::setCanUseFilters)
        .property("annotationBlendMode", &C::annotationBlendMode, &C::setAnnotationBlendMode)
        .property("pageTheme", &C::pageTheme, &C::setPageTheme)
        .property("addingHighlights", &C::isAddingHighlights, &C::setAddingHighlights);
}
