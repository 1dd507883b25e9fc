/*
 * Registers the HTML element class, with DOMElement as its base, and the accessors for the
 * attributes it shares with its subclasses. Setter names end in a colon, as they take one
 * argument.
 */
#include "platform/web/dom/DOMHTMLElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLElement);

void DOMHTMLElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLElement, DOMElement>("DOMHTMLElement")
        .exposed("idName", &DOMHTMLElement::idName)
        .exposed("setIdName:", &DOMHTMLElement::setIdName)
        .exposed("className", &DOMHTMLElement::className)
        .exposed("setClassName:", &DOMHTMLElement::setClassName)
        .exposed("title", &DOMHTMLElement::title)
        .exposed("setTitle:", &DOMHTMLElement::setTitle)
        .exposed("lang", &DOMHTMLElement::lang)
        .exposed("setLang:", &DOMHTMLElement::setLang);
}
