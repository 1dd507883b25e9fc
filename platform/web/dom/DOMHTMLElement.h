/*
 * The common base of the HTML element classes, offering id, class, title and lang as plain string
 * properties. Each getter and setter works on the attribute itself, so changes made through either
 * route are seen by the other.
 */
#pragma once
// An element of the XHTML namespace.
#include "platform/web/dom/DOMElement.h"

class DOMHTMLElement : public DOMElement {
public:
    std::string idName() const { return getAttribute("id"); }
    void setIdName(const std::string& value) { setAttribute_value("id", value); }
    // Returns the whole class attribute as one string; it isn't split into separate names.
    std::string className() const { return getAttribute("class"); }
    void setClassName(const std::string& value) { setAttribute_value("class", value); }
    std::string title() const { return getAttribute("title"); }
    void setTitle(const std::string& value) { setAttribute_value("title", value); }
    std::string lang() const { return getAttribute("lang"); }
    void setLang(const std::string& value) { setAttribute_value("lang", value); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMElement::DOMElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
