/*
 * Gives links typed access to their attributes and overrides activate() to follow them. No state
 * is kept here: the attributes hold it all.
 */
#pragma once
// A link: a click that nothing prevented follows it.
#include "platform/web/dom/DOMHTMLElement.h"

class DOMHTMLAnchorElement : public DOMHTMLElement {
public:
    // Resolved against the document's base URL.
    std::string href() const { return resolvedURLAttribute("href"); }
    // Stores the text as given, while href() resolves it, so reading back a relative address gives
    // a different string.
    void setHref(const std::string& value) { setAttribute_value("href", value); }
    std::string target() const { return getAttribute("target"); }
    void setTarget(const std::string& value) { setAttribute_value("target", value); }
    std::string rel() const { return getAttribute("rel"); }
    void setRel(const std::string& value) { setAttribute_value("rel", value); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMHTMLElement::DOMHTMLElement;
    // The qualified call goes straight to DOMElement's version, bypassing the override in
    // DOMHTMLElement.
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
    void activate(DOMEvent* event) override;
};
