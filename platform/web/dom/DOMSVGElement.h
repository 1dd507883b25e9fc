#pragma once
// An element of the SVG namespace.
#include "platform/web/dom/DOMElement.h"

class DOMSVGElement : public DOMElement {
public:
    // The nearest enclosing "svg" element; none for the outermost one.
    DOMSVGElement* ownerSVGElement() const;
    std::string idName() const { return getAttribute("id"); }

    static void obRegister(OBRegistry&);

protected:
    friend class DOMDocument;
    using DOMElement::DOMElement;
    Ref<DOMNode> cloneShallow(DOMDocument* document) const override { return DOMElement::cloneShallow(document); }
};
