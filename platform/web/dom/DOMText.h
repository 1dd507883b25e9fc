#pragma once
// A text node.
#include "platform/web/dom/DOMCharacterData.h"

class DOMText : public DOMCharacterData {
public:
    std::string nodeName() const override { return "#text"; }
    // The text after `offset` moves to a new node that follows this one.
    Ref<DOMText> splitText(uint64_t offset);
    // This node's text with that of the adjacent text nodes around it.
    std::string wholeText() const;

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    DOMText(DOMNodeType type, DOMDocument* document, std::string data) : DOMCharacterData(type, document, std::move(data)) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    virtual Ref<DOMText> makeSibling(std::string data) const;
};
