/*
 * Registers the inline frame class, based on DOMHTMLElement, with getter and setter pairs for its
 * source and name.
 */
#include "platform/web/dom/DOMHTMLIFrameElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLIFrameElement);

void DOMHTMLIFrameElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLIFrameElement, DOMHTMLElement>("DOMHTMLIFrameElement")
        .exposed("src", &DOMHTMLIFrameElement::src)
        .exposed("setSrc:", &DOMHTMLIFrameElement::setSrc)
        .exposed("name", &DOMHTMLIFrameElement::name)
        .exposed("setName:", &DOMHTMLIFrameElement::setName);
}
