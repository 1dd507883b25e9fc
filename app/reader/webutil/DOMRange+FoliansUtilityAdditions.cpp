/*
 * Turns a range's boundary points into the node a walk starts at and the node it stops before; a
 * null past-last node lets the walk run to the end of the tree.
 */
#include "app/reader/webutil/DOMRange+FoliansUtilityAdditions.h"

#include "app/reader/webutil/DOMNode+FoliansUtilityAdditions.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/dom/DOMRange.h"

DOMNode* firstNode(const DOMRange* range) {
    DOMNode* start = range ? range->startContainer() : nullptr;
    if (!start) return nullptr;
    if (offsetInCharacters(start)) return start;
    if (DOMNode* child = start->childAt(range->startOffset())) return child;
    // At offset zero a container without children stands for itself; otherwise the start lies
    // behind its last child.
    return range->startOffset() ? traverseNextSiblingWithin(start, nullptr) : start;
}

DOMNode* pastLastNode(const DOMRange* range) {
    DOMNode* end = range ? range->endContainer() : nullptr;
    if (!range || !range->startContainer() || !end) return nullptr;
    if (!offsetInCharacters(end))
        if (DOMNode* child = end->childAt(range->endOffset())) return child;
    return traverseNextSiblingWithin(end, nullptr);
}
