/*
 * Registers the script element class, based on DOMHTMLElement. Source and type get both a getter
 * and a setter, while text is registered with its getter alone.
 */
#include "platform/web/dom/DOMHTMLScriptElement.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DOMHTMLScriptElement);

void DOMHTMLScriptElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLScriptElement, DOMHTMLElement>("DOMHTMLScriptElement")
        .exposed("src", &DOMHTMLScriptElement::src)
        .exposed("setSrc:", &DOMHTMLScriptElement::setSrc)
        .exposed("type", &DOMHTMLScriptElement::type)
        .exposed("setType:", &DOMHTMLScriptElement::setType)
        .exposed("text", &DOMHTMLScriptElement::text);
}
