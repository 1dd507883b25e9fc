#pragma once
// Builds the render tree of a document from its computed styles and lays it
// out in flow coordinates: blocks with collapsing sibling margins, lines
// broken greedily at the line-break opportunities of the whole paragraph
// (across element boundaries), aligned and justified. With a fragment length
// set, a line that would cross a fragment's end moves to the next one, and
// forced page breaks start one. Floats shorten the lines beside them;
// atomic inlines (inline-block, images) sit on their line's baseline;
// absolutely and fixed positioned boxes are placed once the flow is done.
// Boxes nest at most kMaximumDepth deep: deeper content gets no box (logged).
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/layout/LayoutBox.h"
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class CSSStyleResolver;
enum class CSSPseudoElement : uint8_t;
class DOMDocument;
class DOMElement;
class DOMNode;
class GFFont;
struct LayoutAtomic;
struct LayoutParagraph;

struct LayoutSettings {
    double width = 0;           // the containing width of the root
    double viewportHeight = 0;  // the initial containing block's height, for positioned boxes
    double fragmentLength = 0;  // 0: one unbroken flow
    bool lineGrid = false;
    bool breaksLikeColumns = false;  // page breaks ignored, column breaks kept
    bool pangoMetrics = false;
    // The face an @font-face rule gives a family (real metrics only), none without one.
    std::function<Ref<GFFont>(const std::string& family, double size, bool bold, bool italic)> fontFace;
    bool vertical = false;  // lines run down the page: combined text (text-combine) takes one em
    // The size an image element's own resource gives (its header), none when it gives none.
    std::function<std::optional<GFSize>(const DOMElement*)> intrinsicSize;
};

// A laid-out document: the root's box, owning the tree, and the styles its boxes point at. Boxes
// the tree set aside (white space between blocks) stay with it, since their nodes still name them.
struct LayoutTree {
    std::unique_ptr<LayoutBox> root;
    std::deque<ComputedStyle> styles;
    std::vector<std::unique_ptr<LayoutBox>> setAside;
    // The fonts the layout measured text with, by fontKey: painting draws with the same ones.
    std::map<std::tuple<std::string, double, bool, bool>, Ref<GFFont>> fonts;
};

class LayoutEngine {
public:
    static constexpr int kMaximumDepth = 256;

    // The resolver outlives the engine, which lives for one layout.
    LayoutEngine(CSSStyleResolver* resolver, LayoutSettings settings);
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;
    // The document's tree (its boxes left in their nodes' layout slots); no root without a root element.
    LayoutTree layout(DOMDocument* document);
    // The font a style asks for, under the settings' metrics.
    Ref<GFFont> fontFor(const ComputedStyle* style);
    // Where a tree keeps the font of a style (the family counts under real metrics only).
    static std::tuple<std::string, double, bool, bool> fontKey(const ComputedStyle* style, bool pangoMetrics);

private:
    using Box = std::unique_ptr<LayoutBox>;
    // A style the tree keeps for its boxes.
    const ComputedStyle* keep(ComputedStyle style);
    struct FloatRect {
        GFRect rect;  // the margin box
        bool left;
    };
    struct Positioned {
        LayoutBox* box;
        GFPoint staticPosition;
    };
    // A table's rows and cells on its column grid.
    struct TableGrid {
        struct Cell {
            LayoutBox* box;
            size_t column, span;
            size_t rows = 1;  // rows it spans, within its row group
        };
        struct Row {
            LayoutBox* box;
            std::vector<Cell> cells;
        };
        std::vector<Row> rows;
        std::vector<std::tuple<LayoutBox*, size_t, size_t>> groups;  // a row group and its rows [first, end)
        std::vector<LayoutBox*> captions;
        size_t columns = 0;
    };
    struct TableColumns {
        std::vector<double> minimum, maximum;  // per column
        double spacing = 0;
        double minimumTotal = 0, maximumTotal = 0;  // with the spacing
    };
    static constexpr size_t kMaximumColumns = 1000;
    static constexpr size_t kMaximumRowSpan = 65534;

    Box build(DOMNode* node, const ComputedStyle* parent, int depth);
    void wrapInlineRuns(LayoutBox* box);
    void stackRuby(LayoutBox* ruby);
    double atomicBaseline(LayoutBox* box) const;
    void addGeneratedBoxes(LayoutBox* box, const DOMElement* element, Box before, Box after);
    Box generatedBox(const DOMElement* element, const ComputedStyle* style, const std::string& text, const char* pseudoName);
    void placeMarker(LayoutBox* marker, LayoutBox* item, double contentX, double width);
    double collapsedTopMargin(LayoutBox* box, double containingWidth, bool isRoot) const;
    double layoutBlock(LayoutBox* box, double x, double top, double containingWidth, bool isRoot);
    double layoutBlockChildren(LayoutBox* box, double x, double top, double width, bool isRoot, bool autoHeight);
    double layoutLines(LayoutBox* box, double x, double y, double width);
    double keepOrphansAndWidows(LayoutBox* box, const std::vector<std::vector<const LayoutAtomic*>>& atomics, double bottom);
    void collectParagraph(LayoutBox* box, LayoutParagraph& p, double width, bool measureOnly);
    std::pair<double, int> verticalAlignShift(const ComputedStyle* style, const ComputedStyle* parent, double above, double below);
    static constexpr double kMaximumShift = 1e5;
    // Lays the box out as its own formatting context, unfragmented, with its margin box at (0, 0).
    void layoutAtomic(LayoutBox* box, double availableWidth);
    void placeFloat(LayoutBox* box, double y, double left, double right);
    void layoutPositioned();
    // Moves a laid-out box, and the static positions of the positioned boxes found inside it
    // (those queued in [from, to)).
    void moveBox(LayoutBox* box, double dx, double dy, size_t from, size_t to);
    void offsetRelative(LayoutBox* box, double containingWidth, size_t from, size_t to);
    static TableGrid tableGrid(LayoutBox* table);
    TableColumns tableColumns(LayoutBox* table, const TableGrid& grid);
    // Lays out the table's captions and rows from `top`; answers the content's bottom and leaves
    // the table's content width in `width` (the room it had, or its own when auto).
    double layoutTable(LayoutBox* table, double x, double top, double& width, bool autoWidth);
    // The max-content (or, `minimum`, min-content) width of the border box.
    double intrinsicWidth(LayoutBox* box, bool minimum);
    // Replaced content: CSS sizes, else attributes, else the resource's, keeping its ratio.
    GFSize replacedSize(const LayoutBox* box, double containingWidth) const;
    // The room lines have beside the floats between y and y + height, within [left, right].
    std::pair<double, double> band(double y, double height, double left, double right) const;
    std::optional<double> nextFloatBottom(double y, double height) const;
    double clearance(CSSClear clear) const;
    bool fragmenting() const { return _settings.fragmentLength > 0 && _unfragmented == 0; }
    double placeOnFragment(double y, double height) const;
    double fitOnFragment(double y, double height) const;
    double nextFragment(double y) const;

    CSSStyleResolver* _resolver;
    LayoutSettings _settings;
    std::deque<ComputedStyle> _styles;
    std::vector<Box> _setAside;
    double _gridLine = 0;
    int _unfragmented = 0;
    // CSS counters by name, outermost first: each instance with the node whose children (and
    // their subtrees) it is in scope for.
    struct CounterInstance {
        const DOMNode* scope;
        int64_t value;
    };
    std::map<std::string, std::vector<CounterInstance>> _counters;
    static constexpr int64_t kMaximumCounterValue = int64_t(1) << 53;
    void applyCounters(const ComputedStyle* style, const DOMNode* scope);
    void endCounterScopes(const DOMNode* scope);
    std::string counterText(const std::string& name, const std::optional<std::string>& separator, const std::string& style) const;
    Box pseudoBox(const DOMElement* element, const ComputedStyle* style, CSSPseudoElement which, const char* name);
    int64_t _listOrdinal = 1;  // the number the list item being built takes, unless it has its own  // inside an atomic box: no fragment breaks, no grid
    std::vector<FloatRect>* _floats = nullptr;  // the current formatting context's floats
    std::vector<Positioned> _positioned;
    std::map<std::tuple<std::string, double, bool, bool>, Ref<GFFont>> _fonts;
};
