/*
 * Keeps the node tree and the operations on it: linking and unlinking, cloning, text, order
 * comparison, walks, queries and events. Tree edits funnel into insertAt and detachAt, which move
 * one child, renumber its siblings and tell the document; checkInsertion runs first, so a refused
 * call changes nothing. Sibling lookups and walks rest on each child's stored index matching its
 * place in the parent's vector. Name and selector queries go to DOMNodeList and DOMSelector, and
 * event delivery goes to the event itself.
 */
#include "platform/web/dom/DOMNode.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMEventListener.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMSelector.h"
#include "platform/web/dom/DOMText.h"
#include <algorithm>
#include <cstdio>

OB_REGISTERS(DOMNode);


// A child with one reference left is about to die, so its own children join the list first and its
// destructor finds none to descend into. A child held elsewhere keeps its subtree and becomes the
// root of its own tree, with the parent pointer cleared because this node is going away.
DOMNode::~DOMNode() {
    // Children held only by this tree are taken apart here, in a loop.
    std::vector<Ref<DOMNode>> pending = std::move(_children);
    while (!pending.empty()) {
        Ref<DOMNode> node = std::move(pending.back());
        pending.pop_back();
        node->_parent = nullptr;
        if (node->obRetainCount() == 1) {
            for (auto& child : node->_children) pending.push_back(std::move(child));
            node->_children.clear();
        }
    }
}

std::string DOMNode::nodeName() const { return _prefix.empty() ? _localName : _prefix + ":" + _localName; }

namespace {

// Returns a pointer into static strings that outlive every node, or null when the namespace is not
// among them. Nodes may therefore keep the pointer without owning anything.
const std::string* sharedNamespace(std::string_view namespaceURI) {
    static const std::string kShared[] = {"", std::string(DOMXHTMLNamespace), std::string(DOMSVGNamespace),
                                          std::string(DOMMathMLNamespace), std::string(DOMXLinkNamespace),
                                          std::string(DOMXMLNamespace), std::string(DOMXMLNSNamespace)};
    for (const std::string& shared : kShared)
        if (shared == namespaceURI) return &shared;
    return nullptr;
}

}  // namespace

DOMNode::DOMNode(DOMNodeType type, DOMDocument* document)
    : _nodeType(type), _namespaceURI(sharedNamespace({})), _document(document) {}

// _namespaceURI points either into the shared table or at the string in _ownNamespaceURI. The two
// members must change together, or the pointer would outlast its string.
void DOMNode::setNames(std::string localName, std::string_view namespaceURI, std::string prefix) {
    _localName = std::move(localName);
    if (const std::string* shared = sharedNamespace(namespaceURI)) {
        _namespaceURI = shared;
        _ownNamespaceURI.reset();
    } else {
        _ownNamespaceURI = std::make_unique<std::string>(namespaceURI);
        _namespaceURI = _ownNamespaceURI.get();
    }
    _prefix = std::move(prefix);
}

// The document is held weakly, so a node kept after its document has gone gets null here. A
// document has no owner, which is why callers that may be one test the type themselves.
DOMDocument* DOMNode::ownerDocument() const {
    if (_nodeType == DOM_DOCUMENT_NODE) return nullptr;
    return _document.lock().get();
}

// Covers this node and its whole subtree, since traverseNext stops when it climbs back to this.
void DOMNode::setOwnerDocument(DOMDocument* document) {
    for (DOMNode* n = this; n; n = n->traverseNext(this)) n->_document = document;
}

DOMElement* DOMNode::parentElement() const {
    return _parent && _parent->_nodeType == DOM_ELEMENT_NODE ? static_cast<DOMElement*>(_parent) : nullptr;
}

// Relies on _parent->_children[_index] being this node. Without a parent the index means nothing,
// so _parent is tested first.
DOMNode* DOMNode::previousSibling() const noexcept {
    return _parent && _index > 0 ? _parent->_children[_index - 1].get() : nullptr;
}

DOMNode* DOMNode::nextSibling() const noexcept {
    return _parent && _index + 1 < _parent->_children.size() ? _parent->_children[_index + 1].get() : nullptr;
}

// Copies the references, so later edits to the tree leave the returned list as it was.
Ref<DOMNodeList> DOMNode::childNodes() const {
    std::vector<Ref<DOMNode>> nodes(_children.begin(), _children.end());
    return DOMNodeList::make(std::move(nodes));
}

// Raises before any link is touched. A null refChild passes and means the end of the children; a
// null child does not.
void DOMNode::checkInsertion(DOMNode* child, DOMNode* refChild) const {
    if (!child) DOMRaise(DOM_NOT_FOUND_ERR);
    switch (_nodeType) {
        case DOM_ELEMENT_NODE:
        case DOM_DOCUMENT_NODE:
        case DOM_DOCUMENT_FRAGMENT_NODE: break;
        default: DOMRaise(DOM_HIERARCHY_REQUEST_ERR);
    }
    // Only a node with children can hold this one: a new leaf costs no walk up a deep tree.
    if (child->_nodeType == DOM_DOCUMENT_NODE || child == this || (child->hasChildNodes() && child->contains(this)))
        DOMRaise(DOM_HIERARCHY_REQUEST_ERR);
    if (refChild && refChild->_parent != this) DOMRaise(DOM_NOT_FOUND_ERR);
}

// Every insertion or removal calls this from the first place that shifted. The cost is the number
// of children after it, so work at the end of the list is cheap and work at the front is not.
void DOMNode::renumberFrom(size_t index) {
    for (size_t i = index; i < _children.size(); ++i) _children[i]->_index = i;
}

// Expects a child already detached and checked, and an index no greater than the child count.
void DOMNode::insertAt(Ref<DOMNode> child, size_t index) {
    DOMNode* node = child.get();
    // A child from another document takes its whole subtree along before it is linked. The
    // comparison spares that walk when the document is already the same.
    if (DOMDocument* doc = _nodeType == DOM_DOCUMENT_NODE ? static_cast<DOMDocument*>(this) : ownerDocument();
        doc && node->ownerDocument() != doc)
        node->setOwnerDocument(doc);
    node->_parent = this;
    _children.insert(_children.begin() + std::ptrdiff_t(index), std::move(child));
    renumberFrom(index);
    // The notice comes last, so whoever receives it sees the parent, the index and the siblings
    // already in order.
    if (DOMDocument* doc = node->ownerDocument()) doc->notifyInserted(node);
}

// Unlinks one child and hands its reference to the caller; dropping the result may destroy the
// subtree. The index must be in range.
Ref<DOMNode> DOMNode::detachAt(size_t index) {
    DOMNode* node = _children[index].get();
    // The notice goes out while the links still stand, because an observer such as DOMNodeIterator
    // finds its new place by walking from the node being removed.
    if (DOMDocument* doc = node->ownerDocument()) doc->notifyWillRemove(node);
    Ref<DOMNode> held = std::move(_children[index]);
    _children.erase(_children.begin() + std::ptrdiff_t(index));
    renumberFrom(index);
    held->_parent = nullptr;
    held->_index = 0;
    return held;
}

DOMNode* DOMNode::insertBefore_refChild(DOMNode* child, DOMNode* refChild) {
    checkInsertion(child, refChild);
    if (child == refChild) return child;
    // Detaching from the old parent may drop the last other reference, so this one keeps the child
    // alive through the move.
    Ref<DOMNode> held(child);
    std::vector<Ref<DOMNode>> incoming;
    // A fragment gives up its children, front first so that their order holds, and is itself never
    // linked. It ends empty, and it is still what the call returns.
    if (child->_nodeType == DOM_DOCUMENT_FRAGMENT_NODE) {
        while (child->hasChildNodes()) incoming.push_back(child->detachAt(0));
    } else {
        if (child->_parent) child->_parent->detachAt(child->_index);
        incoming.push_back(held);
    }
    // Read only after the child has left its old place, since that may shift refChild. With
    // children a, b, c, moving a before c first leaves b, c; c is now at 1, and a goes in there to
    // give b, a, c.
    size_t at = refChild ? refChild->_index : _children.size();
    for (auto& node : incoming) insertAt(std::move(node), at++);
    return child;
}

DOMNode* DOMNode::appendChild(DOMNode* child) { return insertBefore_refChild(child, nullptr); }

// A null oldChild passes checkInsertion as if appending, so it is refused separately. Replacing a
// child by itself changes nothing.
Ref<DOMNode> DOMNode::replaceChild_oldChild(DOMNode* newChild, DOMNode* oldChild) {
    checkInsertion(newChild, oldChild);
    if (!oldChild) DOMRaise(DOM_NOT_FOUND_ERR);
    Ref<DOMNode> old(oldChild);
    if (newChild == oldChild) return old;
    DOMNode* next = oldChild->nextSibling();
    // The new child cannot mark the place, as it is about to move. With a, b, c, replacing a by b
    // takes c as the mark, and the result is b, c.
    if (next == newChild) next = newChild->nextSibling();
    removeChild(oldChild);
    insertBefore_refChild(newChild, next);
    return old;
}

Ref<DOMNode> DOMNode::removeChild(DOMNode* child) {
    if (!child || child->_parent != this) DOMRaise(DOM_NOT_FOUND_ERR);
    return detachAt(child->_index);
}

// The copy has no parent. Its nodes are linked directly rather than through insertAt, so no
// insertion notices are sent while it is built.
Ref<DOMNode> DOMNode::cloneNode(bool deep) const {
    DOMDocument* doc = _nodeType == DOM_DOCUMENT_NODE ? nullptr : ownerDocument();
    Ref<DOMNode> root = cloneShallow(doc);
    if (!deep) return root;
    // Copy the subtree level by level, pairing each source with its copy.
    std::vector<std::pair<const DOMNode*, DOMNode*>> pending{{this, root.get()}};
    // All children of one source are copied together and in order, so sibling order does not
    // depend on which pair is taken next.
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        DOMDocument* copyDoc = copy->_nodeType == DOM_DOCUMENT_NODE ? static_cast<DOMDocument*>(copy) : doc;
        for (const auto& child : source->_children) {
            Ref<DOMNode> childCopy = child->cloneShallow(copyDoc);
            childCopy->_parent = copy;
            // The size before the push is the place the copy will take, which keeps the index
            // right without renumbering.
            childCopy->_index = copy->_children.size();
            DOMNode* raw = childCopy.get();
            copy->_children.push_back(std::move(childCopy));
            pending.emplace_back(child.get(), raw);
        }
    }
    return root;
}

// Text and CDATA at any depth are joined in document order; comments and processing instructions
// add nothing.
void DOMNode::collectText(std::string& out) const {
    for (const DOMNode* n = firstChild(); n; n = n->traverseNext(this))
        if (n->_nodeType == DOM_TEXT_NODE || n->_nodeType == DOM_CDATA_SECTION_NODE)
            out += static_cast<const DOMCharacterData*>(n)->data();
}

std::string DOMNode::textContent() const {
    switch (_nodeType) {
        case DOM_DOCUMENT_NODE:
        case DOM_DOCUMENT_TYPE_NODE: return {};
        case DOM_ELEMENT_NODE:
        case DOM_DOCUMENT_FRAGMENT_NODE: {
            std::string out;
            collectText(out);
            return out;
        }
        default: return nodeValue();
    }
}

// For elements and fragments this replaces all children by at most one text node; empty text
// leaves none. Children go from the back, so no removal has siblings to renumber. Documents and
// document types ignore the call, and other nodes set their value.
void DOMNode::setTextContent(const std::string& text) {
    if (_nodeType != DOM_ELEMENT_NODE && _nodeType != DOM_DOCUMENT_FRAGMENT_NODE) {
        if (_nodeType != DOM_DOCUMENT_NODE && _nodeType != DOM_DOCUMENT_TYPE_NODE) setNodeValue(text);
        return;
    }
    while (hasChildNodes()) detachAt(_children.size() - 1);
    if (!text.empty())
        if (DOMDocument* doc = ownerDocument()) appendChild(doc->createTextNode(text).get());
}

// A node contains itself, and null is contained by none. Climbing from other costs its depth, not
// the size of this subtree.
bool DOMNode::contains(const DOMNode* other) const {
    for (const DOMNode* n = other; n; n = n->_parent)
        if (n == this) return true;
    return false;
}

// The bits describe where other lies as seen from this node. Each chain runs from the node up to
// its root, so the last entries are compared first.
uint16_t DOMNode::compareDocumentPosition(const DOMNode* other) const {
    if (!other || other == this) return other ? 0 : DOM_DOCUMENT_POSITION_DISCONNECTED;
    std::vector<const DOMNode*> mine, theirs;
    for (const DOMNode* n = this; n; n = n->_parent) mine.push_back(n);
    for (const DOMNode* n = other; n; n = n->_parent) theirs.push_back(n);
    // Different roots mean separate trees. Comparing addresses gives an arbitrary order, but
    // swapping the two nodes reverses it.
    if (mine.back() != theirs.back()) {
        const uint16_t order = other < this ? DOM_DOCUMENT_POSITION_PRECEDING : DOM_DOCUMENT_POSITION_FOLLOWING;
        return DOM_DOCUMENT_POSITION_DISCONNECTED | DOM_DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC | order;
    }
    // Walk down from the common root to where the two chains part.
    size_t i = mine.size(), j = theirs.size();
    while (i > 0 && j > 0 && mine[i - 1] == theirs[j - 1]) --i, --j;
    // This node's chain ran out first, so it is an ancestor of other. For a root and its child,
    // the chains have 1 and 2 entries, i reaches 0, and the result is 0x10 | 0x04 = 0x14.
    if (i == 0) return DOM_DOCUMENT_POSITION_CONTAINED_BY | DOM_DOCUMENT_POSITION_FOLLOWING;
    if (j == 0) return DOM_DOCUMENT_POSITION_CONTAINS | DOM_DOCUMENT_POSITION_PRECEDING;
    // Both entries are now children of the same parent, so their indexes decide the order.
    return mine[i - 1]->_index < theirs[j - 1]->_index ? DOM_DOCUMENT_POSITION_FOLLOWING : DOM_DOCUMENT_POSITION_PRECEDING;
}

// Climbs until some ancestor has a next sibling, and stops at root so the walk never leaves it.
// Called on root itself it returns null.
DOMNode* DOMNode::traverseNextSkippingChildren(const DOMNode* root) const {
    for (const DOMNode* n = this; n && n != root; n = n->_parent)
        if (DOMNode* next = n->nextSibling()) return next;
    return nullptr;
}

DOMNode* DOMNode::traverseNext(const DOMNode* root) const {
    if (DOMNode* child = firstChild()) return child;
    return traverseNextSkippingChildren(root);
}

// Reverses traverseNext: the deepest last descendant of the previous sibling, or else the parent.
// If a holds b and e follows a, stepping back from e gives b, then a. The root itself is the last
// node returned.
DOMNode* DOMNode::traversePrevious(const DOMNode* root) const {
    if (this == root) return nullptr;
    DOMNode* previous = previousSibling();
    if (!previous) return _parent;
    while (DOMNode* last = previous->lastChild()) previous = last;
    return previous;
}

Ref<DOMNodeList> DOMNode::getElementsByTagName(const std::string& name) const {
    return DOMNodeList::elementsByTagName(this, name);
}

Ref<DOMNodeList> DOMNode::getElementsByTagNameNS_localName(const std::string& namespaceURI, const std::string& localName) const {
    return DOMNodeList::elementsByTagNameNS(this, namespaceURI, localName);
}

Ref<DOMElement> DOMNode::querySelector(const std::string& selectors) const { return DOMSelector::parseOrRaise(selectors)->first(this); }

Ref<DOMNodeList> DOMNode::querySelectorAll(const std::string& selectors) const {
    return DOMSelector::parseOrRaise(selectors)->all(this);
}

// A false answer from visit ends the walk. The next node is found from the current one after visit
// returns, so visit must leave that node in place.
void DOMNode::forEachDescendantElement(const std::function<bool(DOMElement*)>& visit) const {
    for (DOMNode* n = firstChild(); n; n = n->traverseNext(this))
        if (n->_nodeType == DOM_ELEMENT_NODE && !visit(static_cast<DOMElement*>(n))) return;
}

void DOMNode::addEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture) {
    _listeners.add(type, listener, useCapture);
}

void DOMNode::removeEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener,
                                                      bool useCapture) {
    _listeners.remove(type, listener, useCapture);
}

std::vector<Ref<OBObject>> DOMNode::listenersFor(const std::string& type, bool capture) const {
    return _listeners.listeners(type, capture, false);
}

std::vector<Ref<OBObject>> DOMNode::allListenersFor(const std::string& type) const { return _listeners.listeners(type, false, true); }

bool DOMNode::dispatchEvent(DOMEvent* event) {
    if (!event || event->type().empty()) DOMRaise(DOM_INVALID_STATE_ERR);
    return event->dispatchTo(this);
}

// Goes through the runtime by name and reaches impl_description through the entry made in
// obRegister, so the two names must agree.
std::string DOMNode::description() const {
    static const OBSel sel = obSel("description");
    return obSend<std::string>(this, sel);
}

std::string DOMNode::impl_description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + obClassNameOf(this) + " [" + nodeName() + "]: " + address + ">";
}

void DOMNode::obRegister(OBRegistry& r) {
    r.def<DOMNode, OBObject>("DOMNode")
        .dispatched("description", &DOMNode::impl_description)
        .exposed("nodeType", &DOMNode::nodeType)
        .exposed("nodeName", &DOMNode::nodeName)
        .exposed("nodeValue", &DOMNode::nodeValue)
        .exposed("localName", &DOMNode::localName)
        .exposed("namespaceURI", &DOMNode::namespaceURI)
        .exposed("textContent", &DOMNode::textContent)
        .exposed("parentNode", &DOMNode::parentNode)
        .exposed("firstChild", &DOMNode::firstChild)
        .exposed("nextSibling", &DOMNode::nextSibling);
}
