#include "platform/web/layout/LayoutBox.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/css/CSSComputedStyle.h"

OB_REGISTERS(LayoutBox);

LayoutBox::LayoutBox(Kind kind, DOMNode* node, Ref<CSSComputedStyle> style) : _kind(kind), _node(node), _style(std::move(style)) {}

Ref<LayoutBox> LayoutBox::make(Kind kind, DOMNode* node, Ref<CSSComputedStyle> style) {
    return adopt(new LayoutBox(kind, node, std::move(style)));
}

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
    return (_kind == Kind::Block || _kind == Kind::InlineBlock) && !_style->is("float", "none") && !isOutOfFlowPositioned();
}

bool LayoutBox::isOutOfFlowPositioned() const {
    return _kind != Kind::Text && _kind != Kind::Anonymous && (_style->is("position", "absolute") || _style->is("position", "fixed"));
}

void LayoutBox::translate(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    std::vector<LayoutBox*> stack = {this};
    while (!stack.empty()) {
        LayoutBox* b = stack.back();
        stack.pop_back();
        b->frame.origin.x += dx, b->frame.origin.y += dy;
        for (auto& line : b->lines) {
            line.rect.origin.x += dx, line.rect.origin.y += dy, line.baseline += dy;
            for (auto& piece : line.pieces) {
                piece.rect.origin.x += dx, piece.rect.origin.y += dy;
                for (double& e : piece.edges) e += dx;
            }
        }
        for (auto& c : b->children) stack.push_back(c.get());
    }
}

void LayoutBox::obRegister(OBRegistry& r) { r.def<LayoutBox, OBObject>("LayoutBox"); }
