/*
 * Steps through a node tree in document order: down to the first child, else to the next sibling
 * of the node or of its nearest ancestor that has one.
 */
#include "app/reader/webutil/DOMNode+FoliansUtilityAdditions.h"

#include "platform/web/dom/DOMNode.h"

bool offsetInCharacters(const DOMNode* node) {
    if (!node) return false;
    const DOMNodeType type = node->nodeType();
    return type == DOM_TEXT_NODE || type == DOM_CDATA_SECTION_NODE || type == DOM_PROCESSING_INSTRUCTION_NODE;
}

DOMNode* traverseNextSiblingWithin(const DOMNode* node, const DOMNode* within) {
    if (!node || node == within) return nullptr;
    // `within` is tested before its sibling is read, so the climb cannot step out beside it.
    for (const DOMNode* n = node; n && n != within; n = n->parentNode())
        if (DOMNode* next = n->nextSibling()) return next;
    return nullptr;
}

DOMNode* traverseNextNodeWithin(const DOMNode* node, const DOMNode* within) {
    if (!node) return nullptr;
    if (DOMNode* child = node->firstChild()) return child;
    return traverseNextSiblingWithin(node, within);
}
