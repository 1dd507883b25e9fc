/*
 * Answers geometry questions from values stored beforehand instead of computing a layout. The
 * setters fill maps keyed by node, or single fields for answers that belong to no node, and the
 * DOMGeometry overrides read them back. A node with nothing set yields nullopt or an empty vector.
 * Values are independent: setting a box does not change the offset rect, and pagination does not
 * change the page count. Pagination and text zoom run the other way, as the caller sets them
 * through the interface and the test reads them back.
 */
#pragma once
// A geometry whose answers a test sets, per node, before asking: the stand-in
// for engine 2's layout in tests of the calls that read geometry.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include <map>

class OBRegistry;

class DOMScriptedGeometry : public OBObject, public DOMGeometry {
public:
    static Ref<DOMScriptedGeometry> make();

    void setBoundingBox(const DOMNode* node, GFRect box) { _boxes[node] = box; }
    void setTextRects(const DOMNode* node, std::vector<GFRect> rects) { _textRects[node] = std::move(rects); }
    void setLineBoxRects(const DOMNode* node, std::vector<GFRect> rects) { _lineRects[node] = std::move(rects); }
    void setClientSize(const DOMElement* element, GFSize size) { _clientSizes[element] = size; }
    void setScrollSize(const DOMElement* element, GFSize size) { _scrollSizes[element] = size; }
    void setElementAtPoint(DOMElement* element) { _hit = element; }
    void setOffsetRect(const DOMElement* element, GFRect rect) { _offsetRects[element] = rect; }
    void setSelectionRects(std::vector<GFRect> rects) { _selectionRects = std::move(rects); }
    void setCaretRect(const DOMNode* node, GFRect rect) { _caretRects[node] = rect; }
    void setPositionAtPoint(DOMNode* node, uint64_t offset) { _position = std::make_pair(node, offset); }
    void setComputedStyle(const DOMElement* element, const std::string& property, std::string value) {
        _styles[{element, property}] = std::move(value);
    }
    void setRenderTreeDump(std::string dump) { _dump = std::move(dump); }
    void setPageCount(uint64_t count) { _pageCount = count; }
    const DOMPaginationSettings& pagination() const noexcept { return _pagination; }
    double textZoom() const noexcept { return _textZoom; }

    std::optional<GFSize> clientSize(const DOMElement* e) override { return find(_clientSizes, e); }
    std::optional<GFSize> scrollSize(const DOMElement* e) override { return find(_scrollSizes, e); }
    // The flag is ignored, so both of its values get the same box.
    std::optional<GFRect> boundingBox(const DOMNode* n, bool) override { return find(_boxes, n); }
    // The interface returns a plain vector here, so an unset node and a node set to no rects look
    // the same to the caller.
    std::vector<GFRect> textRects(const DOMNode* n) override { return find(_textRects, n).value_or(std::vector<GFRect>{}); }
    std::vector<GFRect> lineBoxRects(const DOMNode* n) override { return find(_lineRects, n).value_or(std::vector<GFRect>{}); }
    // The point is ignored: whatever element was set last is the hit everywhere, and null before
    // that.
    DOMElement* elementAtPoint(GFPoint) override { return _hit; }
    std::optional<GFRect> offsetRect(const DOMElement* e) override { return find(_offsetRects, e); }
    // Quads of the set box, one per node.
    std::vector<std::vector<GFPoint>> absoluteQuads(const DOMNode* n) override {
        auto box = find(_boxes, n);
        if (!box) return {};
        const GFRect r = *box;
        // Corners run from the origin along the top edge, then down and back. A box at (1, 2)
        // sized 3 by 4 gives (1, 2), (4, 2), (4, 6), (1, 6).
        return {{r.origin, {r.origin.x + r.size.width, r.origin.y}, {r.origin.x + r.size.width, r.origin.y + r.size.height},
                 {r.origin.x, r.origin.y + r.size.height}}};
    }
    std::vector<GFRect> selectionRects(const DOMRange*) override { return _selectionRects; }
    std::optional<GFRect> caretRect(const DOMNode* n, uint64_t) override { return find(_caretRects, n); }
    std::optional<std::pair<DOMNode*, uint64_t>> positionAtPoint(GFPoint) override { return _position; }
    std::optional<std::string> computedStyle(const DOMElement* e, const std::string& property) override {
        // The element pointer converts to the map's node pointer. The property must be spelled
        // exactly as it was set, since keys compare as plain strings.
        return find(_styles, std::make_pair(e, property));
    }
    std::string renderTreeDump() override { return _dump; }
    void setPagination(const DOMPaginationSettings& settings) override { _pagination = settings; }
    uint64_t pageCount() override { return _pageCount; }
    void setTextZoom(double zoom) override { _textZoom = zoom; }

    static void obRegister(OBRegistry&);

private:
    DOMScriptedGeometry() = default;
    template <class Map, class Key>
    static std::optional<typename Map::mapped_type> find(const Map& map, Key key) {
        auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
    // Keys are raw pointers that keep no node alive, so the test must hold its document for as
    // long as it asks about the nodes.
    std::map<const DOMNode*, GFRect> _boxes;
    std::map<const DOMNode*, std::vector<GFRect>> _textRects, _lineRects;
    std::map<const DOMNode*, GFSize> _clientSizes, _scrollSizes;
    std::map<const DOMNode*, GFRect> _offsetRects, _caretRects;
    std::map<std::pair<const DOMNode*, std::string>, std::string> _styles;
    std::vector<GFRect> _selectionRects;
    std::optional<std::pair<DOMNode*, uint64_t>> _position;
    std::string _dump;
    DOMElement* _hit = nullptr;
    uint64_t _pageCount = 0;
    DOMPaginationSettings _pagination;
    double _textZoom = 1;
};
