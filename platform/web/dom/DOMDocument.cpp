/*
 * Builds the nodes of a page, answers lookups by walking the tree, and passes reported changes on
 * to the registered observers. The create functions tie new nodes to this document, and elements
 * end up in createParsedElement, which picks the C++ class by namespace and local name. Lookups
 * such as body(), title() and baseURL() keep no cache: they reflect the tree as it stands and cost
 * a walk per call. Observers are held as raw pointers, so they have to leave the list before they
 * die. Makers for further HTML elements sit in one table shared by the whole process.
 */
#include "platform/web/dom/DOMDocument.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMCDATASection.h"
#include "platform/web/dom/DOMComment.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/web/dom/DOMDocumentType.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMHTMLIFrameElement.h"
#include "platform/web/dom/DOMHTMLImageElement.h"
#include "platform/web/dom/DOMHTMLInputElement.h"
#include "platform/web/dom/DOMHTMLLinkElement.h"
#include "platform/web/dom/DOMHTMLScriptElement.h"
#include "platform/web/dom/DOMHTMLStyleElement.h"
#include "platform/web/dom/DOMMouseEvent.h"
#include "platform/web/dom/DOMNodeIterator.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMProcessingInstruction.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMSVGElement.h"
#include "platform/web/dom/DOMSelector.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/dom/DOMTreeObserver.h"
#include <algorithm>
#include <cctype>

OB_REGISTERS(DOMDocument);

namespace {

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which UTF-8 bytes above
    // 0x7F become where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The base gets no owner document here, as the object is its own owner; make() sets that right
// after construction, so documents have to be made through it.
DOMDocument::DOMDocument(Ref<OBURL> url, std::string contentType, bool isHTML)
    : DOMNode(DOM_DOCUMENT_NODE, nullptr), _URL(std::move(url)), _contentType(std::move(contentType)), _isHTML(isHTML) {}

DOMDocument::~DOMDocument() = default;

Ref<DOMDocument> DOMDocument::make(Ref<OBURL> url, std::string contentType, bool isHTML) {
    Ref<DOMDocument> doc = adopt(new DOMDocument(std::move(url), std::move(contentType), isHTML));
    doc->setOwnerDocument(doc.get());
    return doc;
}

Ref<OBURL> DOMDocument::baseURL() const {
    // Walks in document order and ends at the first XHTML base element, even if it has no href or
    // one that gives no URL; later base elements are not tried. A relative href is resolved
    // against the document's own URL, or read alone when there is none.
    for (DOMNode* n = firstChild(); n; n = n->traverseNext(this)) {
        if (n->nodeType() != DOM_ELEMENT_NODE || n->localName() != "base" || n->namespaceURI() != DOMXHTMLNamespace) continue;
        auto* base = static_cast<DOMElement*>(n);
        if (auto href = base->attribute("href"))
            if (Ref<OBURL> url = _URL ? OBURL::URLWithString_relativeToURL(*href, _URL) : OBURL::URLWithString(*href))
                return url;
        break;
    }
    return _URL;
}

DOMElement* DOMDocument::documentElement() const {
    // A doctype, comments or processing instructions may stand before the root element, so the
    // first child alone is not enough.
    for (DOMNode* n = firstChild(); n; n = n->nextSibling())
        if (n->nodeType() == DOM_ELEMENT_NODE) return static_cast<DOMElement*>(n);
    return nullptr;
}

DOMDocumentType* DOMDocument::doctype() const {
    for (DOMNode* n = firstChild(); n; n = n->nextSibling())
        if (n->nodeType() == DOM_DOCUMENT_TYPE_NODE) return static_cast<DOMDocumentType*>(n);
    return nullptr;
}

namespace {

// Looks at direct children only and accepts a null parent. That lets the calls chain: without a
// root element head() is null, and title() then answers an empty string. A "title" inside an SVG
// drawing is not taken, since the namespace has to be XHTML.
DOMElement* childNamed(const DOMElement* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (DOMElement* e = parent->firstElementChild(); e; e = e->nextElementSibling())
        if (e->localName() == name && e->namespaceURI() == DOMXHTMLNamespace) return e;
    return nullptr;
}

}  // namespace

DOMElement* DOMDocument::body() const { return childNamed(documentElement(), "body"); }

DOMElement* DOMDocument::head() const { return childNamed(documentElement(), "head"); }

std::string DOMDocument::title() const {
    DOMElement* title = childNamed(head(), "title");
    return title ? title->textContent() : std::string();
}

DOMElement* DOMDocument::getElementById(const std::string& elementId) const {
    if (elementId.empty()) return nullptr;
    DOMElement* found = nullptr;
    forEachDescendantElement([&](DOMElement* e) {
        // True goes on to the next element and false ends the walk, so of several elements with
        // the same id the first one met is returned.
        if (e->getAttribute("id") != elementId) return true;
        found = e;
        return false;
    });
    return found;
}

Ref<DOMElement> DOMDocument::createElement(const std::string& tagName) {
    if (_isHTML) return createElementNS_qualifiedName(std::string(DOMXHTMLNamespace), lower(tagName));
    // An XML document makes XHTML elements only while its root element is XHTML. Before it has a
    // root, or under another kind of root, the new element gets an empty namespace; the name keeps
    // its case either way.
    const bool xhtml = documentElement() && documentElement()->namespaceURI() == DOMXHTMLNamespace;
    return createElementNS_qualifiedName(xhtml ? std::string(DOMXHTMLNamespace) : std::string(), tagName);
}

Ref<DOMElement> DOMDocument::createElementNS_qualifiedName(const std::string& ns, const std::string& qualifiedName) {
    if (qualifiedName.empty()) DOMRaise(DOM_INVALID_CHARACTER_ERR);
    // Splits at the first colon: "svg:path" gives the prefix "svg" and the local name "path",
    // "a:b:c" gives "a" and "b:c", and a name without a colon has an empty prefix.
    const size_t colon = qualifiedName.find(':');
    std::string prefix = colon == std::string::npos ? "" : qualifiedName.substr(0, colon);
    std::string local = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    return createParsedElement(ns, std::move(local), std::move(prefix));
}

namespace {

std::vector<std::pair<std::string, DOMDocument::ElementMaker>>& registeredMakers() {
    // Made on first use and never destroyed, so static initializers elsewhere can register makers
    // in whatever order they run, and nothing is torn down at exit.
    static auto* makers = new std::vector<std::pair<std::string, DOMDocument::ElementMaker>>;
    return *makers;
}

}  // namespace

// A second registration of a name replaces the first. The built-in table in createParsedElement is
// searched before this one, so a maker registered for "img" would never be reached.
void DOMDocument::registerHTMLElementMaker(std::string localName, ElementMaker maker) {
    for (auto& [name, existing] : registeredMakers())
        if (name == localName) return void(existing = maker);
    registeredMakers().emplace_back(std::move(localName), maker);
}

Ref<DOMElement> DOMDocument::createParsedElement(std::string_view ns, std::string local, std::string prefix) {
    // The namespace decides before the name: an "a" in SVG becomes a DOMSVGElement, and one in an
    // unrelated namespace a plain DOMElement.
    if (ns == DOMSVGNamespace) return makeElement<DOMSVGElement>(this, ns, std::move(local), std::move(prefix));
    if (ns != DOMXHTMLNamespace) return makeElement<DOMElement>(this, ns, std::move(local), std::move(prefix));
    using Maker = Ref<DOMElement> (*)(DOMDocument*, std::string_view, std::string, std::string);
    static const std::pair<std::string_view, Maker> kHTML[] = {
        {"a", makeElement<DOMHTMLAnchorElement>},      {"link", makeElement<DOMHTMLLinkElement>},
        {"style", makeElement<DOMHTMLStyleElement>},   {"img", makeElement<DOMHTMLImageElement>},
        {"script", makeElement<DOMHTMLScriptElement>}, {"iframe", makeElement<DOMHTMLIFrameElement>},
        {"input", makeElement<DOMHTMLInputElement>},
    };
    // The comparison is exact, so HTML names have to arrive in lower case: "IMG" finds no entry
    // here. createElement lowers the name itself in HTML documents, but
    // createElementNS_qualifiedName passes it on as given.
    for (const auto& [name, maker] : kHTML)
        if (local == name) return maker(this, ns, std::move(local), std::move(prefix));
    for (const auto& [name, maker] : registeredMakers())
        if (local == name) return maker(this, ns, std::move(local), std::move(prefix));
    return makeElement<DOMHTMLElement>(this, ns, std::move(local), std::move(prefix));
}

Ref<DOMText> DOMDocument::createTextNode(std::string data) { return adopt(new DOMText(DOM_TEXT_NODE, this, std::move(data))); }

Ref<DOMComment> DOMDocument::createComment(std::string data) { return adopt(new DOMComment(this, std::move(data))); }

Ref<DOMCDATASection> DOMDocument::createCDATASection(std::string data) {
    if (_isHTML) DOMRaise(DOM_NOT_SUPPORTED_ERR);
    return adopt(new DOMCDATASection(this, std::move(data)));
}

Ref<DOMProcessingInstruction> DOMDocument::createProcessingInstruction_data(std::string target, std::string data) {
    return adopt(new DOMProcessingInstruction(this, std::move(target), std::move(data)));
}

Ref<DOMDocumentFragment> DOMDocument::createDocumentFragment() { return adopt(new DOMDocumentFragment(this)); }

Ref<DOMDocumentType> DOMDocument::createDocumentType(const std::string& name, const std::string& publicId,
                                                     const std::string& systemId) {
    return adopt(new DOMDocumentType(this, name, publicId, systemId));
}

Ref<DOMRange> DOMDocument::createRange() { return DOMRange::make(this); }

// The last flag has no name and no effect; a null root raises instead of giving an iterator over
// nothing.
Ref<DOMNodeIterator> DOMDocument::createNodeIterator_whatToShow_filter_expandEntityReferences(DOMNode* root,
                                                                                              uint32_t whatToShow,
                                                                                              OBObject* filter, bool) {
    if (!root) DOMRaise(DOM_NOT_SUPPORTED_ERR);
    return DOMNodeIterator::make(root, whatToShow, filter);
}

Ref<DOMEvent> DOMDocument::createEvent(const std::string& eventType) {
    // Type names are matched with their case, and singular and plural spellings give the same
    // class.
    if (eventType == "Event" || eventType == "Events" || eventType == "HTMLEvents") return DOMEvent::make();
    if (eventType == "CustomEvent") return DOMCustomEvent::make();
    if (eventType == "UIEvent" || eventType == "UIEvents") return DOMUIEvent::make();
    if (eventType == "MouseEvent" || eventType == "MouseEvents") return DOMMouseEvent::make();
    // There is no return after this, so DOMRaise must not come back.
    DOMRaise(DOM_NOT_SUPPORTED_ERR);
}

std::vector<DOMElement*> DOMDocument::styleSources() const {
    std::vector<DOMElement*> sources;
    forEachDescendantElement([&](DOMElement* e) {
        // The whole rel value is compared, without regard to case: "StyleSheet" counts, "alternate
        // stylesheet" does not.
        if (e->namespaceURI() == DOMXHTMLNamespace &&
            (e->localName() == "style" || (e->localName() == "link" && lower(e->getAttribute("rel")) == "stylesheet")))
            sources.push_back(e);
        return true;
    });
    return sources;
}

void DOMDocument::addTreeObserver(DOMTreeObserver* observer) {
    // Null and observers already listed are ignored, so an observer hears a change once and a
    // single removal is enough to take it off.
    if (observer && std::find(_observers.begin(), _observers.end(), observer) == _observers.end())
        _observers.push_back(observer);
}

void DOMDocument::removeTreeObserver(DOMTreeObserver* observer) { std::erase(_observers, observer); }

template <class F>
void DOMDocument::eachObserver(F&& f) {
    // An observer may leave while it hears (a range that dies): walk a copy.
    const std::vector<DOMTreeObserver*> observers = _observers;
    // The live list is asked again before each call. With observers a, b and c, if a removes c
    // while it hears, c is still in the copy but is skipped, so a dead pointer is not called. One
    // added during the walk hears only from the next change on.
    for (DOMTreeObserver* o : observers)
        if (std::find(_observers.begin(), _observers.end(), o) != _observers.end()) f(o);
}

void DOMDocument::notifyWillRemove(DOMNode* node) {
    eachObserver([&](DOMTreeObserver* o) { o->nodeWillBeRemoved(node); });
}

void DOMDocument::notifyInserted(DOMNode* node) {
    eachObserver([&](DOMTreeObserver* o) { o->nodeInserted(node); });
}

void DOMDocument::notifyCharacterDataReplaced(DOMCharacterData* node, uint64_t offset, uint64_t removed, uint64_t inserted) {
    eachObserver([&](DOMTreeObserver* o) { o->characterDataReplaced(node, offset, removed, inserted); });
}

void DOMDocument::notifyTextSplit(DOMText* original, DOMText* created, uint64_t offset) {
    eachObserver([&](DOMTreeObserver* o) { o->textSplit(original, created, offset); });
}

void DOMDocument::notifyAttributeChanged(DOMElement* element, const std::string& qualifiedName) {
    eachObserver([&](DOMTreeObserver* o) { o->attributeChanged(element, qualifiedName); });
}

void DOMDocument::linkActivated(DOMElement* link, const std::string& url, const std::string& target, DOMEvent* event) {
    if (_linkHandler) _linkHandler(link, url, target, event);
}

DOMGeometry* DOMDocument::geometry() const {
    // A missing geometry, or an object that is not a DOMGeometry, gives the shared empty one, so
    // callers need no null check.
    if (auto* g = dynamic_cast<DOMGeometry*>(_geometry.get())) return g;
    return &DOMGeometry::none();
}

void DOMDocument::setGeometry(Ref<OBObject> geometry) { _geometry = std::move(geometry); }

Ref<DOMNode> DOMDocument::cloneShallow(DOMDocument*) const {
    // The document argument is ignored because a cloned document owns itself. URL, content type,
    // kind and character set are carried over; observers, link handler, geometry and view belong
    // to the original and stay behind.
    Ref<DOMDocument> copy = make(_URL, _contentType, _isHTML);
    copy->_characterSet = _characterSet;
    return copy;
}

void DOMDocument::obRegister(OBRegistry& r) {
    r.def<DOMDocument, DOMNode>("DOMDocument")
        .exposed("documentElement", &DOMDocument::documentElement)
        .exposed("body", &DOMDocument::body)
        .exposed("getElementById:", &DOMDocument::getElementById);
}
