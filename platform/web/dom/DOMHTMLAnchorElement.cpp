/*
 * Follows a link when its element is activated, by handing the resolved address and the target to
 * the owning document, and registers the link's accessors.
 */
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMEvent.h"

OB_REGISTERS(DOMHTMLAnchorElement);

void DOMHTMLAnchorElement::activate(DOMEvent* event) {
    // An anchor without href is no link, so the event stays unhandled.
    if (!hasAttribute("href")) return;
    // Marked before the document is called, so that code run from linkActivated() already sees the
    // event as handled.
    event->setDefaultHandled();
    if (DOMDocument* doc = ownerDocument()) doc->linkActivated(this, href(), target(), event);
}

void DOMHTMLAnchorElement::obRegister(OBRegistry& r) {
    r.def<DOMHTMLAnchorElement, DOMHTMLElement>("DOMHTMLAnchorElement")
        .exposed("href", &DOMHTMLAnchorElement::href)
        .exposed("setHref:", &DOMHTMLAnchorElement::setHref)
        .exposed("target", &DOMHTMLAnchorElement::target)
        .exposed("setTarget:", &DOMHTMLAnchorElement::setTarget)
        .exposed("rel", &DOMHTMLAnchorElement::rel)
        .exposed("setRel:", &DOMHTMLAnchorElement::setRel);
}
