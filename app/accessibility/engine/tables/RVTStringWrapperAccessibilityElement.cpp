/*
 * Finds or makes the element that speaks a header text for one table rep. The text is first cut to
 * its spoken form, and that form is both the label and the key searched for in the rep's header
 * cache. A new element is given its parent and label and then added to the cache, so the next
 * request for the same text gets the same object.
 */
#include "app/accessibility/engine/tables/RVTStringWrapperAccessibilityElement.h"

#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

OB_REGISTERS(RVTStringWrapperAccessibilityElement);

Ref<OBObject> RVTStringWrapperAccessibilityElement::stringWrapperAccessibilityElementWithTableRep_string(OBObject* rep,
                                                                                                         const std::string& text) {
    if (!rep || text.empty()) return nullptr;
    // Bounded before the search because cached elements carry the bounded label; comparing the raw
    // text would miss for a long header and add a new element each time. Texts that are equal once
    // bounded share one element.
    const std::string label = rvaxBoundedSpokenText(text);
    const OBSel cacheSel = obSel("rvaxHeaderElementsCache");
    for (const Ref<OBObject>& e : obSend<std::vector<Ref<OBObject>>>(rep, cacheSel))
        if (UXAccessibility::label(e.get()) == label) return e;
    Ref<RVTStringWrapperAccessibilityElement> e = adopt(new RVTStringWrapperAccessibilityElement());
    e->setParent(rep);
    obSend<void>(e.get(), obSel("setAccessibilityLabel:"), label);
    // Added last, with the label already set, since later lookups recognise the element by its
    // label.
    obSend<void>(rep, obSel("rvaxAddHeaderElement:"), static_cast<OBObject*>(e.get()));
    return e;
}

void RVTStringWrapperAccessibilityElement::obRegister(OBRegistry& r) {
    r.def<RVTStringWrapperAccessibilityElement, RVAccessibilityElement>("RVTStringWrapperAccessibilityElement")
        .classMethod("stringWrapperAccessibilityElementWithTableRep:string:",
                     &RVTStringWrapperAccessibilityElement::stringWrapperAccessibilityElementWithTableRep_string);
}
