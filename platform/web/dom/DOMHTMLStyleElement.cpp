/*
 * Registers the style element class, based on DOMHTMLElement, with getter and setter pairs for its
 * type and disabled state.
 */
#include "platform/web/dom/DOMHTMLStyleElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLStyleElement);

void DOMHTMLStyleElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLStyleElement, DOMHTMLElement>("DOMHTMLStyleElement")
        .exposed("type", &DOMHTMLStyleElement::type)
        .exposed("setType:", &DOMHTMLStyleElement::setType)
        .exposed("disabled", &DOMHTMLStyleElement::disabled)
        .exposed("setDisabled:", &DOMHTMLStyleElement::setDisabled);
}
