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
    default: return "text";
    }
}

void LayoutBox::obRegister(OBRegistry& r) { r.def<LayoutBox, OBObject>("LayoutBox"); }
