#pragma once
// The first node inside a range and the node just past its end, in document
// order: the bounds of every walk over a range.
class DOMNode;
class DOMRange;

DOMNode* firstNode(const DOMRange* range);
DOMNode* pastLastNode(const DOMRange* range);
