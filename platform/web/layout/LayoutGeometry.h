#pragma once
// A document's geometry answered from its layout: the cascade and layout run
// again on the first question after a mutation, a style or a setting change,
// never on every question. Pagination cuts the flow into pages of the view's
// extent along the block axis; page n lies at n·(L+G) (modes 1 and 2) or at
// B − n·(L+G) − L (modes 4 and 3), B the view's extent along the axis.
#include "platform/core/OBObject.h"
#include "platform/web/css/CSSStyleResolver.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMTreeObserver.h"
#include "platform/web/layout/LayoutEngine.h"
#include "platform/core/OBData.h"
#include "platform/draw/GFAffineTransform.h"
#include <functional>
#include <map>

class DOMCSSStyleDeclaration;
class DOMDocument;
class LayoutBookFonts;
class LayoutFontFaces;
struct LayoutLine;
struct LayoutTextPiece;
class OBRegistry;

class LayoutGeometry : public OBObject, public DOMGeometry, public DOMTreeObserver {
public:
    // The largest side a viewport meta may give a page; a meta asking for more is ignored.
    static constexpr double kMaximumViewportSide = 16384;
    // Observes the document and becomes its geometry.
    static Ref<LayoutGeometry> make(DOMDocument* document, CSSStyleResolverSources sources, GFSize viewSize);
    ~LayoutGeometry() override;

    void setViewSize(GFSize size);
    void setUsesPangoMetrics(bool on);
    void setLineGrid(bool on);
    void setUserStyleSheet(std::string text);
    // Where images' bytes come from (by absolute URL), to size images by their headers.
    void setResourceLoader(std::function<std::optional<OBData>(const std::string& url)> loader);
    // Style sheets arrived or changed outside the tree (a frame's subresource loads).
    void styleSourcesDidChange() { invalidateStyle(); }

    std::optional<GFSize> clientSize(const DOMElement*) override;
    std::optional<GFRect> offsetRect(const DOMElement*) override;
    std::optional<GFSize> scrollSize(const DOMElement*) override;
    std::optional<GFRect> boundingBox(const DOMNode*, bool withTransforms) override;
    std::vector<std::vector<GFPoint>> absoluteQuads(const DOMNode*) override;
    std::vector<GFRect> textRects(const DOMNode*) override;
    std::vector<GFRect> lineBoxRects(const DOMNode*) override;
    std::vector<GFRect> selectionRects(const DOMRange*) override;
    std::optional<GFRect> caretRect(const DOMNode*, uint64_t offset) override;
    DOMElement* elementAtPoint(GFPoint) override;
    std::optional<std::pair<DOMNode*, uint64_t>> positionAtPoint(GFPoint) override;
    bool rangeBetweenPoints(GFPoint, GFPoint, DOMRange*) override;
    bool rangeInRect(GFRect, DOMRange*) override;
    void setPagination(const DOMPaginationSettings&) override;
    uint64_t pageCount() override;
    void setTextZoom(double) override;
    std::optional<std::string> computedStyle(const DOMElement*, const std::string& property) override;
    // Every computed value of the element, as a read-only declaration built from its style; none
    // for an element of another document.
    Ref<DOMCSSStyleDeclaration> computedStyleDeclaration(const DOMElement*);
    std::string renderTreeDump() override;

    // For painting: the laid-out tree (none without a root element) and a count of layouts, so a
    // painter knows when what it built from the tree is gone.
    const LayoutBox* laidOutRoot() { return ensureLayout(); }
    uint64_t layoutCount() const noexcept { return _layoutCount; }
    // The font the layout measured a style's text with.
    Ref<GFFont> fontFor(const ComputedStyle* style) const;
    // A subresource's bytes by absolute URL, through the frame's loading; none without a loader.
    std::optional<OBData> resource(const std::string& url) const;
    // A page as the view shows it: its band of the flow, its rect in the view and the map from
    // flow coordinates to the view's. Text in a vertical document is turned a quarter clockwise;
    // in vertical-lr the map mirrors, and text drawn through it must not.
    struct PageMap {
        GFRect flow;
        GFRect view;
        GFAffineTransform flowToView;
    };
    // The pages that meet a rect of the view (unpaginated, one page of the whole flow).
    std::vector<PageMap> pagesInRect(GFRect viewRect);
    // Page n's rect in the view: paginated, none past the last page; unpaginated, the view's
    // size n views down (across, for a vertical document) the scroll size.
    std::optional<GFRect> pageRect(uint64_t n);
    // Where the scroll size starts in the view: pages that run backwards (right to left, bottom to top)
    // lie before the origin, the last one at the view's length less the document's; else the origin.
    GFPoint scrollOrigin();
    bool isVerticalDocument() { return ensureLayout(), isVertical(); }
    bool mirrorsFlow() { return ensureLayout(), _writingMode == WritingMode::VerticalLR; }

    // The author sheets the cascade reads, kept until a style source changes (document.styleSheets).
    std::vector<OBObject*> styleSheets() override;

    void nodeWillBeRemoved(DOMNode* n) override;
    void nodeInserted(DOMNode* n) override { invalidateFor(n); }
    void characterDataReplaced(DOMCharacterData* n, uint64_t, uint64_t, uint64_t) override;
    void textSplit(DOMText*, DOMText*, uint64_t) override { invalidate(); }
    void attributeChanged(DOMElement* e, const std::string&) override;

    static void obRegister(OBRegistry&);

private:
    LayoutGeometry(DOMDocument* document, CSSStyleResolverSources sources, GFSize viewSize);
    void invalidate() { _valid = false; }
    void invalidateStyle() { _valid = false, _resolver = nullptr, _sheetsChanged = false; }
    // A change to a style or link element, or inside one, changes the sheets; any other only the layout.
    void invalidateFor(const DOMNode* node);
    CSSStyleResolver* resolver();
    void watchSheets();
    LayoutBox* ensureLayout();
    // Empties the layout slots of the document's nodes, and the tree.
    void discardLayout();
    LayoutBox* boxOf(const DOMNode* node);
    std::optional<ComputedStyle> unlaidStyle(const DOMElement* e);
    bool isPaginated() const { return _pagination.mode >= 1 && _pagination.mode <= 4; }
    bool pagesRunAcross() const { return _pagination.mode == 1 || _pagination.mode == 4; }
    enum class WritingMode : uint8_t { Horizontal, VerticalRL, VerticalLR };
    WritingMode documentWritingMode();
    bool isVertical() const { return _writingMode != WritingMode::Horizontal; }
    bool pagesAlongBlockAxis() const;
    double pageLength() const;
    double fragmentLength() const;
    double inlineExtent() const;
    GFRect turned(GFRect flowRect, double blockExtent) const;
    std::optional<GFAffineTransform> cumulativeTransform(const DOMNode* node) const;
    double firstBackwardPage() const;
    double pageOrigin(double n) const;
    std::vector<GFRect> fragments(GFRect flow) const;
    // Every text piece with its line, in document order.
    void forEachPiece(const std::function<void(const LayoutLine&, const LayoutTextPiece&)>& visit);
    GFPoint flowPoint(GFPoint point, bool& inPage) const;

    DOMDocument* _document;  // the document holds its geometry
    Weak<DOMDocument> _documentAlive;  // a geometry held past its document leaves the dead nodes alone
    CSSStyleResolverSources _sources;
    GFSize _viewSize;
    GFSize _viewport;  // the page laid out unpaginated: the view, or what a viewport meta asks
    DOMPaginationSettings _pagination;
    bool _pango = false, _lineGrid = false, _valid = false;
    WritingMode _writingMode = WritingMode::Horizontal;
    std::unique_ptr<CSSStyleResolver> _resolver;
    bool _sheetsChanged = false;  // rules were inserted or deleted: index the sheets again when next asked
    std::unique_ptr<LayoutBookFonts> _bookFonts;  // the document's own font files, for its life (or its loader's)
    std::unique_ptr<LayoutFontFaces> _fontFaces;  // with the resolver: the sheets' @font-face rules
    LayoutTree _tree;  // after the resolver and fonts: it goes first
    PageMap pageMap(double n) const;
    uint64_t _layoutCount = 0;
    double _flowHeight = 0;
    double _flowWidth = 0;  // the furthest right edge of any box
    std::function<std::optional<OBData>(const std::string&)> _loadResource;
    std::map<std::string, std::optional<GFSize>> _imageSizes;  // by absolute URL, for the document's life
};
