#pragma once
// Hears a document's mutations as they happen: live ranges, node iterators,
// and the layout of engine 2 (its mutation observer) stand on it.
#include <cstdint>
#include <string>

class DOMCharacterData;
class DOMElement;
class DOMNode;
class DOMText;

class DOMTreeObserver {
public:
    virtual ~DOMTreeObserver() = default;
    // Before `node` leaves its parent (it is still in place).
    virtual void nodeWillBeRemoved(DOMNode*) {}
    // After `node` joined its parent.
    virtual void nodeInserted(DOMNode*) {}
    // `removed` units at `offset` were replaced by `inserted` units (UTF-16 counts).
    virtual void characterDataReplaced(DOMCharacterData*, uint64_t /*offset*/, uint64_t /*removed*/, uint64_t /*inserted*/) {}
    // `original` was split at `offset`; `created` holds what followed it.
    virtual void textSplit(DOMText* /*original*/, DOMText* /*created*/, uint64_t /*offset*/) {}
    virtual void attributeChanged(DOMElement*, const std::string& /*qualifiedName*/) {}
};
