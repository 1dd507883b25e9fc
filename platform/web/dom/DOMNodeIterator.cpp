/*
 * Steps back and forth through the nodes under a root, keeping its position as a reference node
 * plus a flag for which side of it the pointer is on. Both directions save a new position only
 * when a node is accepted. The iterator registers with the root's document as a tree observer, so
 * that a removal can move the reference before the links are cut.
 */
#include "platform/web/dom/DOMNodeIterator.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMException.h"

OB_REGISTERS(DOMNodeIterator);

namespace {

DOMDocument* documentOf(DOMNode* node) {
    return node->nodeType() == DOM_DOCUMENT_NODE ? static_cast<DOMDocument*>(node) : node->ownerDocument();
}

}  // namespace

DOMNodeIterator::DOMNodeIterator(DOMNode* root, uint32_t whatToShow, OBObject* filter)
    : _root(root), _whatToShow(whatToShow), _filter(filter), _reference(root) {}

Ref<DOMNodeIterator> DOMNodeIterator::make(DOMNode* root, uint32_t whatToShow, OBObject* filter) {
    Ref<DOMNodeIterator> iterator = adopt(new DOMNodeIterator(root, whatToShow, filter));
    if (DOMDocument* doc = documentOf(root)) doc->addTreeObserver(iterator.get());
    return iterator;
}

DOMNodeIterator::~DOMNodeIterator() {
    if (DOMDocument* doc = documentOf(_root.get())) doc->removeTreeObserver(this);
}

// Node type n is shown by bit n - 1: text is type 3, so 1 << 2 gives 4, which is DOM_SHOW_TEXT.
// The mask is tested first, so the filter is not asked about hidden types. Reject and skip act
// alike here: only the node itself is passed over.
bool DOMNodeIterator::accepts(DOMNode* node) const {
    if (!(_whatToShow & (1u << (node->nodeType() - 1)))) return false;
    auto* filter = dynamic_cast<DOMNodeFilter*>(_filter.get());
    return !filter || filter->acceptNode(node) == DOM_FILTER_ACCEPT;
}

Ref<DOMNode> DOMNodeIterator::nextNode() {
    if (_detached) DOMRaise(DOM_INVALID_STATE_ERR);
    DOMNode* node = _reference.get();
    // When the pointer is before the reference, that node is tested first without a step; a new
    // iterator therefore offers the root first. It also means that turning round after
    // previousNode returns the same node again.
    bool before = _beforeReference;
    while (node) {
        if (!before) node = node->traverseNext(_root.get());
        before = false;
        if (node && accepts(node)) {
            _reference = node;
            _beforeReference = false;
            return Ref<DOMNode>(node);
        }
    }
    return nullptr;
}

Ref<DOMNode> DOMNodeIterator::previousNode() {
    if (_detached) DOMRaise(DOM_INVALID_STATE_ERR);
    DOMNode* node = _reference.get();
    bool before = _beforeReference;
    while (node) {
        if (before) node = node->traversePrevious(_root.get());
        before = true;
        if (node && accepts(node)) {
            _reference = node;
            _beforeReference = true;
            return Ref<DOMNode>(node);
        }
    }
    // Nothing was accepted, so the reference and its side stay as they were.
    return nullptr;
}

void DOMNodeIterator::detach() {
    _detached = true;
    if (DOMDocument* doc = documentOf(_root.get())) doc->removeTreeObserver(this);
}

void DOMNodeIterator::nodeWillBeRemoved(DOMNode* node) {
    // Only the removal of a subtree that holds the reference and lies below the root matters.
    // Removing the root or an ancestor of it carries the reference along.
    if (_detached || !node->contains(_reference.get()) || node == _root.get() || !_root->contains(node)) return;
    // The reference moves out of the removed subtree, keeping its side.
    if (_beforeReference) {
        // The first node after the whole removed subtree takes over, as anything inside it is
        // leaving too.
        if (DOMNode* next = node->traverseNextSkippingChildren(_root.get())) {
            _reference = next;
            return;
        }
        // Nothing follows within the root, so the pointer goes after the node that precedes the
        // removed one.
        _beforeReference = false;
    }
    DOMNode* previous = node->traversePrevious(_root.get());
    _reference = previous ? previous : _root.get();
}

void DOMNodeIterator::obRegister(OBRegistry& r) {
    r.def<DOMNodeIterator, OBObject>("DOMNodeIterator")
        .exposed("nextNode", &DOMNodeIterator::nextNode)
        .exposed("previousNode", &DOMNodeIterator::previousNode)
        .exposed("detach", &DOMNodeIterator::detach);
}
