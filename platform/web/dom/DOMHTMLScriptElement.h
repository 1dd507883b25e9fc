#pragma once
// A script, written in the page or loaded from its source.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLScriptElement : public DOMHTMLElement {
public:
    // Resolved against the document's base URL.
    std::string src() const { return resolvedURLAttribute("src"); }
    void setSrc(const std::string& value) { setAttribute_value("src", value); }
    std::string type() const { return getAttribute("type"); }
    void setType(const std::string& value) { setAttribute_value("type", value); }
    std::string text() const { return textContent(); }
    void setText(const std::string& text) { setTextContent(text); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
