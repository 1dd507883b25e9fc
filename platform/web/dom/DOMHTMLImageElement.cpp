/*
 * Registers the image class, based on DOMHTMLElement, with getter and setter pairs for its source
 * and alternative text.
 */
#include "platform/web/dom/DOMHTMLImageElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLImageElement);

void DOMHTMLImageElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLImageElement, DOMHTMLElement>("DOMHTMLImageElement")
        .exposed("src", &DOMHTMLImageElement::src)
        .exposed("setSrc:", &DOMHTMLImageElement::setSrc)
        .exposed("alt", &DOMHTMLImageElement::alt)
        .exposed("setAlt:", &DOMHTMLImageElement::setAlt);
}
