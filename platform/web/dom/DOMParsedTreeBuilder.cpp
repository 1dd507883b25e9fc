/*
 * Turns parser events into a tree with two stacks: _open lists the nodes still taking children,
 * and _pending holds nodes waiting for their parent to close. An _open entry notes where its
 * children begin in _pending, so close can hand over the tail from there to the end. The first
 * error, from a bound or from fail, makes append refuse what comes after it.
 */
#include "platform/web/dom/DOMParsedTreeBuilder.h"
#include "platform/core/OBError.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include <iterator>
#include <string>

DOMParsedTreeBuilder::DOMParsedTreeBuilder(DOMDocument* document) { _open.push_back({document, 0}); }

DOMParsedTreeBuilder::~DOMParsedTreeBuilder() { finish(); }

void DOMParsedTreeBuilder::fail(int64_t code, const char* message) {
    if (!_error && code) _error = OBError::make(std::string(DOMDocumentBuilderErrorDomain), code, message);
}

bool DOMParsedTreeBuilder::append(Ref<DOMNode> node) {
    if (_error) return false;
    if (++_nodes > DOMDocumentBuilder::kMaximumNodes) {
        fail(DOMDocumentBuilderErrorTooManyNodes, "the document has too many nodes");
        return false;
    }
    // The document is depth 0, so a node's depth is the count of open nodes above it.
    if (_open.size() > DOMDocumentBuilder::kMaximumDepth) {
        fail(DOMDocumentBuilderErrorTooDeep, "the document nests too deeply");
        return false;
    }
    _pending.push_back(std::move(node));
    return true;
}

bool DOMParsedTreeBuilder::openElement(Ref<DOMElement> element) {
    DOMNode* node = element.get();
    if (!append(std::move(element))) return false;
    // Read after append, the index points just past the element itself: with the element at 0, its
    // children start at 1.
    _open.push_back({node, _pending.size()});
    return true;
}

// The document's own entry stays until finish, so a surplus close is ignored.
void DOMParsedTreeBuilder::closeElement() {
    if (_open.size() > 1) close();
}

void DOMParsedTreeBuilder::finish() {
    while (!_open.empty()) close();
}

void DOMParsedTreeBuilder::close() {
    // Copied, because pop_back destroys the entry.
    const Open open = _open.back();
    _open.pop_back();
    DOMNode* parent = open.node;
    const auto first = _pending.begin() + std::ptrdiff_t(open.firstChild);
    // A parsed node's children come only from the parser, so it has none yet.
    parent->_children.reserve(size_t(_pending.end() - first));
    for (auto it = first; it != _pending.end(); ++it) {
        (*it)->_parent = parent;
        (*it)->_index = parent->_children.size();
        parent->_children.push_back(std::move(*it));
    }
    _pending.erase(first, _pending.end());
}
