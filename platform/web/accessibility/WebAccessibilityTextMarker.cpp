#include "platform/web/accessibility/WebAccessibilityTextMarker.h"

#include "platform/core/OBRegistry.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMNode.h"

OB_REGISTERS(WebAccessibilityTextMarker);

Ref<WebAccessibilityTextMarker> WebAccessibilityTextMarker::make(DOMNode* node, int64_t offset) {
    DOMDocument* document = node ? node->ownerDocument() : nullptr;
    if (!document || !document->contains(node)) return {};
    Ref<WebAccessibilityTextMarker> m = adopt(new WebAccessibilityTextMarker());
    m->_node = node;
    m->_document = document;
    m->_offset = offset;
    return m;
}

Ref<DOMNode> WebAccessibilityTextMarker::liveNode() const {
    Ref<DOMNode> node = _node.lock();
    Ref<DOMDocument> document = _document.lock();
    if (!node || !document || !document->contains(node.get())) return {};
    return node;
}

bool WebAccessibilityTextMarker::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const WebAccessibilityTextMarker*>(other);
    return o && o->_offset == _offset && o->liveNode() == liveNode() && liveNode();
}

void WebAccessibilityTextMarker::obRegister(OBRegistry& r) {
    r.def<WebAccessibilityTextMarker, OBObject>("WebAccessibilityTextMarker")
        .exposed("offset", &WebAccessibilityTextMarker::offset)
        .factory({});
}
