/*
 * Finds the closest enclosing svg element by climbing the parent chain, and registers that lookup
 * with the runtime.
 */
#include "platform/web/dom/DOMSVGElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMSVGElement);

DOMSVGElement* DOMSVGElement::ownerSVGElement() const {
    // The climb begins at the parent, so an svg element does not return itself.
    for (DOMElement* e = parentElement(); e; e = e->parentElement())
        if (e->namespaceURI() == DOMSVGNamespace && e->localName() == "svg") return static_cast<DOMSVGElement*>(e);
    return nullptr;
}

void DOMSVGElement::obRegister(OBRegistry& r) {
    r.def<DOMSVGElement, DOMElement>("DOMSVGElement").exposed("ownerSVGElement", &DOMSVGElement::ownerSVGElement);
}
