/*
 * Gives DOMText the node type and name of a CDATA section; the constructor is protected, with
 * DOMDocument as a friend, so other code cannot construct one directly.
 */
#pragma once
// A CDATA section: text that was written unescaped.
#include "platform/web/dom/DOMText.h"

class DOMCDATASection : public DOMText {
public:
    std::string nodeName() const override { return "#cdata-section"; }
    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    DOMCDATASection(DOMDocument* document, std::string data) : DOMText(DOM_CDATA_SECTION_NODE, document, std::move(data)) {}
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override;
    Ref<DOMText> makeSibling(std::string data) const override;
};
