#pragma once
// One box of the render tree: its kind, its border box in flow coordinates
// (one long page, before pagination cuts it) and, for a block with inline
// content, its line boxes and their text pieces. A box owns its children; it
// points at its node and its style, which outlive it (the document holds its
// nodes, the layout's tree its styles), and its node's layout slot points back.
#include "platform/web/dom/DOMText.h"
#include "platform/draw/GFGeometry.h"
#include <memory>
#include <string>
#include <vector>

class ComputedStyle;
class DOMNode;

struct LayoutTextPiece {
    DOMText* node = nullptr;
    uint64_t start = 0, end = 0;  // UTF-16 offsets in the node's data
    GFRect rect;                  // ascent to descent
    std::vector<double> edges;    // x of each unit boundary from start to end
    double hyphen = 0;            // the width of the hyphen shown after its last unit (a line broken inside a word)
};

struct LayoutLine {
    GFRect rect;
    double baseline = 0;
    std::vector<LayoutTextPiece> pieces;
};

class LayoutBox {
public:
    // InlineBlock: an atomic inline (inline-block, replaced content), laid out as a block and placed
    // in its line as one unbreakable unit.
    enum class Kind : uint8_t { Block, Anonymous, Inline, Text, InlineBlock };
    LayoutBox(Kind kind, DOMNode* node, const ComputedStyle* style) : _kind(kind), _node(node), _style(style) {}
    LayoutBox(const LayoutBox&) = delete;
    LayoutBox& operator=(const LayoutBox&) = delete;

    Kind kind() const noexcept { return _kind; }
    const char* kindName() const noexcept;
    DOMNode* node() const noexcept { return _node; }
    const ComputedStyle* style() const noexcept { return _style; }
    bool isBlockLevel() const noexcept { return _kind == Kind::Block || _kind == Kind::Anonymous; }
    // Floats and absolutely or fixed positioned boxes leave the flow: they neither split inline
    // runs nor take room among their siblings.
    bool isFloating() const;
    bool isOutOfFlowPositioned() const;
    bool isOutOfFlow() const { return isFloating() || isOutOfFlowPositioned() || isMarker; }
    bool isInFlowBlock() const { return isBlockLevel() && !isOutOfFlow(); }
    // Moves the box and everything laid out inside it.
    void translate(double dx, double dy);

    GFRect frame;
    std::vector<std::unique_ptr<LayoutBox>> children;
    std::vector<LayoutLine> lines;
    double marginTop = 0, marginBottom = 0;
    // A text box's pieces: the block whose lines hold them, and their (line, piece) places there.
    LayoutBox* lineOwner = nullptr;  // an ancestor in the same tree, which outlives this box's use
    std::vector<std::pair<uint32_t, uint32_t>> pieceIndices;
    double preferredWidth = -1;  // the max-content width of the border box, once measured
    double minimumWidth = -1;    // the min-content width, once measured
    // A box of generated content (::before, ::after, a list marker): the element it belongs to
    // is its node, and it owns the text it shows, which is in no document tree.
    const char* pseudoName = nullptr;
    Ref<DOMText> generatedText;
    bool isMarker = false;  // an outside list marker, beside the item's first line
    int64_t ordinal = 0;    // a list item's number

private:
    Kind _kind;
    DOMNode* _node;
    const ComputedStyle* _style;
};
