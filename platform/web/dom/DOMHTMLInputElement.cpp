/*
 * Registers the form control class, based on DOMHTMLElement, pairing a getter with a setter for
 * its type, disabled state and value.
 */
#include "platform/web/dom/DOMHTMLInputElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLInputElement);

void DOMHTMLInputElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLInputElement, DOMHTMLElement>("DOMHTMLInputElement")
        .exposed("type", &DOMHTMLInputElement::type)
        .exposed("setType:", &DOMHTMLInputElement::setType)
        .exposed("disabled", &DOMHTMLInputElement::disabled)
        .exposed("setDisabled:", &DOMHTMLInputElement::setDisabled)
        .exposed("value", &DOMHTMLInputElement::value)
        .exposed("setValue:", &DOMHTMLInputElement::setValue);
}
