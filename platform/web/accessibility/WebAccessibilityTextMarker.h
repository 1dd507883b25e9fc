#pragma once
// A position in a document's text for the screen reader: a node and a UTF-8
// offset in it. It holds the node weakly and answers it only while the node is
// alive and still in the document the marker was made in.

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

    static void obRegister(OBRegistry&);

private:
    WebAccessibilityTextMarker() = default;

    Weak<DOMNode> _node;
    Weak<DOMDocument> _document;
    int64_t _offset = 0;
};
