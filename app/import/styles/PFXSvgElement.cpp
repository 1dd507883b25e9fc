/*
 * Ties each SVG element to the document being read and to the element open around it, then keeps
 * its attributes for lookup by name. A finished definition goes to the document under the
 * element's `id`, so the attributes must be set before cacheDefinition runs.
 */
#include "app/import/styles/PFXSvgElement.h"

#include "app/import/styles/PFXSvgDefsDocument.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXSvgElement);

Ref<PFXSvgElement> PFXSvgElement::makeWithDocument_name(PFXSvgDefsDocument* document, std::string name) {
    Ref<PFXSvgElement> element = adopt(new PFXSvgElement());
    element->setUp(document, std::move(name));
    return element;
}

void PFXSvgElement::setUp(PFXSvgDefsDocument* document, std::string name) {
    mDocument = document;
    // Taken before the new element can join the document's stack; asked later, the innermost
    // element could be this one.
    mParent = document ? document->innermostElement() : nullptr;
    mName = std::move(name);
}

void PFXSvgElement::setAttribute_withValue(const std::string& name, Ref<PFXString> value) {
    mAttributeCache[name] = std::move(value);
}

std::optional<std::string> PFXSvgElement::valueForAttributeName(const std::string& name) const {
    auto found = mAttributeCache.find(name);
    // A name stored with a null value reads the same as a missing one.
    if (found == mAttributeCache.end() || !found->second) return std::nullopt;
    return found->second->nsString();
}

void PFXSvgElement::cacheDefinition(Ref<OBObject> definition) const {
    std::optional<std::string> identifier = valueForAttributeName("id");
    if (identifier && definition && mDocument) mDocument->cacheDefinition_forIdentifier(std::move(definition), *identifier);
}

void PFXSvgElement::obRegister(OBRegistry& r) { r.def<PFXSvgElement, OBObject>("PFXSvgElement").factory(nullptr); }
