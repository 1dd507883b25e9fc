#pragma once
// A position in a document's text for the screen reader: a node and a UTF-8
// offset in it. It holds the node weakly and answers it only while the node is
// alive and still in the document the marker was made in.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class DOMDocument;
class DOMNode;
class OBRegistry;

class WebAccessibilityTextMarker : public OBObject {
public:
    // Null without a node in a document.
    static Ref<WebAccessibilityTextMarker> make(DOMNode* node, int64_t offset);

    // None once the node is gone or out of its document.
    Ref<DOMNode> liveNode() const;
    int64_t offset() const noexcept { return _offset; }
    bool isEqual(const OBObject* other) const override;

    // The marker as data the screen reader keeps and hands back: the node's place in document order
    // (from 1) and the offset, 16 bytes; all zero for a marker whose node is gone.
    OBData data() const;
    // The marker the data names in the document of `object`'s node (a wrapper or a node); none for
    // data of another size, all zero, or naming no node.
    static Ref<WebAccessibilityTextMarker> makeWithData(const OBData& data, OBObject* object);
    static Ref<OBObject> textMarkerWithData_accessibilityObject(OBData data, Ref<OBObject> object);

    static void obRegister(OBRegistry&);

private:
    WebAccessibilityTextMarker() = default;

    Weak<DOMNode> _node;
    Weak<DOMDocument> _document;
    int64_t _offset = 0;
};
