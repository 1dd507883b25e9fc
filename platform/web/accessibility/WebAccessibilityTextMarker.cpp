/*
 * Keeps a position in text as a node, its document and an offset, with node and document held
 * weakly, and turns it into bytes and back. The bytes hold the node's place counted in document
 * order, so they lead to the same node only while the tree before it is unchanged.
 */
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"

#include "platform/core/OBRegistry.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/dom/DOMNode.h"

#include <cstring>

OB_REGISTERS(WebAccessibilityTextMarker);

Ref<WebAccessibilityTextMarker> WebAccessibilityTextMarker::make(DOMNode* node, int64_t offset) {
    DOMDocument* document = node ? node->ownerDocument() : nullptr;
    // A detached node gets no marker, so a new marker starts out live.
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

// Both markers must be live: one whose node is gone is not equal even to itself.
bool WebAccessibilityTextMarker::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const WebAccessibilityTextMarker*>(other);
    return o && o->_offset == _offset && o->liveNode() == liveNode() && liveNode();
}

namespace {
// Walks at most this many nodes to find a marker's node again.
constexpr uint64_t kMaximumPlace = uint64_t(1) << 22;
}  // namespace

OBData WebAccessibilityTextMarker::data() const {
    uint64_t words[2] = {0, 0};
    if (Ref<DOMNode> node = liveNode()) {
        // Places count from 1 at the document's first child, which leaves 0 to mean no position; a
        // dead marker gives two zero words.
        uint64_t place = 1;
        for (DOMNode* n = node->ownerDocument()->firstChild(); n && n != node.get() && place < kMaximumPlace; n = n->traverseNext())
            ++place;
        if (place < kMaximumPlace) {
            words[0] = place;
            words[1] = uint64_t(_offset);
        }
    }
    return OBData(words, sizeof words);
}

Ref<WebAccessibilityTextMarker> WebAccessibilityTextMarker::makeWithData(const OBData& data, OBObject* object) {
    uint64_t words[2] = {0, 0};
    if (data.size() != sizeof words) return {};
    // Copied out because the bytes need not be aligned for 64-bit reads.
    std::memcpy(words, data.bytes(), sizeof words);
    // Turns away what data() writes for a dead marker and bounds the walk below.
    if (words[0] == 0 || words[0] >= kMaximumPlace) return {};
    Ref<DOMNode> node;
    if (auto* wrapper = dynamic_cast<WebAccessibilityObjectWrapper*>(object)) node = wrapper->node();
    else node = Ref<DOMNode>(dynamic_cast<DOMNode*>(object));
    // In the DOM a document's ownerDocument is null, so a document stands for itself.
    DOMDocument* document = !node ? nullptr
                            : node->nodeType() == DOM_DOCUMENT_NODE ? static_cast<DOMDocument*>(node.get())
                                                                    : node->ownerDocument();
    if (!document) return {};
    DOMNode* n = document->firstChild();
    // Place 3 takes two steps from the first child; running off the end leaves null, and no
    // marker.
    for (uint64_t place = 1; n && place < words[0]; ++place) n = n->traverseNext();
    return n ? make(n, int64_t(words[1])) : nullptr;
}

Ref<OBObject> WebAccessibilityTextMarker::textMarkerWithData_accessibilityObject(OBData data, Ref<OBObject> object) {
    return Ref<OBObject>(makeWithData(data, object.get()));
}

void WebAccessibilityTextMarker::obRegister(OBRegistry& r) {
    r.def<WebAccessibilityTextMarker, OBObject>("WebAccessibilityTextMarker")
        .exposed("offset", &WebAccessibilityTextMarker::offset)
        .exposed("dataRepresentation", &WebAccessibilityTextMarker::data)
        .classMethod("textMarkerWithData:accessibilityObject:", &WebAccessibilityTextMarker::textMarkerWithData_accessibilityObject)
        .factory({});
}
