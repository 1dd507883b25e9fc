/*
 * Names a box's kind, tells from kind and style whether it floats or leaves the flow, and moves a
 * box with all its contents.
 */
#include "platform/web/layout/LayoutBox.h"
#include "platform/web/css/ComputedStyle.h"

const char* LayoutBox::kindName() const noexcept {
    switch (_kind) {
    case Kind::Block: return "block";
    case Kind::Anonymous: return "anonymous";
    case Kind::Inline: return "inline";
    case Kind::InlineBlock: return "inline-block";
    default: return "text";
    }
}

bool LayoutBox::isFloating() const {
    // Out-of-flow positioning wins over a float, so a box is never both.
    return (_kind == Kind::Block || _kind == Kind::InlineBlock) && _style->floating() != CSSFloat::None && !isOutOfFlowPositioned();
}

bool LayoutBox::isOutOfFlowPositioned() const {
    return _kind != Kind::Text && _kind != Kind::Anonymous && _style->isOutOfFlowPositioned();
}

void LayoutBox::translate(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    // Frames, lines and pieces share one coordinate space, so each descendant must move by the
    // same amount; the explicit stack keeps deep trees from using up call depth.
    std::vector<LayoutBox*> stack = {this};
    while (!stack.empty()) {
        LayoutBox* b = stack.back();
        stack.pop_back();
        b->frame.origin.x += dx, b->frame.origin.y += dy;
        for (auto& line : b->lines) {
            line.rect.origin.x += dx, line.rect.origin.y += dy, line.baseline += dy;
            for (auto& piece : line.pieces) {
                piece.rect.origin.x += dx, piece.rect.origin.y += dy;
                // Edges are x positions, so dy leaves them alone.
                for (double& e : piece.edges) e += dx;
            }
        }
        for (auto& c : b->children) stack.push_back(c.get());
    }
}
