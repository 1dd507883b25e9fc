/*
 * Answers questions about a DOM range by comparing boundary points, walking nodes and cutting the
 * range at selector matches. Node walks run from firstNode up to, but not including, pastLastNode.
 * The enumerations build on each other: matching elements become sub-ranges, and the gaps between
 * those become the pieces that flSelectableText joins. flSelectableString instead moves the
 * range's ends out of annotations and gathers text nodes, and flSelectableText13227025 chooses
 * between the two results. Temporary boundaries are set on clones, which leaves the caller's range
 * as it was.
 */
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"

#include "app/reader/webutil/DOMNode+FoliansUtilityAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansUtilityAdditions.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMHTMLImageElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include <algorithm>
#include <exception>

namespace {

// The child combinator limits these to an rt directly under a ruby. The first matches the
// annotation itself, the second what lies within it, the third either.
constexpr const char* kRubyAnnotation = "ruby > rt";
constexpr const char* kInsideRubyAnnotation = "ruby > rt *";
constexpr const char* kRubyAnnotationOrInside = "ruby > rt, ruby > rt *";
constexpr std::string_view kObjectReplacementCharacter = "\xEF\xBF\xBC";  // U+FFFC

// -1, 0 or 1; a comparison that raises (ranges of two documents) answers nothing.
std::optional<int16_t> compare(const DOMRange* range, uint16_t how, const DOMRange* other) {
    try {
        return range->compareBoundaryPoints_sourceRange(how, other);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A missing element or a selector that raises counts as no match, so callers can pass the result
// of elementOf unchecked.
bool matches(const DOMElement* element, const char* selector) {
    try {
        return element && element->webkitMatchesSelector(selector);
    } catch (const std::exception&) {
        return false;
    }
}

DOMElement* elementOf(DOMNode* node) {
    if (!node) return nullptr;
    if (auto* element = dynamic_cast<DOMElement*>(node)) return element;
    return node->parentElement();
}

// From an element inside a ruby annotation up to the annotation itself; none when
// the climb runs out of parents.
DOMElement* enclosingAnnotation(DOMElement* element) {
    while (element && matches(element, kInsideRubyAnnotation)) element = element->parentElement();
    return element;
}

// Offsets count UTF-16 units. `from` is clamped first and then serves as the lower bound for `to`,
// so the subtraction cannot wrap: for "abc" with 5 and UINT64_MAX both become 3, and the result is
// empty.
std::string characters(const DOMCharacterData* text, uint64_t from, uint64_t to) {
    const std::string& data = text->data();
    const uint64_t length = obUTF16Length(data);
    from = std::min(from, length);
    to = std::clamp(to, from, length);
    return obSubstringWithRange(data, OBRange{from, to - from});
}

// Detaches its range when the scope ends, whichever return is taken. It may stay empty, as in
// flSelectableString when neither end has to move.
struct Detach {
    Ref<DOMRange> range;
    ~Detach() {
        if (range) range->detach();
    }
};

}  // namespace

std::vector<GFRect> imageRects(const DOMRange* range) {
    std::vector<GFRect> rects;
    DOMNode* past = pastLastNode(range);
    DOMNode* first = firstNode(range);
    DOMDocument* document = first ? first->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    // The null bound lets the walk climb out of the first node's ancestors; `past` alone ends it,
    // or the end of the tree when `past` is null.
    for (DOMNode* n = first; n && n != past; n = traverseNextNodeWithin(n, nullptr)) {
        if (!dynamic_cast<DOMHTMLImageElement*>(n) || !geometry) continue;
        if (std::optional<GFRect> box = geometry->boundingBox(n, false)) rects.push_back(*box);
    }
    return rects;
}

bool intersectsRange(const DOMRange* range, const DOMRange* other) {
    if (!range || !other) return false;
    // Both tests allow equality, which is what makes touching ranges meet: for 0-4 and 4-8 the
    // start compares -1 against the other's end, and the end compares 0 against the other's start.
    const auto startToOtherEnd = compare(range, DOM_END_TO_START, other);  // this start against the other's end
    const auto endToOtherStart = compare(range, DOM_START_TO_END, other);  // this end against the other's start
    return startToOtherEnd && endToOtherStart && *startToOtherEnd <= 0 && *endToOtherStart >= 0;
}

bool containsRange(const DOMRange* range, const DOMRange* other) {
    if (!range || !other) return false;
    const auto starts = compare(range, DOM_START_TO_START, other);
    const auto ends = compare(range, DOM_END_TO_END, other);
    return starts && ends && *starts <= 0 && *ends >= 0;
}

void unionWithRange(DOMRange* range, const DOMRange* other) {
    if (!range || !other) return;
    try {
        // The start moves only backwards and the end only forwards, so neither setter can cross
        // the opposite boundary and collapse the range. For 1-3 and 4-8 the start stays at 1 and
        // the end becomes 8.
        if (range->compareBoundaryPoints_sourceRange(DOM_START_TO_START, other) > 0)
            range->setStart_offset(other->startContainer(), other->startOffset());
        if (range->compareBoundaryPoints_sourceRange(DOM_END_TO_END, other) < 0)
            range->setEnd_offset(other->endContainer(), other->endOffset());
    } catch (const std::exception&) {
        // Ranges of two documents: keep what was set.
    }
}

bool isEqual(const DOMRange* range, const OBObject* other) {
    auto* otherRange = dynamic_cast<const DOMRange*>(other);
    if (!range || !otherRange) return false;
    const auto starts = compare(range, DOM_START_TO_START, otherRange);
    const auto ends = compare(range, DOM_END_TO_END, otherRange);
    // An empty optional never equals 0, so ranges that cannot be compared come out unequal.
    return starts == 0 && ends == 0;
}

DOMHTMLAnchorElement* firstAnchor(const DOMRange* range) {
    if (!range) return nullptr;
    // The climb begins at the start container itself, and an anchor found here wins over those
    // further on in the range.
    for (DOMNode* n = range->startContainer(); n; n = n->parentNode())
        if (auto* anchor = dynamic_cast<DOMHTMLAnchorElement*>(n)) return anchor;
    DOMNode* past = pastLastNode(range);
    for (DOMNode* n = firstNode(range); n && n != past; n = traverseNextNodeWithin(n, nullptr))
        if (auto* anchor = dynamic_cast<DOMHTMLAnchorElement*>(n)) return anchor;
    return nullptr;
}

void flEnumerateElementsMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                    const FLElementBlock& block) {
    if (!range || range->collapsed() || !block) return;
    // querySelectorAll reports descendants only, so the root chosen here is not itself among the
    // matches. A text node cannot be queried, so its parent element takes its place.
    DOMNode* root = range->commonAncestorContainer();
    if (root && !dynamic_cast<DOMElement*>(root)) root = root->parentElement();
    if (!root && range->startContainer()) root = range->startContainer()->ownerDocument();
    if (!root) return;
    Ref<DOMNodeList> found;
    try {
        found = root->querySelectorAll(selector);
    } catch (const std::exception&) {
        return;
    }
    if (!found) return;
    bool started = false, stop = false;
    for (const Ref<DOMNode>& node : *found) {
        const bool meets = range->intersectsNode(node.get());
        if (!started && !meets) continue;
        if (!meets) return;
        started = true;
        block(static_cast<DOMElement*>(node.get()), &stop);
        if (stop) return;
    }
}

void flEnumerateSubrangesMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                     const FLRangeBlock& block) {
    if (!range || !block) return;
    // The same clone is handed to the block each time, so a block that wants to keep a match must
    // copy it before returning.
    Detach scratch{range->cloneRange()};
    DOMRange* r = scratch.range.get();
    flEnumerateElementsMatchingSelector_usingBlock(range, selector, [&](DOMElement* e, bool* stop) {
        // selectNode spans the element from just before it to just after it in its parent; the
        // next two lines pull in a side where the range's own boundary lies directly in the
        // element.
        r->selectNode(e);
        if (e == range->startContainer()) r->setStart_offset(range->startContainer(), range->startOffset());
        if (e == range->endContainer()) r->setEnd_offset(range->endContainer(), range->endOffset());
        block(r, stop);
    });
}

void flEnumerateSubrangesNotMatchingSelector_usingBlock(const DOMRange* range, const std::string& selector,
                                                        const FLRangeBlock& block) {
    if (!range || !block) return;
    // `rest` covers what is still unreported. Take <b>A</b>bc<b>D</b>fg with "b", children 0 to 4:
    // the first match, 0-1, cuts it to the empty 0-0, after which it reopens as 1-4; the second,
    // 2-3, cuts it to 1-2, "bc"; what remains, 3-4, is "fg".
    Detach restHolder{range->cloneRange()};
    DOMRange* rest = restHolder.range.get();
    bool stopped = false;
    flEnumerateSubrangesMatchingSelector_usingBlock(range, selector, [&](DOMRange* match, bool* stop) {
        rest->setEnd_offset(match->startContainer(), match->startOffset());
        block(rest, stop);
        stopped = *stop;
        rest->setEnd_offset(range->endContainer(), range->endOffset());
        rest->setStart_offset(match->endContainer(), match->endOffset());
    });
    // `stopped` carries the block's wish out of the lambda; without it, the last piece would still
    // be reported after a stop.
    if (stopped || rest->collapsed()) return;
    bool stop = false;
    block(rest, &stop);
}

void flWalkContainedNodesUsingEnterBlock_andLeaveBlock(const DOMRange* range, const FLNodeEnterBlock& enter,
                                                       const FLNodeLeaveBlock& leave) {
    if (!range || range->collapsed() || !enter) return;
    DOMNode* n = firstNode(range);
    DOMNode* past = pastLastNode(range);
    if (!n || n == past) return;
    while (n && n != past) {
        bool stop = false, skipChildren = false;
        enter(n, &stop, &skipChildren);
        if (stop) return;
        // Skipping the children does not skip the leave call: the node goes on to the climb below
        // like one without children.
        if (!skipChildren && n->firstChild()) {
            n = n->firstChild();
            continue;
        }
        // A node without a next sibling was its parent's last child, so the parent is left right
        // after it. The climb goes on until some node has a sibling to enter.
        while (n && !n->nextSibling()) {
            if (leave) {
                leave(n, &stop);
                if (stop) return;
            }
            n = n->parentNode();
        }
        if (!n) return;
        if (leave) {
            leave(n, &stop);
            if (stop) return;
        }
        n = n->nextSibling();
    }
}

void flEnumerateContainedNodesUsingBlock(const DOMRange* range, const FLNodeEnterBlock& enter) {
    flWalkContainedNodesUsingEnterBlock_andLeaveBlock(range, enter, nullptr);
}

std::string flSelectableText(const DOMRange* range) {
    std::string text;
    flEnumerateSubrangesNotMatchingSelector_usingBlock(range, kRubyAnnotation,
                                                       [&](DOMRange* piece, bool*) { text += piece->text(); });
    return text;
}

// Each end that lies in an annotation is moved out of it on a clone, made only when needed; the
// text nodes between are then collected.
std::string flSelectableString(const DOMRange* range) {
    if (!range || range->collapsed()) return {};
    Detach clone;
    if (DOMElement* start = elementOf(range->startContainer()); matches(start, kRubyAnnotationOrInside)) {
        DOMElement* annotation = enclosingAnnotation(start);
        if (!annotation) return {};
        clone.range = range->cloneRange();
        clone.range->setStartAfter(annotation);
    }
    // The end is read from the original range, because moving the clone's start past its end would
    // have carried that end along.
    if (DOMElement* end = elementOf(range->endContainer()); matches(end, kRubyAnnotationOrInside)) {
        DOMElement* annotation = enclosingAnnotation(end);
        if (!annotation) return {};
        if (!clone.range) clone.range = range->cloneRange();
        // With the end before the annotation, the walk's stopping node is the annotation itself
        // and not a node inside a subtree that the walk skips.
        clone.range->setEndBefore(annotation);
    }
    const DOMRange* s = clone.range ? clone.range.get() : range;
    // With both ends in one annotation, the start goes after it and the end then before it, which
    // drags the start back and leaves the clone collapsed.
    if (clone.range && s->collapsed()) return {};
    if (s->startContainer() == s->endContainer() && s->startContainer()->nodeType() == DOM_TEXT_NODE)
        return characters(static_cast<DOMCharacterData*>(s->startContainer()), s->startOffset(), s->endOffset());
    std::string text;
    flEnumerateContainedNodesUsingBlock(s, [&](DOMNode* node, bool*, bool* skipChildren) {
        if (auto* element = dynamic_cast<DOMElement*>(node)) {
            *skipChildren = matches(element, kRubyAnnotation);
            return;
        }
        if (node->nodeType() != DOM_TEXT_NODE) return;
        auto* data = static_cast<DOMCharacterData*>(node);
        // Only the two boundary nodes are cut; UINT64_MAX means up to the node's end, since
        // characters() clamps it.
        const uint64_t from = node == s->startContainer() ? s->startOffset() : 0;
        const uint64_t to = node == s->endContainer() ? s->endOffset() : UINT64_MAX;
        text += characters(data, from, to);
    });
    return text;
}

// The second text is built only when the first holds the character; if both hold it, the first is
// returned.
std::string flSelectableText13227025(const DOMRange* range) {
    std::string text = flSelectableText(range);
    if (!obContainsString(text, kObjectReplacementCharacter)) return text;
    std::string selectable = flSelectableString(range);
    return obContainsString(selectable, kObjectReplacementCharacter) ? text : selectable;
}
