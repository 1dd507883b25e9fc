/*
 * Registers the resource link class, based on DOMHTMLElement, pairing a getter with a setter for
 * its address, relation, type and disabled state. The getters and setters themselves are inline in
 * the header.
 */
#include "platform/web/dom/DOMHTMLLinkElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLLinkElement);

void DOMHTMLLinkElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLLinkElement, DOMHTMLElement>("DOMHTMLLinkElement")
        .exposed("href", &DOMHTMLLinkElement::href)
        .exposed("setHref:", &DOMHTMLLinkElement::setHref)
        .exposed("rel", &DOMHTMLLinkElement::rel)
        .exposed("setRel:", &DOMHTMLLinkElement::setRel)
        .exposed("type", &DOMHTMLLinkElement::type)
        .exposed("setType:", &DOMHTMLLinkElement::setType)
        .exposed("disabled", &DOMHTMLLinkElement::disabled)
        .exposed("setDisabled:", &DOMHTMLLinkElement::setDisabled);
}
