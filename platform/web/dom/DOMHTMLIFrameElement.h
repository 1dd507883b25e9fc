/*
 * Exposes a frame's source and name as properties backed by its attributes; nothing here loads the
 * frame's content.
 */
#pragma once
// An inline frame.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLIFrameElement : public DOMHTMLElement {
public:
    // Resolved against the document's base URL.
    std::string src() const { return resolvedURLAttribute("src"); }
    // Keeps the unresolved text in the attribute; resolution happens on each call of src().
    void setSrc(const std::string& value) { setAttribute_value("src", value); }
    std::string name() const { return getAttribute("name"); }
    void setName(const std::string& value) { setAttribute_value("name", value); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
