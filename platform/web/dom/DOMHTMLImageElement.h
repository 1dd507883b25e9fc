/*
 * Exposes an image's source and alternative text as properties backed by its attributes; no pixels
 * or sizes are held here.
 */
#pragma once
// An image.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLImageElement : public DOMHTMLElement {
public:
    // Resolved against the document's base URL.
    std::string src() const { return resolvedURLAttribute("src"); }
    // Writes the address unresolved, so src() may return a longer, absolute form.
    void setSrc(const std::string& value) { setAttribute_value("src", value); }
    std::string alt() const { return getAttribute("alt"); }
    void setAlt(const std::string& value) { setAttribute_value("alt", value); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
