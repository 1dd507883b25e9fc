#pragma once
// What the reader asks of a DOM range: comparison and union, the images and the
// first link in it, the elements and sub-ranges matching a selector, a walk over
// its nodes, and the text a reader selects (ruby annotations left out).
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include <functional>
#include <string>
#include <vector>

class DOMElement;
class DOMHTMLAnchorElement;
class DOMNode;
class DOMRange;

// The bounding boxes of the images from the range's first node up to its past-last node.
std::vector<GFRect> imageRects(const DOMRange* range);
// Touching ranges intersect; false for none.
bool intersectsRange(const DOMRange* range, const DOMRange* other);
bool containsRange(const DOMRange* range, const DOMRange* other);
// The receiver grows to cover both; nothing for none. Ranges of two documents
// leave the receiver with the boundaries set so far.
void unionWithRange(DOMRange* range, const DOMRange* other);
// "isEqual:": a range whose start and end compare equal to this one's.
bool isEqual(const DOMRange* range, const OBObject* other);
// The nearest anchor around the start, else the first anchor inside the range.
DOMHTMLAnchorElement* firstAnchor(const DOMRange* range);

using FLElementBlock = std::function<void(DOMElement* element, bool* stop)>;
using FLRangeBlock = std::function<void(DOMRange* range, bool* stop)>;
using FLNodeEnterBlock = std::function<void(DOMNode* node, bool* stop, bool* skipChildren)>;
using FLNodeLeaveBlock = std::function<void(DOMNode* node, bool* stop)>;

// The selector's matches that meet the range, in document order.
void flEnumerateElementsMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                    const FLElementBlock& block);
// Each match as a range (one scratch range, set anew for each), cut to the range at its ends.
void flEnumerateSubrangesMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                     const FLRangeBlock& block);
// The pieces between matches: before the first, between two (even when empty), and after
// the last (only when not empty).
void flEnumerateSubrangesNotMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                        const FLRangeBlock& block);
// Enters each node of the range in document order and leaves it after its children;
// the climb may also leave ancestors of the first node that were never entered.
void flWalkContainedNodesUsingEnterBlock_andLeaveBlock(const DOMRange* range, const FLNodeEnterBlock& enter,
                                                       const FLNodeLeaveBlock& leave);
void flEnumerateContainedNodesUsingBlock(const DOMRange* range, const FLNodeEnterBlock& enter);

// The range's text without the ruby annotations inside it.
std::string flSelectableText(const DOMRange* range);
// The same, also when the range starts or ends inside an annotation.
std::string flSelectableString(const DOMRange* range);
// flSelectableText, unless it holds an object replacement character that
// flSelectableString does without.
std::string flSelectableText13227025(const DOMRange* range);
