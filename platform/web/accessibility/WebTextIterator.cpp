/*
 * Turns a document range or a rectangle into a sequence of text runs, and converts between markers
 * and character positions. Both factories hand the start boundary to settle, which walks nodes in
 * document order until one yields a non-empty run; advance resumes after that node, so only the
 * current run and its node are held. The two static conversions walk the whole document by the
 * same nextRead step, which keeps scripts, styles and the head out of both directions. Range
 * offsets are UTF-16 units, while marker offsets are UTF-8 bytes.
 */
#include "platform/web/accessibility/WebTextIterator.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBString.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNode.h"
#include "platform/web/dom/DOMRange.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(WebTextIterator);

namespace {

bool isText(const DOMNode* node) {
    return node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE;
}

bool isUnread(const DOMNode* node) {
    if (node->nodeType() != DOM_ELEMENT_NODE) return false;
    std::string name = node->localName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name == "script" || name == "style" || name == "head" || name == "template";
}

DOMNode* nextRead(const DOMNode* node) {
    return isUnread(node) ? node->traverseNextSkippingChildren() : node->traverseNext();
}

const std::string& textOf(const DOMNode* node) { return static_cast<const DOMCharacterData*>(node)->data(); }

// The node a boundary point starts the walk at: a child of an element boundary, or the text itself.
DOMNode* boundaryNode(DOMNode* container, uint64_t offset) {
    // In a text node the offset counts characters, so the walk starts at the node itself and
    // settle applies the offset; in other containers it is a child index. With three children,
    // offset 1 gives the second child and offset 3 the node after the whole container.
    if (!container || isText(container)) return container;
    DOMNode* child = container->firstChild();
    for (uint64_t i = 0; child && i < offset; ++i) child = child->nextSibling();
    return child ? child : container->traverseNextSkippingChildren();
}

}  // namespace

Ref<WebTextIterator> WebTextIterator::makeWithRange(DOMRange* range) {
    if (!range || !range->startContainer()) return {};
    Ref<WebTextIterator> it = adopt(new WebTextIterator());
    it->_range = range->cloneRange();
    it->settle(boundaryNode(range->startContainer(), range->startOffset()));
    return it;
}

Ref<WebTextIterator> WebTextIterator::makeForRect(DOMDocument* document, GFRect rect) {
    if (!document || !document->geometry()) return {};
    Ref<DOMRange> range = DOMRange::make(document);
    if (!document->geometry()->rangeInRect(rect, range.get())) return {};
    Ref<WebTextIterator> it = adopt(new WebTextIterator());
    it->_range = range;
    it->_rect = rect;
    it->_inRect = true;
    // The corners' nearest positions meet: no text lies inside (the common case over margins and gaps).
    if (range->collapsed()) return it;
    it->settle(boundaryNode(range->startContainer(), range->startOffset()));
    return it;
}

void WebTextIterator::settle(DOMNode* from) {
    _current = nullptr;
    _at = nullptr;
    DOMNode* endNode = boundaryNode(_range->endContainer(), _range->endOffset());
    // _walked is not reset here, so the node limit covers the whole life of the iterator and not
    // one step.
    for (DOMNode* n = from; n && _walked < kMaximumNodes; n = nextRead(n), ++_walked) {
        const bool last = n == _range->endContainer() || (endNode && n == endNode && !isText(_range->endContainer()));
        if (n == endNode && !isText(n)) break;
        // The parent is tested because a range can start inside a script, where the walk did not
        // pass through the element that nextRead would skip.
        if (isText(n) && !isUnread(n->parentNode() ? n->parentNode() : n)) {
            const uint64_t length = obUTF16Length(textOf(n));
            // Offsets beyond the text's length are cut to it, and a part left empty is passed
            // over. With start offset 2 in "Café ", a is 2 and b is 5, which gives "fé ".
            const uint64_t a = n == _range->startContainer() ? std::min(_range->startOffset(), length) : 0;
            const uint64_t b = n == _range->endContainer() ? std::min(_range->endOffset(), length) : length;
            if (b > a) {
                Ref<DOMRange> run = DOMRange::make(n->ownerDocument());
                run->setStart_offset(n, a);
                run->setEnd_offset(n, b);
                bool meets = !_inRect;
                if (_inRect)
                    for (const GFRect& r : n->ownerDocument()->geometry()->selectionRects(run.get()))
                        meets = meets || GFRectIntersectsRect(r, _rect);
                if (meets) {
                    _current = run;
                    _at = n;
                    return;
                }
            }
        }
        if (last) break;
    }
}

std::string WebTextIterator::currentText() const { return _current ? _current->text() : std::string(); }

void WebTextIterator::advance() {
    Ref<DOMNode> at = _at.lock();
    // The node is held weakly, so one that was destroyed between steps ends the walk, as does
    // having just read the range's end container.
    if (!at || !_current || at == _range->endContainer()) {
        _current = nullptr;
        return;
    }
    settle(nextRead(at.get()));
}

int64_t WebTextIterator::positionForMarker(WebAccessibilityTextMarker* marker) {
    Ref<DOMNode> node = marker ? marker->liveNode() : nullptr;
    if (!node) return int64_t(OBNotFound);
    DOMDocument* document = node->ownerDocument();
    uint64_t position = 0;
    size_t walked = 0;
    for (DOMNode* n = document->firstChild(); n && walked < kMaximumNodes; n = nextRead(n), ++walked) {
        if (n == node.get()) {
            if (!isText(n)) return int64_t(position);
            const std::string& s = textOf(n);
            // The marker's byte offset is clamped to the text, then counted in UTF-16 units: byte
            // 5 of "Café " follows the two-byte é and adds 4.
            return int64_t(position + obUTF16Offset(s, std::min<size_t>(size_t(std::max<int64_t>(0, marker->offset())), s.size())));
        }
        if (isText(n)) position += obUTF16Length(textOf(n));
    }
    // Reached also for a node inside a script, style, head or template, since the walk does not
    // enter those.
    return int64_t(OBNotFound);
}

Ref<DOMRange> WebTextIterator::rangeForCharacters(DOMDocument* document, OBRange characters) {
    if (!document || characters.isNotFound()) return {};
    Ref<DOMRange> range = DOMRange::make(document);
    uint64_t position = 0;
    bool started = false;
    size_t walked = 0;
    for (DOMNode* n = document->firstChild(); n && walked < kMaximumNodes; n = nextRead(n), ++walked) {
        if (!isText(n)) continue;
        const uint64_t length = obUTF16Length(textOf(n));
        // A location on the border of two texts starts at the end of the earlier one: with "ab"
        // and "cd", location 2 and length 1 run from offset 2 of "ab" to offset 1 of "cd". An
        // earlier text would have taken a smaller location, so the subtraction cannot wrap below
        // zero.
        if (!started && characters.location <= position + length) {
            range->setStart_offset(n, characters.location - position);
            started = true;
        }
        if (started && characters.end() <= position + length) {
            range->setEnd_offset(n, characters.end() - position);
            return range;
        }
        position += length;
    }
    return {};
}

void WebTextIterator::obRegister(OBRegistry& r) {
    r.def<WebTextIterator, OBObject>("WebTextIterator")
        .exposed("atEnd", &WebTextIterator::atEnd)
        .exposed("currentRange", &WebTextIterator::currentRange)
        .exposed("currentText", &WebTextIterator::currentText)
        .exposed("advance", &WebTextIterator::advance)
        .factory({});
}
