#pragma once
// A fragment: children that move as one into the place it is inserted.
#include "platform/web/dom/DOMNode.h"

class DOMDocumentFragment : public DOMNode {
public:
    std::string nodeName() const override { return "#document-fragment"; }
    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    explicit DOMDocumentFragment(DOMDocument* document) : DOMNode(DOM_DOCUMENT_FRAGMENT_NODE, document) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
};
