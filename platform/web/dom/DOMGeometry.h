#pragma once
// Where engine 2 answers geometry: sizes, boxes, quads, text and line-box
// rects, selection and caret rects, hit testing, ranges from points or a
// rect, pagination, text zoom, computed style and the render-tree dump.
// This engine has no layout: `none()` answers none to every question;
// DOMScriptedGeometry lets tests answer them.
#include "platform/draw/GFGeometry.h"
#include <optional>
#include <string>
#include <vector>

class DOMElement;
class OBObject;
class DOMNode;
class DOMRange;

struct DOMPaginationSettings {
    int32_t mode = 0;  // 0 unpaginated, 1–4 the column directions
    double pageLength = 0;
    double gapBetweenPages = 0;
    bool paginationBehavesLikeColumns = false;
    double lineGridOffset = 0;
};

class DOMGeometry {
public:
    virtual ~DOMGeometry() = default;
    static DOMGeometry& none();

    virtual std::optional<GFSize> clientSize(const DOMElement*) { return std::nullopt; }
    virtual std::optional<GFRect> offsetRect(const DOMElement*) { return std::nullopt; }
    virtual std::optional<GFSize> scrollSize(const DOMElement*) { return std::nullopt; }
    // Boxes in the document's coordinates, with or without the elements' transforms.
    virtual std::optional<GFRect> boundingBox(const DOMNode*, bool /*withTransforms*/) { return std::nullopt; }
    virtual std::vector<std::vector<GFPoint>> absoluteQuads(const DOMNode*) { return {}; }
    virtual std::vector<GFRect> textRects(const DOMNode*) { return {}; }
    virtual std::vector<GFRect> lineBoxRects(const DOMNode*) { return {}; }
    virtual std::vector<GFRect> selectionRects(const DOMRange*) { return {}; }
    virtual std::optional<GFRect> caretRect(const DOMNode*, uint64_t /*offset*/) { return std::nullopt; }
    virtual DOMElement* elementAtPoint(GFPoint) { return nullptr; }
    // The node and offset of the visible position nearest the point.
    virtual std::optional<std::pair<DOMNode*, uint64_t>> positionAtPoint(GFPoint) { return std::nullopt; }
    virtual bool rangeBetweenPoints(GFPoint, GFPoint, DOMRange*) { return false; }
    virtual bool rangeInRect(GFRect, DOMRange*) { return false; }
    virtual void setPagination(const DOMPaginationSettings&) {}
    virtual uint64_t pageCount() { return 0; }
    virtual void setTextZoom(double) {}
    virtual std::optional<std::string> computedStyle(const DOMElement*, const std::string& /*property*/) { return std::nullopt; }
    virtual std::string renderTreeDump() { return {}; }
    // The author style sheets in document order (the layout's sheet objects).
    virtual std::vector<OBObject*> styleSheets() { return {}; }
};
