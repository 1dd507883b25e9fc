#pragma once
// Node walks that stay inside a given node, and whether a node counts range
// offsets in characters.
class DOMNode;

// Text, CDATA sections and processing instructions count offsets in characters.
bool offsetInCharacters(const DOMNode* node);
// "traverseNextNodeWithin:": the next node in document order that stays inside
// `within` (null: the whole tree); never climbs to `within` itself.
DOMNode* traverseNextNodeWithin(const DOMNode* node, const DOMNode* within);
// "traverseNextSiblingWithin:": the same, skipping the node's children.
DOMNode* traverseNextSiblingWithin(const DOMNode* node, const DOMNode* within);
