/*
 * Adds only a name and a node type to DOMCharacterData, which keeps the text; the constructor is
 * protected, so comments come from DOMDocument or from cloning.
 */
#pragma once
// A comment.
#include "platform/web/dom/DOMCharacterData.h"

class DOMComment : public DOMCharacterData {
public:
    std::string nodeName() const override { return "#comment"; }
    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    DOMComment(DOMDocument* document, std::string data) : DOMCharacterData(DOM_COMMENT_NODE, document, std::move(data)) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
};
