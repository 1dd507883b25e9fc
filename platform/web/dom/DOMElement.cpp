#include "platform/web/dom/DOMElement.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMMouseEvent.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMSelector.h"
#include "platform/web/dom/DOMSerializer.h"
#include <algorithm>
#include <cctype>

OB_REGISTERS(DOMElement);

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

void checkName(const std::string& name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0])) ||
        !std::all_of(name.begin(), name.end(), [](char c) { return isNameChar(static_cast<unsigned char>(c)); }))
        DOMRaise(DOM_INVALID_CHARACTER_ERR);
}

}  // namespace

DOMElement::DOMElement(DOMDocument* document, std::string namespaceURI, std::string localName, std::string prefix)
    : DOMNode(DOM_ELEMENT_NODE, document) {
    setNames(std::move(localName), std::move(namespaceURI), std::move(prefix));
}

bool DOMElement::isHTMLElementOfHTMLDocument() const {
    DOMDocument* doc = ownerDocument();
    return doc && doc->isHTMLDocument() && _namespaceURI == DOMXHTMLNamespace;
}

std::string DOMElement::tagName() const {
    std::string name = DOMNode::nodeName();
    if (!isHTMLElementOfHTMLDocument()) return name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::optional<std::string> DOMElement::attribute(std::string_view qualifiedName) const {
    const bool fold = isHTMLElementOfHTMLDocument();
    const std::string wanted = fold ? lower(qualifiedName) : std::string(qualifiedName);
    for (const DOMAttribute& a : _attributes)
        if (a.qualifiedName() == wanted) return a.value;
    return std::nullopt;
}

std::string DOMElement::getAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const {
    for (const DOMAttribute& a : _attributes)
        if (a.namespaceURI == namespaceURI && a.localName == localName) return a.value;
    return {};
}

bool DOMElement::hasAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const {
    return std::any_of(_attributes.begin(), _attributes.end(),
                       [&](const DOMAttribute& a) { return a.namespaceURI == namespaceURI && a.localName == localName; });
}

void DOMElement::attributeDidChange(const std::string& qualifiedName) {
    if (DOMDocument* doc = ownerDocument()) doc->notifyAttributeChanged(this, qualifiedName);
}

void DOMElement::setAttribute_value(const std::string& name, const std::string& value) {
    checkName(name);
    const std::string key = isHTMLElementOfHTMLDocument() ? lower(name) : name;
    for (DOMAttribute& a : _attributes)
        if (a.qualifiedName() == key) {
            a.value = value;
            attributeDidChange(key);
            return;
        }
    _attributes.push_back({"", "", key, value});
    attributeDidChange(key);
}

void DOMElement::setAttributeNS_qualifiedName_value(const std::string& namespaceURI, const std::string& qualifiedName,
                                                    const std::string& value) {
    checkName(qualifiedName);
    const size_t colon = qualifiedName.find(':');
    std::string prefix = colon == std::string::npos ? "" : qualifiedName.substr(0, colon);
    std::string local = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    if (!prefix.empty() && namespaceURI.empty()) DOMRaise(DOM_NAMESPACE_ERR);
    for (DOMAttribute& a : _attributes)
        if (a.namespaceURI == namespaceURI && a.localName == local) {
            a.prefix = prefix;
            a.value = value;
            attributeDidChange(qualifiedName);
            return;
        }
    _attributes.push_back({namespaceURI, std::move(prefix), std::move(local), value});
    attributeDidChange(qualifiedName);
}

void DOMElement::setBooleanAttribute(const std::string& name, bool on) {
    if (on) setAttribute_value(name, name);
    else removeAttribute(name);
}

void DOMElement::removeAttribute(const std::string& name) {
    const std::string key = isHTMLElementOfHTMLDocument() ? lower(name) : name;
    if (std::erase_if(_attributes, [&](const DOMAttribute& a) { return a.qualifiedName() == key; })) attributeDidChange(key);
}

void DOMElement::removeAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) {
    if (std::erase_if(_attributes,
                      [&](const DOMAttribute& a) { return a.namespaceURI == namespaceURI && a.localName == localName; }))
        attributeDidChange(localName);
}

bool DOMElement::webkitMatchesSelector(const std::string& selectors) const {
    return DOMSelector::parseOrRaise(selectors)->matches(this);
}

DOMElement* DOMElement::firstElementChild() const {
    for (DOMNode* n = firstChild(); n; n = n->nextSibling())
        if (n->nodeType() == DOM_ELEMENT_NODE) return static_cast<DOMElement*>(n);
    return nullptr;
}

DOMElement* DOMElement::nextElementSibling() const {
    for (DOMNode* n = nextSibling(); n; n = n->nextSibling())
        if (n->nodeType() == DOM_ELEMENT_NODE) return static_cast<DOMElement*>(n);
    return nullptr;
}

DOMElement* DOMElement::previousElementSibling() const {
    for (DOMNode* n = previousSibling(); n; n = n->previousSibling())
        if (n->nodeType() == DOM_ELEMENT_NODE) return static_cast<DOMElement*>(n);
    return nullptr;
}

std::string DOMElement::innerHTML() const { return DOMSerializer::serialize(this, false); }

std::string DOMElement::outerHTML() const { return DOMSerializer::serialize(this, true); }

void DOMElement::click() {
    Ref<DOMMouseEvent> event = DOMMouseEvent::makeClick();
    Ref<DOMElement> self(this);
    if (dispatchEvent(event.get())) {
        // The nearest activatable element on the way up (a link around an image) acts.
        for (DOMNode* n = this; n; n = n->parentNode())
            if (n->nodeType() == DOM_ELEMENT_NODE) {
                static_cast<DOMElement*>(n)->activate(event.get());
                if (event->defaultHandled()) break;
            }
    }
}

void DOMElement::activate(DOMEvent*) {}

std::string DOMElement::resolvedURLAttribute(std::string_view name) const {
    std::optional<std::string> value = attribute(name);
    if (!value) return {};
    DOMDocument* doc = ownerDocument();
    Ref<OBURL> base = doc ? doc->baseURL() : nullptr;
    Ref<OBURL> url = base ? OBURL::URLWithString_relativeToURL(*value, base) : OBURL::URLWithString(*value);
    return url ? url->absoluteString() : *value;
}

Ref<DOMNode> DOMElement::cloneShallow(DOMDocument* document) const {
    Ref<DOMElement> copy = document ? document->createElementNS_qualifiedName(_namespaceURI, DOMNode::nodeName())
                                    : adopt(new DOMElement(nullptr, _namespaceURI, _localName, _prefix));
    copy->_attributes = _attributes;
    return copy;
}

void DOMElement::obRegister(OBRegistry& r) {
    r.def<DOMElement, DOMNode>("DOMElement")
        .exposed("tagName", &DOMElement::tagName)
        .exposed("getAttribute:", &DOMElement::getAttribute)
        .exposed("click", &DOMElement::click);
}
