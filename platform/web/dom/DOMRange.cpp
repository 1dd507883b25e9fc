/*
 * Holds a start and an end, each a node with an offset, and keeps the start from passing the end.
 * The setters validate a point with checkBoundary, store it, and pull the other end along when the
 * order or the tree no longer fits; compareBoundary is the one ordering rule behind the setters,
 * the comparisons, the copying and the text walk. From make until detach or destruction the range
 * observes its document, whose notices of insertions, removals and text edits shift the stored
 * offsets. After detach, calls that read or move the range raise.
 */
#include "platform/web/dom/DOMRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMText.h"
#include <vector>

OB_REGISTERS(DOMRange);

namespace {

// For these types an offset counts text units instead of children, and a true result is what
// permits the casts to DOMCharacterData below.
bool isCharacterData(const DOMNode* n) {
    switch (n->nodeType()) {
        case DOM_TEXT_NODE:
        case DOM_CDATA_SECTION_NODE:
        case DOM_COMMENT_NODE:
        case DOM_PROCESSING_INSTRUCTION_NODE: return true;
        default: return false;
    }
}

// Narrower than isCharacterData: comments and processing instructions can hold a boundary, but add
// nothing to the range's text.
bool isText(const DOMNode* n) { return n->nodeType() == DOM_TEXT_NODE || n->nodeType() == DOM_CDATA_SECTION_NODE; }

uint64_t lengthOf(const DOMNode* n) {
    return isCharacterData(n) ? static_cast<const DOMCharacterData*>(n)->length() : n->childCount();
}

const DOMNode* rootOf(const DOMNode* n) {
    while (n->parentNode()) n = n->parentNode();
    return n;
}

// The child of `ancestor` on the way to `node`.
const DOMNode* childTowards(const DOMNode* ancestor, const DOMNode* node) {
    while (node->parentNode() != ancestor) node = node->parentNode();
    // The node must lie strictly below the ancestor, since the climb stops only on meeting it.
    // Callers establish that with contains and an inequality first.
    return node;
}

// The nearest ancestor that is a block of text for word and sentence rules.
DOMNode* textBlockOf(DOMNode* node) {
    static const std::string_view kInline[] = {"a", "span", "em", "strong", "b", "i", "u", "sub", "sup", "small",
                                               "big", "code", "abbr", "cite", "q", "mark", "ruby", "rt", "rb", "font"};
    DOMNode* n = node->nodeType() == DOM_ELEMENT_NODE ? node : node->parentNode();
    // From a text in an em in a p, the climb passes the em and stops at the p. It ends at the
    // topmost node, which then serves as the block whatever its type.
    for (; n && n->parentNode(); n = n->parentNode()) {
        if (n->nodeType() != DOM_ELEMENT_NODE) continue;
        bool isInline = false;
        for (auto name : kInline) isInline = isInline || n->localName() == name;
        if (!isInline) return n;
    }
    return n ? n : node;
}

}  // namespace

DOMRange::DOMRange(DOMDocument* document) : _document(document) {
    _start.node = document;
    _end.node = document;
}

Ref<DOMRange> DOMRange::make(DOMDocument* document) {
    if (!document) return nullptr;
    Ref<DOMRange> range = adopt(new DOMRange(document));
    // Registered here and unregistered once, by detach or else by the destructor. The range's own
    // Ref keeps the document alive until then.
    document->addTreeObserver(range.get());
    return range;
}

DOMRange::~DOMRange() {
    if (!_detached) _document->removeTreeObserver(this);
}

void DOMRange::checkLive() const {
    if (_detached) DOMRaise(DOM_INVALID_STATE_ERR);
}

// The comma operator runs checkLive first, so a detached range raises instead of giving its old
// boundary.
DOMNode* DOMRange::startContainer() const { return checkLive(), _start.node.get(); }
uint64_t DOMRange::startOffset() const { return checkLive(), _start.offset; }
DOMNode* DOMRange::endContainer() const { return checkLive(), _end.node.get(); }
uint64_t DOMRange::endOffset() const { return checkLive(), _end.offset; }

bool DOMRange::collapsed() const {
    checkLive();
    return _start.node == _end.node && _start.offset == _end.offset;
}

DOMNode* DOMRange::commonAncestorContainer() const {
    checkLive();
    // Climbs from the start until a node contains the end. A node counts as containing itself, so
    // a range within one text gives that text.
    for (DOMNode* n = _start.node.get(); n; n = n->parentNode())
        if (n->contains(_end.node.get())) return n;
    return nullptr;
}

int16_t DOMRange::compareBoundary(const DOMNode* a, uint64_t offA, const DOMNode* b, uint64_t offB) {
    // Equality comes only from the same node and offset. A paragraph at 0 and its first text at 0
    // look alike on screen, yet the paragraph's point is the earlier one.
    if (a == b) return offA == offB ? 0 : (offA < offB ? -1 : 1);
    if (a->contains(b)) {
        const DOMNode* child = childTowards(a, b);
        // Offset n lies before child n. Against a point inside child 0, (body, 1) is later and
        // gives 1; against a point inside child 1 it is earlier and gives -1.
        return child->indexInParent() < offA ? 1 : -1;
    }
    if (b->contains(a)) {
        const DOMNode* child = childTowards(b, a);
        return child->indexInParent() < offB ? -1 : 1;
    }
    // Neither node holds the other, so their document order decides and the offsets play no part.
    return (a->compareDocumentPosition(b) & DOM_DOCUMENT_POSITION_FOLLOWING) ? -1 : 1;
}

void DOMRange::checkBoundary(DOMNode* node, uint64_t offset) const {
    checkLive();
    if (!node) DOMRaise(DOM_NOT_FOUND_ERR);
    if (node->nodeType() == DOM_DOCUMENT_TYPE_NODE) DOMRaiseRange(DOM_INVALID_NODE_TYPE_ERR);
    if (offset > lengthOf(node)) DOMRaise(DOM_INDEX_SIZE_ERR);
    // A loose node passes when this document owns it, even outside the tree. The root test lets in
    // the document node itself, whatever its ownerDocument is.
    if (rootOf(node) != _document.get() && node->ownerDocument() != _document.get()) DOMRaise(DOM_WRONG_DOCUMENT_ERR);
}

void DOMRange::setStart_offset(DOMNode* node, uint64_t offset) {
    checkBoundary(node, offset);
    _start = {Ref<DOMNode>(node), offset};
    // The roots are compared first because compareBoundary gives a useful order only within one
    // tree. With the end at 2 in a text, a start set to 5 there moves both to 5.
    if (rootOf(node) != rootOf(_end.node.get()) || compareBoundary(node, offset, _end.node.get(), _end.offset) > 0) _end = _start;
}

void DOMRange::setEnd_offset(DOMNode* node, uint64_t offset) {
    checkBoundary(node, offset);
    _end = {Ref<DOMNode>(node), offset};
    if (rootOf(node) != rootOf(_start.node.get()) || compareBoundary(node, offset, _start.node.get(), _start.offset) < 0)
        _start = _end;
}

namespace {

DOMNode* parentOrRaise(DOMNode* node) {
    if (!node) DOMRaise(DOM_NOT_FOUND_ERR);
    if (!node->parentNode()) DOMRaiseRange(DOM_INVALID_NODE_TYPE_ERR);
    return node->parentNode();
}

}  // namespace

// A point beside a child is expressed in its parent: before child i the offset is i, after it i +
// 1.
void DOMRange::setStartBefore(DOMNode* node) { setStart_offset(parentOrRaise(node), node->indexInParent()); }
void DOMRange::setStartAfter(DOMNode* node) { setStart_offset(parentOrRaise(node), node->indexInParent() + 1); }
void DOMRange::setEndBefore(DOMNode* node) { setEnd_offset(parentOrRaise(node), node->indexInParent()); }
void DOMRange::setEndAfter(DOMNode* node) { setEnd_offset(parentOrRaise(node), node->indexInParent() + 1); }

void DOMRange::selectNode(DOMNode* node) {
    DOMNode* parent = parentOrRaise(node);
    // Setting the start may drag the old end along; the next call then places the end, so a node
    // at index 1 gives offsets 1 and 2.
    setStart_offset(parent, node->indexInParent());
    setEnd_offset(parent, node->indexInParent() + 1);
}

void DOMRange::selectNodeContents(DOMNode* node) {
    // Offset 0 fits any length, so this checks the node alone. Both ends then share that node in
    // order, and neither needs pulling along.
    checkBoundary(node, 0);
    _start = {Ref<DOMNode>(node), 0};
    _end = {Ref<DOMNode>(node), lengthOf(node)};
}

void DOMRange::collapse(bool toStart) {
    checkLive();
    if (toStart) _end = _start;
    else _start = _end;
}

int16_t DOMRange::compareBoundaryPoints_sourceRange(uint16_t how, const DOMRange* source) const {
    checkLive();
    if (!source) DOMRaise(DOM_NOT_FOUND_ERR);
    source->checkLive();
    if (how > DOM_END_TO_START) DOMRaise(DOM_NOT_SUPPORTED_ERR);
    // Trees are compared, not owners: ranges in two separate loose trees of one document raise as
    // well.
    if (rootOf(_start.node.get()) != rootOf(source->_start.node.get())) DOMRaise(DOM_WRONG_DOCUMENT_ERR);
    // START_TO_END compares this range's end with the source's start, and so on.
    const Boundary& mine = (how == DOM_START_TO_START || how == DOM_END_TO_START) ? _start : _end;
    // With DOM_END_TO_START, this range's start is measured against the source's end; -1 means
    // this range's point comes first.
    const Boundary& theirs = (how == DOM_START_TO_START || how == DOM_START_TO_END) ? source->_start : source->_end;
    return compareBoundary(mine.node.get(), mine.offset, theirs.node.get(), theirs.offset);
}

bool DOMRange::intersectsNode(DOMNode* node) const {
    checkLive();
    if (!node) DOMRaise(DOM_NOT_FOUND_ERR);
    if (rootOf(node) != rootOf(_start.node.get())) return false;
    DOMNode* parent = node->parentNode();
    // A node without a parent that shares the range's root is that root, so the range lies within
    // it.
    if (!parent) return true;
    const uint64_t index = node->indexInParent();
    // Both tests are strict, so touching is not enough: a range from (body, 0) to (body, 1) does
    // not intersect the child at index 1.
    return compareBoundary(parent, index, _end.node.get(), _end.offset) < 0 &&
           compareBoundary(parent, index + 1, _start.node.get(), _start.offset) > 0;
}

Ref<DOMRange> DOMRange::cloneRange() const {
    checkLive();
    // make registers the copy as an observer of its own, so it keeps following the tree after the
    // original is detached.
    Ref<DOMRange> copy = make(_document.get());
    copy->_start = _start;
    copy->_end = _end;
    return copy;
}

namespace {

// A boundary without ownership, for use during one cloneContents call while the range's Refs hold
// the boundary nodes.
struct Point {
    DOMNode* node;
    uint64_t offset;
};

bool isInclusiveAncestor(const DOMNode* ancestor, const DOMNode* node) { return ancestor->contains(node); }

// A copy of character data holding its text from `from` to `to`.
Ref<DOMNode> cutCopy(DOMNode* node, uint64_t from, uint64_t to) {
    Ref<DOMNode> copy = node->cloneNode(false);
    // The shallow clone keeps the node's type, so a cut comment stays a comment. The call takes a
    // length, not an end: from 4 to 9 asks for 5 units.
    static_cast<DOMCharacterData*>(copy.get())->setData(static_cast<DOMCharacterData*>(node)->substringData_length(from, to - from));
    return copy;
}

// The contents between two boundary points, copied: the children the range holds whole, deep, and the
// ones it holds in part as shallow copies holding the part, down to the cut text at both ends.
void cloneBetween(Point start, Point end, DOMNode* into) {
    // Equal points hold nothing, which also ends the descent when a boundary sits at the very edge
    // of a partly held element.
    if (DOMRange::compareBoundary(start.node, start.offset, end.node, end.offset) >= 0) return;
    if (start.node == end.node && isCharacterData(start.node)) {
        into->appendChild(cutCopy(start.node, start.offset, end.offset).get());
        return;
    }
    DOMNode* ancestor = start.node;
    while (!isInclusiveAncestor(ancestor, end.node)) ancestor = ancestor->parentNode();
    // Each end can cut at most one child of the common ancestor. When a boundary node is the
    // ancestor itself, its offset falls between children, nothing is cut there, and the pointer is
    // null.
    DOMNode* firstPartial = isInclusiveAncestor(start.node, end.node) ? nullptr : const_cast<DOMNode*>(childTowards(ancestor, start.node));
    DOMNode* lastPartial = isInclusiveAncestor(end.node, start.node) ? nullptr : const_cast<DOMNode*>(childTowards(ancestor, end.node));
    auto descend = [&](DOMNode* partial, Point from, Point to) {
        // The shell keeps the element but none of its children; the recursion fills in those
        // between the two points.
        Ref<DOMNode> shell = partial->cloneNode(false);
        into->appendChild(shell.get());
        // One level down per level of the document, which the parser bounded.
        cloneBetween(from, to, shell.get());
    };
    // The cut start, the whole children and the cut end are appended in that sequence, which keeps
    // document order. Character data has no children, so a partial child of that kind is the
    // boundary node itself and the offset applies to it directly.
    if (firstPartial && isCharacterData(firstPartial)) into->appendChild(cutCopy(firstPartial, start.offset, lengthOf(firstPartial)).get());
    else if (firstPartial) descend(firstPartial, start, {firstPartial, lengthOf(firstPartial)});
    for (DOMNode* child = ancestor->firstChild(); child; child = child->nextSibling()) {
        if (child == firstPartial || child == lastPartial) continue;
        const uint64_t index = child->indexInParent();
        // A child is whole when the points before and after it both lie within the range: from
        // (body, 1) to (body, 2) only child 1 qualifies.
        if (DOMRange::compareBoundary(ancestor, index, start.node, start.offset) >= 0 &&
            DOMRange::compareBoundary(ancestor, index + 1, end.node, end.offset) <= 0) {
            if (child->nodeType() == DOM_DOCUMENT_TYPE_NODE) DOMRaise(DOM_HIERARCHY_REQUEST_ERR);
            into->appendChild(child->cloneNode(true).get());
        }
    }
    if (lastPartial && isCharacterData(lastPartial)) into->appendChild(cutCopy(lastPartial, 0, end.offset).get());
    else if (lastPartial) descend(lastPartial, {lastPartial, 0}, end);
}

}  // namespace

Ref<DOMDocumentFragment> DOMRange::cloneContents() const {
    checkLive();
    Ref<DOMDocumentFragment> fragment = _document->createDocumentFragment();
    if (!collapsed()) cloneBetween({_start.node.get(), _start.offset}, {_end.node.get(), _end.offset}, fragment.get());
    return fragment;
}

std::string DOMRange::text() const {
    checkLive();
    std::string out;
    const DOMNode* startNode = _start.node.get();
    const DOMNode* endNode = _end.node.get();
    if (startNode == endNode && isText(startNode))
        return static_cast<const DOMText*>(startNode)->substringData_length(_start.offset, _end.offset - _start.offset);
    // The walk begins at the first node that can hold range text: the start node if its offset
    // counts characters, otherwise the child at the offset. With the start after the last child,
    // it begins past the container's subtree.
    DOMNode* first = isCharacterData(startNode) ? _start.node.get() : _start.node->childAt(_start.offset);
    if (!first) first = _start.node->traverseNextSkippingChildren();
    for (DOMNode* n = first; n; n = n->traverseNext()) {
        // Stops at the first node starting at or after the end. The end node is let through, so
        // that its own leading part is added below.
        if (compareBoundary(n, 0, endNode, _end.offset) >= 0 && n != endNode) break;
        if (!isText(n)) continue;
        const auto* t = static_cast<const DOMText*>(n);
        const uint64_t from = n == startNode ? _start.offset : 0;
        const uint64_t to = n == endNode ? _end.offset : t->length();
        out += t->substringData_length(from, to - from);
        if (n == endNode) break;
    }
    return out;
}

void DOMRange::detach() {
    if (_detached) return;
    // The flag makes a second detach do nothing and keeps the destructor from unregistering again.
    _detached = true;
    _document->removeTreeObserver(this);
}

void DOMRange::extend_inDirection(uint64_t amount, int32_t direction) {
    checkLive();
    Boundary& b = direction == 0 ? _end : _start;
    for (uint64_t step = 0; step < amount; ++step) {
        // Inside a text, each step moves one UTF-16 unit, so a character outside the basic plane
        // takes two steps.
        if (isText(b.node.get()) && (direction == 0 ? b.offset < lengthOf(b.node.get()) : b.offset > 0)) {
            b.offset = direction == 0 ? b.offset + 1 : b.offset - 1;
            continue;
        }
        // On to the next (or previous) text node with text in it.
        DOMNode* n = b.node.get();
        if (direction == 0 && !isText(n) && b.offset < n->childCount()) n = n->childAt(b.offset);
        else n = direction == 0 ? n->traverseNextSkippingChildren() : n->traversePrevious();
        while (n && !(isText(n) && lengthOf(n) > 0)) n = direction == 0 ? n->traverseNext() : n->traversePrevious();
        // At the edge of the tree the range keeps the steps already made.
        if (!n) break;
        // Entering a text uses up a step, so the boundary lands one unit inside it. Empty texts
        // were passed over, which keeps length - 1 from wrapping.
        b = {Ref<DOMNode>(n), direction == 0 ? 1 : lengthOf(n) - 1};
    }
}

bool DOMRange::expandToWord() { return expandTo(int(OBTokenUnit::Word)); }

bool DOMRange::expandToSentence() { return expandTo(int(OBTokenUnit::Sentence)); }

// Joins the texts of the start's block into one string, finds the units there, and maps the result
// back to nodes. A word or sentence can thus run across inline elements.
bool DOMRange::expandTo(int unit) {
    checkLive();
    DOMNode* block = textBlockOf(_start.node.get());
    // The block's text, with where each of its text nodes starts in it.
    std::vector<std::pair<DOMText*, uint64_t>> pieces;
    std::string text;
    uint64_t length = 0;
    for (DOMNode* n = block->firstChild(); n; n = n->traverseNext(block))
        if (isText(n)) {
            auto* t = static_cast<DOMText*>(n);
            // Texts of 30, 4 and 9 units are recorded at 0, 30 and 34.
            pieces.emplace_back(t, length);
            text += t->data();
            length += t->length();
        }
    auto offsetOf = [&](const Boundary& b) -> std::optional<uint64_t> {
        for (const auto& [t, at] : pieces)
            if (t == b.node.get()) return at + b.offset;
        return std::nullopt;
    };
    std::optional<uint64_t> start = offsetOf(_start);
    // A start on an element, not in a text, matches no piece and leaves the range unchanged.
    if (!start) return false;
    // An end outside the block counts as the start, so only the unit around the start is taken.
    const uint64_t end = offsetOf(_end).value_or(*start);
    OBRange first = obTokenRangeAtIndex(text, OBTokenUnit(unit), *start);
    // With nothing found at the start, one place back is tried, which helps a start at the end of
    // the text.
    if (first.isNotFound() && *start > 0) first = obTokenRangeAtIndex(text, OBTokenUnit(unit), *start - 1);
    if (first.isNotFound()) return false;
    // The end is exclusive, so the last unit is looked up at end - 1; looking at the end itself
    // could take in the following unit.
    OBRange last = end > first.end() ? obTokenRangeAtIndex(text, OBTokenUnit(unit), end - 1) : first;
    if (last.isNotFound()) last = first;
    auto place = [&](uint64_t offset, bool atEnd) -> Boundary {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const uint64_t from = pieces[i].second;
            const uint64_t to = from + pieces[i].first->length();
            // Where two texts meet, one offset has two places. With texts at 0 and 30, offset 30
            // becomes the beginning of the second for a start and the end of the first for an end.
            if (offset < to || (atEnd && offset == to) || i + 1 == pieces.size())
                return {Ref<DOMNode>(pieces[i].first), offset - from};
        }
        return {};
    };
    _start = place(first.location, false);
    _end = place(last.end(), true);
    return true;
}

// Must run while the node is still attached, since its parent and index are read here. A boundary
// inside the subtree moves to the place the node leaves; offsets after it drop by one.
void DOMRange::nodeWillBeRemoved(DOMNode* node) {
    DOMNode* parent = node->parentNode();
    const uint64_t index = node->indexInParent();
    for (Boundary* b : {&_start, &_end}) {
        if (node->contains(b->node.get())) *b = {Ref<DOMNode>(parent), index};
        else if (b->node.get() == parent && b->offset > index) --b->offset;
    }
}

// Runs after the insertion, so the index is the new node's. A boundary exactly there stays: a node
// inserted at the start falls inside the range, one at the end outside.
void DOMRange::nodeInserted(DOMNode* node) {
    DOMNode* parent = node->parentNode();
    const uint64_t index = node->indexInParent();
    for (Boundary* b : {&_start, &_end})
        if (b->node.get() == parent && b->offset > index) ++b->offset;
}

void DOMRange::characterDataReplaced(DOMCharacterData* node, uint64_t offset, uint64_t removed, uint64_t inserted) {
    for (Boundary* b : {&_start, &_end}) {
        if (b->node.get() != node) continue;
        // Beyond the replaced part, a boundary shifts by the difference: 4 units inserted at 0
        // take 10 to 14. Within it, the boundary falls back to the edit's beginning.
        if (b->offset > offset + removed) b->offset = b->offset - removed + inserted;
        else if (b->offset > offset) b->offset = offset;
    }
}

void DOMRange::textSplit(DOMText* original, DOMText* created, uint64_t offset) {
    // Splitting at 8 takes a boundary at 13 to offset 5 of the new text; one at exactly 8 stays at
    // the end of the original.
    for (Boundary* b : {&_start, &_end})
        if (b->node.get() == original && b->offset > offset) *b = {Ref<DOMNode>(created), b->offset - offset};
}

GFRect DOMRange::boundingBox() const {
    checkLive();
    // Starting with no value, not a zero rect, keeps the origin from stretching the union.
    std::optional<GFRect> out;
    for (GFRect r : _document->geometry()->selectionRects(this)) out = out ? GFRectUnion(*out, r) : r;
    return out.value_or(GFRect{});
}

void DOMRange::obRegister(OBRegistry& r) {
    r.def<DOMRange, OBObject>("DOMRange")
        .exposed("collapsed", &DOMRange::collapsed)
        .exposed("startOffset", &DOMRange::startOffset)
        .exposed("endOffset", &DOMRange::endOffset)
        .exposed("text", &DOMRange::text)
        .exposed("boundingBox", &DOMRange::boundingBox)
        .exposed("extend:inDirection:", &DOMRange::extend_inDirection);
}
