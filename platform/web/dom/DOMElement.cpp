/*
 * Keeps an element's attributes in an ordered vector, which is the truth, with a hash index beside
 * it that can be dropped and rebuilt at any time. Getters, setters and removers find a position
 * through findQualifiedName or findExpandedName, which use the index when attributeIndex gives one
 * and scan the vector otherwise. Setters and removers change the vector first and then tell the
 * document through attributeDidChange. The rest walks sibling elements, serializes, resolves URLs,
 * clones, and sends clicks through event dispatch before running a default action.
 */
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
    // The cast matters: tolower on a negative char is undefined, and bytes past 0x7F may be
    // negative.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Bytes from 0x80 up pass unread, so a UTF-8 letter such as é (C3 A9) is accepted without
// decoding.
bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// Setters call this before touching anything, so a refused name leaves the element as it was. "a2"
// passes; "2a", "-a" and the empty name raise.
void checkName(const std::string& name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0])) ||
        !std::all_of(name.begin(), name.end(), [](char c) { return isNameChar(static_cast<unsigned char>(c)); }))
        DOMRaise(DOM_INVALID_CHARACTER_ERR);
}

}  // namespace

DOMElement::DOMElement(DOMDocument* document, std::string_view namespaceURI, std::string localName, std::string prefix)
    : DOMNode(DOM_ELEMENT_NODE, document) {
    setNames(std::move(localName), namespaceURI, std::move(prefix));
}

// Both tests are needed: an SVG element inside an HTML document still matches names by exact case.
bool DOMElement::isHTMLElementOfHTMLDocument() const {
    DOMDocument* doc = ownerDocument();
    return doc && doc->isHTMLDocument() && namespaceURI() == DOMXHTMLNamespace;
}

std::string DOMElement::tagName() const {
    // Calls the base class by name because this class's nodeName() calls tagName(), which would
    // recurse without end.
    std::string name = DOMNode::nodeName();
    if (!isHTMLElementOfHTMLDocument()) return name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

namespace {

std::string expandedName(const std::string& namespaceURI, const std::string& localName) {
    std::string key = namespaceURI;
    // The NUL keeps the two parts apart: without it "a" with "bc" and "ab" with "c" would share a
    // key.
    key += '\0';
    key += localName;
    return key;
}

}  // namespace

// Null tells the caller to scan the vector. With 16 attributes no index is made; at 17 the first
// look-up builds one.
const DOMAttributeIndex* DOMElement::attributeIndex() const {
    if (_attributeIndex || _attributes.size() <= kIndexedAttributeCount) return _attributeIndex.get();
    _attributeIndex = std::make_unique<DOMAttributeIndex>();
    for (size_t i = 0; i < _attributes.size(); ++i) {
        const DOMAttribute& a = _attributes[i];
        // emplace keeps the first entry for a repeated key, so the index answers with the same
        // position as a scan from the front.
        _attributeIndex->byQualifiedName.emplace(a.qualifiedName(), i);
        _attributeIndex->byExpandedName.emplace(expandedName(a.namespaceURI, a.localName), i);
    }
    return _attributeIndex.get();
}

size_t DOMElement::findQualifiedName(const std::string& qualifiedName) const {
    if (const DOMAttributeIndex* index = attributeIndex()) {
        auto it = index->byQualifiedName.find(qualifiedName);
        return it == index->byQualifiedName.end() ? std::string::npos : it->second;
    }
    for (size_t i = 0; i < _attributes.size(); ++i)
        if (_attributes[i].qualifiedName() == qualifiedName) return i;
    return std::string::npos;
}

size_t DOMElement::findExpandedName(const std::string& namespaceURI, const std::string& localName) const {
    if (const DOMAttributeIndex* index = attributeIndex()) {
        auto it = index->byExpandedName.find(expandedName(namespaceURI, localName));
        return it == index->byExpandedName.end() ? std::string::npos : it->second;
    }
    for (size_t i = 0; i < _attributes.size(); ++i)
        if (_attributes[i].namespaceURI == namespaceURI && _attributes[i].localName == localName) return i;
    return std::string::npos;
}

// Does not look for duplicates; the setters search before calling it. An existing index is updated
// first, while size() is still the new attribute's position and its strings have not been moved
// away.
void DOMElement::appendAttribute(DOMAttribute attribute) {
    if (_attributeIndex) {
        _attributeIndex->byQualifiedName.emplace(attribute.qualifiedName(), _attributes.size());
        _attributeIndex->byExpandedName.emplace(expandedName(attribute.namespaceURI, attribute.localName), _attributes.size());
    }
    _attributes.push_back(std::move(attribute));
}

std::optional<std::string> DOMElement::attribute(std::string_view qualifiedName) const {
    // Only the name asked for is folded here, not the stored ones; setAttribute_value folds names
    // as it stores them.
    const bool fold = isHTMLElementOfHTMLDocument();
    const size_t i = findQualifiedName(fold ? lower(qualifiedName) : std::string(qualifiedName));
    if (i == std::string::npos) return std::nullopt;
    return _attributes[i].value;
}

// A missing attribute and an empty one both read as ""; hasAttributeNS_localName tells them apart.
std::string DOMElement::getAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const {
    const size_t i = findExpandedName(namespaceURI, localName);
    return i == std::string::npos ? std::string() : _attributes[i].value;
}

bool DOMElement::hasAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) const {
    return findExpandedName(namespaceURI, localName) != std::string::npos;
}

// Called after the change, so the document sees the new state. An element without a document
// changes silently.
void DOMElement::attributeDidChange(const std::string& qualifiedName) {
    if (DOMDocument* doc = ownerDocument()) doc->notifyAttributeChanged(this, qualifiedName);
}

void DOMElement::setAttribute_value(const std::string& name, const std::string& value) {
    checkName(name);
    const std::string key = isHTMLElementOfHTMLDocument() ? lower(name) : name;
    // Replacing a value leaves positions and names alone, so the index stays valid. A new name is
    // stored whole as the local name: "x:k" gets no prefix here, unlike in
    // setAttributeNS_qualifiedName_value.
    if (const size_t i = findQualifiedName(key); i != std::string::npos) _attributes[i].value = value;
    else appendAttribute({"", "", key, value});
    attributeDidChange(key);
}

void DOMElement::setAttributeNS_qualifiedName_value(const std::string& namespaceURI, const std::string& qualifiedName,
                                                    const std::string& value) {
    checkName(qualifiedName);
    // "x:k" splits into prefix "x" and local name "k"; "k" alone has an empty prefix. Case is
    // kept, even in an HTML document.
    const size_t colon = qualifiedName.find(':');
    std::string prefix = colon == std::string::npos ? "" : qualifiedName.substr(0, colon);
    std::string local = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    if (!prefix.empty() && namespaceURI.empty()) DOMRaise(DOM_NAMESPACE_ERR);
    // The prefix takes no part in the match, so setting "y:k" over "x:k" in one namespace replaces
    // that attribute in place.
    if (const size_t i = findExpandedName(namespaceURI, local); i != std::string::npos) {
        DOMAttribute& a = _attributes[i];
        if (a.prefix != prefix) _attributeIndex.reset();  // its qualified name changes
        a.prefix = prefix;
        a.value = value;
    } else {
        appendAttribute({namespaceURI, std::move(prefix), std::move(local), value});
    }
    attributeDidChange(qualifiedName);
}

// Turning off an absent attribute does nothing, as removeAttribute returns before notifying.
void DOMElement::setBooleanAttribute(const std::string& name, bool on) {
    if (on) setAttribute_value(name, name);
    else removeAttribute(name);
}

void DOMElement::removeAttribute(const std::string& name) {
    const std::string key = isHTMLElementOfHTMLDocument() ? lower(name) : name;
    if (findQualifiedName(key) == std::string::npos) return;
    std::erase_if(_attributes, [&](const DOMAttribute& a) { return a.qualifiedName() == key; });
    // Erasing shifts later attributes down: with position 3 gone, the one at 4 is now at 3, so
    // each stored position past it would be wrong.
    _attributeIndex.reset();
    attributeDidChange(key);
}

void DOMElement::removeAttributeNS_localName(const std::string& namespaceURI, const std::string& localName) {
    if (findExpandedName(namespaceURI, localName) == std::string::npos) return;
    std::erase_if(_attributes, [&](const DOMAttribute& a) { return a.namespaceURI == namespaceURI && a.localName == localName; });
    _attributeIndex.reset();
    attributeDidChange(localName);
}

bool DOMElement::webkitMatchesSelector(const std::string& selectors) const {
    return DOMSelector::parseOrRaise(selectors)->matches(this);
}

// Like the two sibling walks below, skips text, comments and other nodes; the type check must come
// before the static_cast.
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
    // Holds this element through the dispatch and the walk, since a listener may drop the last
    // other reference to it.
    Ref<DOMElement> self(this);
    // False means a listener prevented the default, so nothing is activated. The walk reads
    // parents after the listeners have run and so follows the tree as they left it.
    if (dispatchEvent(event.get())) {
        // The nearest activatable element on the way up (a link around an image) acts.
        for (DOMNode* n = this; n; n = n->parentNode())
            if (n->nodeType() == DOM_ELEMENT_NODE) {
                static_cast<DOMElement*>(n)->activate(event.get());
                if (event->defaultHandled()) break;
            }
    }
}

// Leaves the event unhandled, so click() goes on to the parent.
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
    // Passes the base class's name, not tagName(), which would turn "p" into "P" in an HTML
    // document.
    Ref<DOMElement> copy = document ? document->createElementNS_qualifiedName(namespaceURI(), DOMNode::nodeName())
                                    : adopt(new DOMElement(nullptr, namespaceURI(), _localName, _prefix));
    // Assigned directly, so no change is notified; the index is not copied, as the copy builds its
    // own when needed.
    copy->_attributes = _attributes;
    return copy;
}

void DOMElement::obRegister(OBRegistry& r) {
    r.def<DOMElement, DOMNode>("DOMElement")
        .exposed("tagName", &DOMElement::tagName)
        .exposed("getAttribute:", &DOMElement::getAttribute)
        .exposed("click", &DOMElement::click);
}
