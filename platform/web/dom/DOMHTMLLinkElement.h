/*
 * Exposes a resource link's address, relation, type and disabled state through its attributes.
 * Fetching or applying the resource isn't done here.
 */
#pragma once
// A link to a resource, a style sheet most often.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLLinkElement : public DOMHTMLElement {
public:
    // Resolved against the document's base URL.
    std::string href() const { return resolvedURLAttribute("href"); }
    // The attribute receives the raw text, and href() resolves it when read.
    void setHref(const std::string& value) { setAttribute_value("href", value); }
    std::string rel() const { return getAttribute("rel"); }
    void setRel(const std::string& value) { setAttribute_value("rel", value); }
    std::string type() const { return getAttribute("type"); }
    void setType(const std::string& value) { setAttribute_value("type", value); }
    // Tests whether the attribute exists and ignores its text, so an empty disabled attribute also
    // disables.
    bool disabled() const { return hasAttribute("disabled"); }
    void setDisabled(bool on) { setBooleanAttribute("disabled", on); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
